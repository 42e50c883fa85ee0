// A second workstation for the exchange tests.
//
//   crv_exchange_station post <database> <seed>
//       saves balanced journal entries into the company until it is
//       killed, each whole in one transaction, printing "saved <n>" after
//       each commit.
//   crv_exchange_station lock <data root> <name>
//       takes the named lock ACTIVE<name>.lck of the data root, prints
//       "held" (or "busy") and keeps it until its input closes.
#include <QCoreApplication>
#include <QStringList>

#include <iostream>
#include <string>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/named_lock.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "support/balanced_books.h"

using namespace crv;

namespace {

int Fail(const QString& what) {
  std::cerr << what.toStdString() << std::endl;
  return 2;
}

int PostForever(const QString& database, quint32 seed) {
  TMAdoConnection db;
  if (!db.Open(database)) return Fail("database: " + db.LastError());
  db.SetBusyTimeout(30000);
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return Fail("PARACON 01 non leggibile");
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "AMMINISTRATORE", "STAZ2", {}});
  test::BookAccounts accounts;
  if (!test::LoadBookAccounts(db, &accounts)) return Fail("piano dei conti non leggibile");
  test::BalancedBookGenerator generator(accounts, company.YearStart(), company.YearEnd(), seed);
  for (int n = 1;; ++n) {
    const test::GeneratedEntry e = generator.Next(2 + generator.Below(6));
    NestedTransaction tx(db);
    if (!tx.Began()) return Fail("transazione: " + tx.BeginFailure().Message());
    qint64 iddoc = 0;
    Outcome r = WriteGiocon(company, iddoc, e.description, e.centre, "", e.date);
    if (r) r = WriteMovconRows(company, iddoc, e.lines, e.centre, 0, e.date);
    if (r) r = tx.Commit();
    if (!r) return Fail("salvataggio: " + r.Message());
    std::cout << "saved " << n << std::endl;
  }
}

int HoldLock(const QString& dataRoot, const QString& name) {
  DataRoot = dataRoot;
  HeldFile lock;
  if (!AcquireNamedLock(name, lock, true)) {
    std::cout << "busy" << std::endl;
    return 1;
  }
  std::cout << "held" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  ReleaseNamedLock(name, lock, true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == "post") return PostForever(args[2], args[3].toUInt());
  if (args.size() == 4 && args[1] == "lock") return HoldLock(args[2], args[3]);
  return Fail("uso: crv_exchange_station post <database> <seed> | lock <data root> <nome>");
}
