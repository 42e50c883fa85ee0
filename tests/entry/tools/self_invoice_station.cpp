// A workstation that registers the self-invoice of a purchase as the
// purchase window has it registered: it opens the company, reads the
// purchase as the window reads it before the issued-invoices window opens,
// prints "ready", waits until the go file exists, then saves and links the
// self-invoice (SaveSelfInvoice).
//
//   crv_self_invoice_station <database> <go file> <purchase iddoc> <purchase nr> <self-invoice nr> <moment>
//     none       prints "done <rows>", the rows the pair wrote, or
//                "refused <kind> <message>";
//     <k>        is killed as the k-th row of the pair is written;
//     committed  is killed once the pair is committed, before it answers.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <csignal>
#include <iostream>

#include "../engine/self_invoice_documents.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/self_invoice_link.h"
#include "support/station_company.h"

using namespace crv;

namespace {

int rowsWritten = 0;
int killAt = 0;

// Every row inserted, changed or deleted, counted; the chosen one kills.
void RowWritten(void*, int, const char*, const char*, sqlite3_int64) {
  if (++rowsWritten == killAt) std::raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 7)
    return test::StationFailure(
        "uso: crv_self_invoice_station <database> <go file> <acquisto> <nr acquisto> <nr autofattura> <momento>");
  test::StationCompany station;
  if (const QString failed = station.Open(args[1]); !failed.isEmpty()) return test::StationFailure(failed);
  CompanyContext& company = station.Company();
  VatDocument purchase = test::IntraPurchase(args[4].toInt());
  purchase.IDDOC = args[3].toLongLong();
  RowAsSeen seen;
  if (Outcome r = PurchaseAsSeen(company, purchase.IDDOC, &seen); !r) return test::StationFailure(r.Message());
  const QString moment = args[6];
  killAt = moment == QLatin1String("none") || moment == QLatin1String("committed") ? 0 : moment.toInt();
  std::cout << "ready" << std::endl;
  while (!QFile::exists(args[2])) QThread::msleep(2);
  sqlite3_update_hook(station.Db().Handle(), RowWritten, nullptr);
  VatDocument selfInvoice = test::SelfInvoiceOf(purchase, args[5].toInt());
  const Outcome r = SaveSelfInvoice(company, seen, selfInvoice);
  if (r && moment == QLatin1String("committed")) std::raise(SIGKILL);
  if (r)
    std::cout << "done " << rowsWritten << std::endl;
  else
    std::cout << "refused " << int(r.kind()) << ' ' << r.Message().toStdString() << std::endl;
  return 0;
}
