// The save for the tax-return package: BILFISC of the year replaced whole,
// with the run's figures, or not at all.
#include <gtest/gtest.h>

#include "analysis/engine/fiscal_run.h"
#include "analysis/engine/tax_package_save.h"
#include "analysis_fixture.h"

namespace crv::test {
namespace {

Currency U(double v) { return Currency::FromDouble(v); }

// The run is computed in SetUp from three sub-accounts, so the tests exercise only the save and
// can compare BILFISC with the figures held in run_.
class TaxPackageSaveTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CODFISC, RICACAPITALE) VALUES "
         "('20-01-01', '20', '01', '01', 'Ricavi', 'K200', ''), ('20-05-01', '20', '05', '01', 'Esenti', 'K296', ''), "
         "('10-01-01', '10', '01', '01', 'Capitale', 'K100', 'CAP-01')");
    SetBalance("20-01-01", 0, 5000);
    SetBalance("20-05-01", 0, 1000);  // a decrease of 1,000.00
    SetBalance("10-01-01", 0, 10000);
    // One row must outlive the save of 2011 and the other must be replaced by it.
    Exec("INSERT INTO BILFISC (ANNO, COD, SALDO) VALUES ('2009', 'K200', 123), ('2011', 'OLD', 1)");
    // The run has to be prepared from the reference tables before the simulation can fill it.
    ASSERT_TRUE(PrepareFiscalRun(Tables(), 0, &run_).Ok());
    FiscalRunOptions options;
    options.source = {"2011", false};
    ASSERT_TRUE(ComputeSimulation(Company(), Tables(), options, &run_).Ok());
  }
  int Rows(const QString& where) { return Value("SELECT count(*) FROM BILFISC WHERE " + where).toInt(); }
  double Column(const QString& column, const QString& cod) {
    return Value("SELECT " + column + " FROM BILFISC WHERE ANNO = '2011' AND COD = ?", {cod}).toDouble();
  }
  FiscalRun run_;
};

TEST_F(TaxPackageSaveTest, OneRowPerItemResultAndScheduleItem) {
  ASSERT_TRUE(SaveTaxPackageData(Company(), "2011", run_).Ok());
  // These four schedules contribute one row per item on top of the fiscal items; the 6 added below
  // are the SIM- results.
  const int schedules = run_.dormant.items.size() + run_.capital.items.size() + run_.assets.items.size() +
                        run_.multiYear.items.size();
  EXPECT_EQ(Rows("ANNO = '2011'"), run_.items.size() + 6 + schedules);
  EXPECT_EQ(Rows("ANNO = '2011' AND COD LIKE 'SIM-%'"), 6);
  EXPECT_EQ(Rows("ANNO = '2011' AND COD = 'OLD'"), 0) << "the year is replaced";
  EXPECT_EQ(Rows("ANNO = '2009'"), 1) << "other years stay";
  EXPECT_EQ(Column("SALDO", "K200"), 5000);
  EXPECT_EQ(run_.VARDIM, U(-1000));
  EXPECT_EQ(Column("SALDO", "SIM-VARDIM"), 1000) << "net decreases stored positive";
  // Both revenues count here: 5,000 + 1,000 = 6,000. Taking off the 1,000 decrease gives the 5,000
  // of SIM-IMPRED.
  EXPECT_EQ(Column("SALDO", "SIM-TOTCIV"), 6000);
  EXPECT_EQ(Column("SALDO", "SIM-IMPRED"), 5000);
  // The capital schedule's row carries its amount in PSALDOFISC, not in SALDO as the rows above
  // do.
  EXPECT_EQ(Column("PSALDOFISC", "CAP-01"), 10000);
  // A second save of the year gives the same rows.
  ASSERT_TRUE(SaveTaxPackageData(Company(), "2011", run_).Ok());
  // An equal count shows that the second save replaced the first one's rows instead of adding to
  // them.
  EXPECT_EQ(Rows("ANNO = '2011'"), run_.items.size() + 6 + schedules);
}

TEST_F(TaxPackageSaveTest, AFailureLeavesTheTableAsItWas) {
  // RAISE(ABORT) undoes only the refused insert and leaves the transaction open, so the save
  // itself must roll back the rows it has already deleted or inserted.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON BILFISC WHEN NEW.COD = 'SIM-IMPRED' BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_FALSE(SaveTaxPackageData(Company(), "2011", run_).Ok());
  // The single row of 2011 is OLD, put back by the rollback.
  EXPECT_EQ(Rows("ANNO = '2011'"), 1);
  EXPECT_EQ(Rows("COD = 'OLD'"), 1);
  EXPECT_FALSE(Db().InTransaction());
}

}  // namespace
}  // namespace crv::test
