// The year change: refused without the fiscal save; otherwise the next
// year's settings become current and the balances are rebuilt for the new
// year, all or nothing.
#include <gtest/gtest.h>

#include "ledger/engine/fiscal_year_change.h"
#include "posting_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Moves a company from 2011 to 2012 and checks the settings, the fiscal marks and the balances
// that result. SetUp posts 80 entries over both years, each in its own transaction, then gives the
// current-year (FISC) and next-year (SUCC) settings different values so that a copy from one to
// the other shows. The tests then cover the refusal, the successful move and a move that fails
// while balances are being written.
class FiscalYearChangeTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    ASSERT_TRUE(SeedBookAccounts(Db(), 10, 10, &accounts_));
    BalancedBookGenerator generator(accounts_, QDate(2011, 1, 1), QDate(2012, 12, 31), 2012);
    for (int i = 0; i < 80; ++i) {
      const GeneratedEntry e = generator.Next(3);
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
    Exec("UPDATE PARACON SET OKSAVEFISC = -1, TIPOIVAFISC = 1, TIPOIVASUCC = 2, OKINTFISC = 0, OKINTSUCC = 1, "
         "OKTERZIFISC = 0, OKTERZISUCC = -1 WHERE COD = '01'");
    Exec("UPDATE CODATT SET PROFISC = 10, PROSUCC = 35");
  }
  // In SQL, joining with a NULL gives NULL, so one missing setting empties the whole string and
  // fails the comparison.
  QString Settings() {
    return Value("SELECT ANNOFISCALE || '/' || OKSAVEFISC || '/' || TIPOIVAFISC || '/' || OKINTFISC || '/' || "
                 "OKTERZIFISC FROM PARACON WHERE COD = '01'")
               .toString();
  }
  BookAccounts accounts_;
};

TEST_F(FiscalYearChangeTest, RefusedWithoutTheFiscalSave) {
  Exec("UPDATE PARACON SET OKSAVEFISC = 0");
  EXPECT_EQ(CheckFiscalSaveDone(Company()).Message(), "Non e' stato eseguito il salvataggio dati fiscali");
  Exec("UPDATE PARACON SET OKSAVEFISC = -1");
  EXPECT_TRUE(CheckFiscalSaveDone(Company()));
}

TEST_F(FiscalYearChangeTest, NextYearBecomesCurrentWithItsBalances) {
  EXPECT_EQ(Settings().toStdString(), "2011/-1/1/0/0");
  const Outcome r = MoveToFiscalYear(Company(), 2012);
  ASSERT_TRUE(r) << r.Message().toStdString();
  // The year advances, the fiscal save mark is cleared, and the SUCC values 2, 1 and -1 replace
  // the FISC values 1, 0 and 0.
  EXPECT_EQ(Settings().toStdString(), "2012/0/2/1/-1");
  EXPECT_EQ(Count("CODATT", "PROFISC <> 35"), 0);
  // Without any rows the count of 0 above would prove nothing.
  EXPECT_GT(Count("CODATT"), 0);
  EXPECT_EQ(Company().YearStart(), QDate(2012, 1, 1));
  EXPECT_EQ(CompareBalancesWithJournal(Db(), QDate(2012, 1, 1)).join(" | ").toStdString(), "");
  // Counts lines whose mark disagrees with their date. A line of March 2012 was posted with 0
  // under 2011 and must now be marked.
  EXPECT_EQ(Count("MOVCON", "(OKFISC <> 0) <> (DATREG BETWEEN '2012-01-01' AND '2012-12-31')"), 0);
}

TEST_F(FiscalYearChangeTest, AFailedBalanceRunKeepsTheFormerYear) {
  const QStringList before = DumpTable(Db(), "PARACON") + DumpTable(Db(), "CODATT") + DumpTable(Db(), "SALDI");
  // Only accounts starting with C- are refused. The test opens no transaction, so MoveToFiscalYear
  // has to undo its own earlier writes.
  Exec("CREATE TEMP TRIGGER fault BEFORE INSERT ON main.SALDI WHEN NEW.KEYCONTO LIKE 'C-%' BEGIN "
       "SELECT RAISE(ABORT, 'guasto simulato'); END");
  EXPECT_EQ(MoveToFiscalYear(Company(), 2012).Message(), "guasto simulato");
  EXPECT_EQ(DumpTable(Db(), "PARACON") + DumpTable(Db(), "CODATT") + DumpTable(Db(), "SALDI"), before);
  EXPECT_EQ(Company().FiscalYear(), 2011);
}

}  // namespace
}  // namespace crv::test
