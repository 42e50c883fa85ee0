#pragma once
// A company of 2011 with random balanced books for the year-end runs: a
// chart whose first twenty sub-accounts are balance-sheet accounts and the
// next twenty income-statement ones, customers, three cost centres and the
// year-end accounts of the parameters (profit and loss, result, final and
// opening balance, accruals).
#include <QProcess>

#include "assets/engine/asset_fixture.h"
#include "books/paracon.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "support/balanced_books.h"
#include "yearend/engine/closing_run.h"
#include "support/document_edits.h"
#include "support/stuck_bound.h"

namespace crv::test {

class YearEndTest : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    ASSERT_TRUE(SeedBookAccounts(Db(), 40, 8, &accounts_));
    Exec("INSERT OR REPLACE INTO MASTRI (COD, DES, TIPO) VALUES ('01', 'ATTIVITA E PASSIVITA', 1), "
         "('02', 'COSTI E RICAVI', 2), ('20', 'CLIENTI', 1), ('90', 'CHIUSURE', 1), ('91', 'CONTO ECONOMICO', 2)");
    const std::pair<const char*, const char*> yearEnd[] = {
        {"90-01-01", "UTILE D'ESERCIZIO"},  {"90-01-02", "PERDITA D'ESERCIZIO"}, {"90-02-01", "STATO PATR. FINALE"},
        {"90-02-02", "STATO PATR. INIZIALE"}, {"90-03-01", "RISCONTI ATTIVI"},   {"90-03-02", "RISCONTI PASSIVI"},
        {"90-03-03", "RATEI ATTIVI"},        {"90-03-04", "RATEI PASSIVI"},      {"91-01-01", "PROFITTI E PERDITE"}};
    for (const auto& [key, des] : yearEnd) {
      const QString k = key;
      Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES (?, ?, ?, ?, ?, 0)",
           {k, k.left(2), k.mid(3, 2), k.right(2), des});
      Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 0, '')", {k, des});
    }
    Exec("UPDATE PARACON SET UTILE = '90-01-01', PERDITA = '90-01-02', PATREND = '90-02-01', PATRINI = '90-02-02', "
         "RISCATT = '90-03-01', RISCPAS = '90-03-02', RATEIATT = '90-03-03', RATEIPAS = '90-03-04', "
         "PROFITTI = '91-01-01' WHERE COD = '01'");
    ASSERT_TRUE(ReadParacon(Db(), "01", &Company().MutableParacon()));
    // Two centres and the lines without one.
    Exec("DELETE FROM CENTRI WHERE COD = 'C3'");
    accounts_.centres.removeAll("C3");
  }

  // The closing of every account at the end of 2011 (neither accruals nor
  // depreciation).
  static ClosingChoice Closing() {
    ClosingChoice c;
    c.epilogue = c.customers = c.suppliers = c.assets = c.liabilities = true;
    c.date = QDate(2011, 12, 31);
    return c;
  }

  // count random balanced entries of the year.
  void PostBook(int count, quint32 seed = 2011) {
    BalancedBookGenerator generator(accounts_, Company().YearStart(), Company().YearEnd(), seed);
    for (int i = 0; i < count; ++i) {
      const GeneratedEntry e = generator.Next(2 + generator.Below(4));
      NestedTransaction tx(Db());
      qint64 iddoc = 0;
      Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
        return WriteGiocon(edit, e.description, e.centre, QString(), e.date);
      });
      if (r)
        r = test::WithEdit(Company(), iddoc,
                           [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); });
      if (r) r = tx.Commit();
      ASSERT_TRUE(r) << r.Message().toStdString();
    }
  }

  // Starts the year-end station (tests/yearend/tools) with these arguments,
  // waits until it stops at its step, its writing open, and kills it there.
  static void KillStationAtItsStop(const QStringList& arguments) {
    QProcess station;
    station.start(CRV_YEAR_END_STATION_PATH, arguments);
    ASSERT_TRUE(station.waitForStarted(test::kStuckMs));
    QString said;
    while (!said.contains("stopped") && station.waitForReadyRead(test::kStuckMs)) said += station.readAllStandardOutput();
    ASSERT_TRUE(said.contains("stopped")) << said.toStdString() << station.readAllStandardError().toStdString();
    station.kill();
    ASSERT_TRUE(station.waitForFinished(test::kStuckMs));
  }

  QStringList Dump(std::initializer_list<const char*> tables = {"GIOCON", "MOVCON", "SALDI", "SALDICENTRO",
                                                                 "SALDIFISC", "SALDIFISCCENTRO", "IDAUTO",
                                                                 "PARACON"}) {
    QStringList d;
    for (const char* t : tables) d << DumpTable(Db(), t);
    return d;
  }

  BookAccounts accounts_;
};

}  // namespace crv::test
