// A workstation that posts, changes or deletes one purchase document of a
// company (its journal entry with its VAT header) when another workstation
// tells it to: the book-order tests hold their definitive print between its
// layout and its store, tell this station to go and wait until it is done.
//
//   crv_entry_station <company database> post|post-sale|change|delete <yyyy-mm-dd> <go file> <done file>
//     post       a new purchase of that date, protocol 9999, described
//                "POSTATA DA UN'ALTRA POSTAZIONE", with one VAT row of
//                1.000,00 at 20% (200,00, all deductible) in the date's
//                VAT month;
//     post-sale  the same as an issued invoice;
//     change     the description of the first document of that date;
//     delete     the first document of that date, its VAT rows with it.
//   Prints "ready" once the company is open, then waits for the go file;
//   writes the done file once its change is committed.
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <iostream>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "support/balanced_books.h"
#include "support/document_edits.h"

using namespace crv;

namespace {

int Fail(const QString& what) {
  std::cerr << what.toStdString() << std::endl;
  return 2;
}

// registerCode: "1" purchases, "2" issued invoices.
Outcome Post(CompanyContext& company, const QDate& date, const QString& registerCode) {
  test::BookAccounts accounts;
  if (!test::LoadBookAccounts(company.Connection(), &accounts)) return Outcome::Failure("piano dei conti non leggibile");
  test::BalancedBookGenerator generator(accounts, date, date, 7);
  const test::GeneratedEntry e = generator.Next(3);
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  qint64 iddoc = 0;
  if (Outcome r = test::WithEdit(company, iddoc,
                                 [&](DocumentEdit& edit) {
                                   return WriteGiocon(edit, "POSTATA DA UN'ALTRA POSTAZIONE", e.centre, "", date);
                                 });
      !r)
    return r;
  const QString year = date.toString("yyyy"), month = date.toString("MM");
  if (!db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, DESIVA) "
                  "VALUES (?, ?, '00001', 'A', ?, ?, ?, 9999, '3')",
                  {iddoc, registerCode, year, month, date}) ||
      !db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, IMP, IVA, DET, "
                  "IMPDET, IVADET, IMPIND, IVAIND, TIPOAUTOFT, SOLOALL, SEGNOOPE) "
                  "VALUES (?, 1, '00001', ?, ?, ?, ?, '20', 1000, 200, 100, 1000, 200, 0, 0, 0, 0, 1)",
                  {iddoc, registerCode, year, month, date}))
    return Outcome::Failure(db.LastError());
  if (Outcome r = test::WithEdit(
          company, iddoc, [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, date); });
      !r)
    return r;
  return tx.Commit();
}

Outcome ChangeOrDelete(CompanyContext& company, const QString& mode, const QDate& date) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  const QVariant iddoc =
      db.SelectValue("SELECT min(IDDOC) FROM GIOCON WHERE DATREG = ?", {date.toString(Qt::ISODate)});
  if (iddoc.isNull()) return Outcome::Failure("nessun documento del " + date.toString(Qt::ISODate));
  if (mode == "change") {
    if (!db.Execute("UPDATE GIOCON SET DESMOV = 'CAMBIATA DA UN''ALTRA POSTAZIONE' WHERE IDDOC = ?", {iddoc}) ||
        !db.Execute("UPDATE MOVIVA SET DESIVA = 'X' WHERE IDDOC = ?", {iddoc}))
      return Outcome::Failure(db.LastError());
  } else {
    if (Outcome r =
            test::WithEdit(company, iddoc.toLongLong(), [&](DocumentEdit& edit) { return DeleteGiocon(edit); });
        !r)
      return r;
    if (!db.Execute("DELETE FROM RIGIVA WHERE IDDOC = ?", {iddoc}) ||
        !db.Execute("DELETE FROM MOVIVA WHERE IDDOC = ?", {iddoc}))
      return Outcome::Failure(db.LastError());
  }
  return tx.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 6) return Fail("uso: crv_entry_station <ditta> post|post-sale|change|delete <data> <via> <fatto>");
  const QString mode = args[2];
  const QDate date = QDate::fromString(args[3], Qt::ISODate);
  TMAdoConnection db;
  if (!db.Open(args[1])) return Fail("ditta: " + db.LastError());
  db.SetBusyTimeout(30000);
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return Fail("PARACON 01 non leggibile");
  Session session{"SYS", "AMMINISTRATORE", "STAZ3", QString()};
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), session);
  std::cout << "ready" << std::endl;
  // The other workstation says when: its print is laid out and not stored.
  while (!QFile::exists(args[4])) QThread::msleep(5);
  const Outcome done = mode == "post"        ? Post(company, date, "1")
                       : mode == "post-sale" ? Post(company, date, "2")
                                             : ChangeOrDelete(company, mode, date);
  if (!done) return Fail(mode + ": " + done.Message());
  QFile written(args[5]);
  if (!written.open(QIODevice::WriteOnly)) return Fail("file non scritto: " + args[5]);
  std::cout << "done" << std::endl;
  return 0;
}
