// A workstation that changes, at a moment the test chooses, what another
// station has open: it opens the company, prints "ready", waits until the
// go file exists, acts, and prints the outcome ("done", or "refused" and
// the message).
//
//   crv_settlement_station <database> <go file> purchase <nr> <iddoc> <amount>...
//       saves purchase nr (saved as iddoc) again, due in instalments of
//       the amounts given (PurchaseInInstalments);
//   crv_settlement_station <database> <go file> delete <iddoc>
//       deletes the purchase iddoc as its window does;
//   crv_settlement_station <database> <go file> withholding <iddoc> <rate>
//       writes the fee withholding of iddoc (supplier F-00001, 1,000.00 of
//       fees paid on 10 March 2011) at rate, its payment record created or
//       kept in step, as a save of the fee's document does;
//   crv_settlement_station <database> <go file> pay <iddoc> <amount>
//       pays (a supplier's) or collects (a customer's) instalment 1 of the
//       open item of iddoc in cash by a journal entry, as the payments
//       dialog of the journal window does;
//   crv_settlement_station <database> <go file> sql <statement>
//       runs the statement in a write transaction (a change another
//       station's window or procedure makes);
//   crv_settlement_station <database> <go file> pay-withholding <iddoc> <rounds>
//       round after round, as the withholding inquiry's payment dialog:
//       when <go file>.read.<n> appears it reads the withholding of iddoc
//       as its dialog shows it and prints "ready"; when <go file>.<n>
//       appears it records the withholding paid (paid 10/03/2011,
//       200,00 to the treasury on 16/01/2012, its payment record created)
//       and prints the outcome.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <iostream>

#include "../engine/purchase_documents.h"
#include "data/nested_transaction.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/withholding_payment_data.h"
#include "ledger/engine/withholding_records.h"
#include "support/station_company.h"
#include "support/document_edits.h"

using namespace crv;

namespace {

Outcome SavePurchase(CompanyContext& company, const QStringList& args) {
  std::vector<double> amounts;
  for (int i = 2; i < args.size(); ++i) amounts.push_back(args[i].toDouble());
  VatDocument d = test::PurchaseInInstalments(args[0].toInt(), amounts);
  d.IDDOC = args[1].toLongLong();
  return SaveVatDocument(company, d);
}

Outcome WriteFeeWithholding(CompanyContext& company, qint64 iddoc, int rate) {
  TRecCompter w;
  w.TIPOMOV = "F";
  w.CODANA = "F-00001";
  w.DATREG = w.DATPAG = QDate(2011, 3, 10);
  w.DATDOC = QDate(2011, 3, 8);
  w.NRDOC = "77";
  w.DES = "CONSULENZA";
  w.CODRIT = "1040";
  w.CONTOECO = "60-01-01";
  w.ONORARI = w.TOTFATT = w.IMPIRPEF = Currency::FromUnits(1000);
  w.PERCIMP = Currency::FromUnits(100);
  w.PERCRIT = Currency::FromUnits(rate);
  w.TOTRIT = Currency::FromUnits(10 * rate);
  w.NETTO = w.TOTPAG = w.ONORARI - w.TOTRIT;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  Notices said;
  if (Outcome r =
          test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return WriteCompter(edit, true, &said, w); });
      !r)
    return r;
  return tx.Commit();
}

// Instalment 1 of iddoc settled by amount in cash.
Outcome PayFirstInstalment(CompanyContext& company, qint64 iddoc, double amount) {
  SettledInstalment first;
  first.IDDOC = iddoc;
  first.NRRATA = 1;
  if (Outcome r = ReadSettledInstalment(company, first); !r) return r;
  first.amount = Currency::FromDouble(amount);
  JournalEntry entry = test::InstalmentSettledInCash(first);
  return SaveJournalEntry(company, entry);
}

Outcome RunStatement(CompanyContext& company, const QString& statement) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (!company.Connection().Execute(statement, {})) return Outcome::Failure(company.Connection().LastError());
  return tx.Commit();
}

void WaitFor(const QString& file) {
  while (!QFile::exists(file)) QThread::msleep(2);
}

void Say(const Outcome& r) {
  std::cout << (r ? std::string("done") : "refused " + r.Message().toStdString()) << std::endl;
}

// The payment dialog's rounds, each outcome printed.
void PayWithholdingRounds(CompanyContext& company, const QString& go, qint64 iddoc, int rounds) {
  for (int n = 1; n <= rounds; ++n) {
    WaitFor(go + QStringLiteral(".read.") + QString::number(n));
    TRecCompter shown;
    if (Outcome read = LoadCompter(company, iddoc, shown); !read) return Say(read);
    std::cout << "ready" << std::endl;
    WaitFor(go + QLatin1Char('.') + QString::number(n));
    Notices said;
    QString code;
    Say(SaveWithholdingPaymentData(company, iddoc, {QDate(2011, 3, 10), QDate(2012, 1, 16), Currency::FromUnits(200)},
                                   true, &said, &code, WithholdingSeenIn(shown)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5) return test::StationFailure("uso: crv_settlement_station <database> <go file> <azione> ...");
  test::StationCompany station;
  if (const QString failed = station.Open(args[1]); !failed.isEmpty()) return test::StationFailure(failed);
  const QString action = args[3];
  const QStringList rest = args.mid(4);
  CompanyContext& company = station.Company();
  if (action == QLatin1String("pay-withholding") && rest.size() == 2) {
    PayWithholdingRounds(company, args[2], rest[0].toLongLong(), rest[1].toInt());
    return 0;
  }
  std::cout << "ready" << std::endl;
  WaitFor(args[2]);
  Outcome r = Outcome::Failure(QStringLiteral("azione sconosciuta: ") + action);
  if (action == QLatin1String("sql") && rest.size() == 1)
    r = RunStatement(company, rest[0]);
  else if (action == QLatin1String("purchase") && rest.size() >= 3)
    r = SavePurchase(company, rest);
  else if (action == QLatin1String("pay") && rest.size() == 2)
    r = PayFirstInstalment(company, rest[0].toLongLong(), rest[1].toDouble());
  else if (action == QLatin1String("delete") && rest.size() == 1)
    r = DeleteEntryDocument(company, QStringLiteral("1"), rest[0].toLongLong());
  else if (action == QLatin1String("withholding") && rest.size() == 2)
    r = WriteFeeWithholding(company, rest[0].toLongLong(), rest[1].toInt());
  Say(r);
  return 0;
}
