// A workstation that issues invoices in section "A" of activity 00001 for
// 2011 through the entry documents' save, each number proposed from the
// section before the invoice is typed, as the issued-invoices window does:
//
//   crv_invoice_station <database> <count> <seed>
//
// A number another station issued in the meantime refuses the save with
// the next free one, which the station takes. Prints "done <count>
// retries <n>".
#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <iostream>
#include <random>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/purchase_save.h"

using namespace crv;

namespace {

int Fail(const QString& what) {
  std::cerr << what.toStdString() << std::endl;
  return 2;
}

VatDocument Invoice(int number) {
  VatDocument d;
  d.TIPOREG = QStringLiteral("2");
  d.CODATT = QStringLiteral("00001");
  d.NRSEZ = QStringLiteral("A");
  d.ANNO = QStringLiteral("2011");
  d.CODCAU = QStringLiteral("FV");
  d.DESIVA = QStringLiteral("Fatt. vendita");
  d.CODCLI = QStringLiteral("00001");
  d.CODANA = QStringLiteral("C-00001");
  d.NRPROT = number;
  d.NRDOC = QString::number(number);
  d.DATREG = d.DATDOC = QDate(2011, 3, 10);
  d.TOTFATT = Currency::FromUnits(122);
  TVatLine v;
  v.CODIVA = QStringLiteral("22");
  v.IMP = Currency::FromUnits(100);
  v.IVA = Currency::FromUnits(22);
  v.DET = Currency::FromUnits(100);
  v.TVENT = QStringLiteral("N");
  v.TIVA = 1;
  v.PERCIVA = Currency::FromUnits(22);
  d.vatLines = {v};
  d.entryLines = {{QStringLiteral("C-00001"), QString(), d.TOTFATT, Currency(), QString(), QString(), QString()},
                  {QStringLiteral("70-01-01"), QString(), Currency(), v.IMP, QString(), QString(), QString()},
                  {QStringLiteral("28-01-01"), QString(), Currency(), v.IVA, QString(), QString(), QString()}};
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) return Fail("uso: crv_invoice_station <database> <count> <seed>");
  TMAdoConnection db;
  if (!db.Open(args[1])) return Fail("database: " + db.LastError());
  db.SetBusyTimeout(30000);
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return Fail("PARACON 01 non leggibile");
  Session session{"SYS", "AMMINISTRATORE", "STAZ" + args[3], QString()};
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), session);
  std::mt19937 random(args[3].toUInt());
  const int count = args[2].toInt();
  int retries = 0;
  std::optional<int> number = ProposeProtocolNumber(company, "00001", "2", "A", "2011");
  for (int issued = 0; issued < count;) {
    if (!number) return Fail("progressivo non leggibile");
    // The operator types the invoice between the proposal and the save.
    QThread::usleep(random() % 3000);
    VatDocument d = Invoice(*number);
    VatDocumentSaveResult result;
    const Outcome r = SaveVatDocument(company, d, &result);
    if (r) {
      ++issued;
      number = ProposeProtocolNumber(company, "00001", "2", "A", "2011");
    } else if (result.proposedProtocol > 0) {
      ++retries;
      number = result.proposedProtocol;
    } else {
      return Fail("salvataggio: " + r.Message());
    }
  }
  std::cout << "done " << count << " retries " << retries << std::endl;
  return 0;
}
