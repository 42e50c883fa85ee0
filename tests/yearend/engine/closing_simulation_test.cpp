// The closing simulation: balances by class with their signs, and the
// figures worked out from them and from the forecasts.
#include "yearend/engine/closing_simulation.h"

#include "assets/engine/asset_fixture.h"

namespace crv::test {
namespace {

using ClosingSimulationTest = AssetTest;

TEST_F(ClosingSimulationTest, ClassesFillTheFieldsAndTheResultFollows) {
  Exec("DELETE FROM SALDI");
  // Class, account, debit, credit: two accounts of purchases, sales on the
  // credit side, opening inventory, no closing inventory.
  const struct {
    const char* klass;
    const char* account;
    double debit, credit;
  } rows[] = {{"0300", "60-01-01", 8000, 0},  {"0300", "60-01-02", 2500, 500}, {"0400", "70-01-01", 0, 15000},
              {"0100", "61-01-01", 1000, 0},  {"0600", "62-01-01", 100000, 0}, {"1300", "71-01-01", 0, 300}};
  for (const auto& r : rows) {
    const QString key = r.account;
    Exec("INSERT OR REPLACE INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CLASSE) VALUES (?, ?, ?, ?, 'CONTO', ?)",
         {key, key.left(2), key.mid(3, 2), key.right(2), r.klass});
    Exec("INSERT INTO SALDI (KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES (?, 0, ?, ?)", {key, r.debit, r.credit});
  }
  ClosingSimulation s;
  ASSERT_TRUE(s.Load(Company()));
  EXPECT_DOUBLE_EQ(s.Value("R0300"), 10000);
  EXPECT_DOUBLE_EQ(s.Value("R0400"), 15000);
  EXPECT_DOUBLE_EQ(s.Value("R1300"), 300);
  EXPECT_DOUBLE_EQ(s.Value("R0200"), 0);
  EXPECT_DOUBLE_EQ(s.Value("R0200NEW"), 0);
  EXPECT_DOUBLE_EQ(s.Value("COSTOVEN"), 11000) << "opening inventory plus purchases";
  EXPECT_DOUBLE_EQ(s.Value("PERCRIC"), 36.36);
  EXPECT_DOUBLE_EQ(s.Value("TOTRIC"), 15300);
  EXPECT_DOUBLE_EQ(s.Value("TFR"), 6907.41) << "the severance estimate follows the salaries";
  EXPECT_DOUBLE_EQ(s.Value("TOTCOSTI"), 111000 + 6907.41);

  s.Set("PERCINAIL", 7);
  EXPECT_DOUBLE_EQ(s.Value("INAIL"), 700);
  EXPECT_DOUBLE_EQ(s.Value("TFR"), 6907.41);
  EXPECT_DOUBLE_EQ(s.Value("TOTCOSTI"), 111000 + 700 + 6907.41);
  // A typed estimate stays until its base changes.
  s.Set("INAIL", 650);
  s.Set("R0200NEW", 4000);
  EXPECT_DOUBLE_EQ(s.Value("INAIL"), 650);
  EXPECT_DOUBLE_EQ(s.Value("COSTOVEN"), 7000);
  s.Set("R0600", 50000);
  EXPECT_DOUBLE_EQ(s.Value("INAIL"), 350);
  EXPECT_NEAR(s.Value("RISULTATO"), s.Value("TOTRIC") - s.Value("TOTCOSTI"), 0.001);
}

TEST(ClosingSimulationFigures, DepreciationMarkupAndFiscalResult) {
  ClosingSimulation s(2);
  s.Set("CALCAMM", 12000);
  s.Set("CALCNOAMM", 1200);
  EXPECT_DOUBLE_EQ(s.Value("AMMORTAMENTI"), 13200) << "no months: the whole year";
  EXPECT_DOUBLE_EQ(s.Value("VARAUM1"), 1200);
  s.Set("NRMESI", 6);
  EXPECT_DOUBLE_EQ(s.Value("AMMORTAMENTI"), 6600);
  EXPECT_DOUBLE_EQ(s.Value("VARAUM1"), 600);

  // Costs 6,600 of depreciation, revenues 5,750 and an allowance of 600:
  // -250 after the adjustments.
  s.Set("R1300", 5750);
  EXPECT_DOUBLE_EQ(s.Value("RISULTATO"), -850);
  EXPECT_DOUBLE_EQ(s.Value("UTILE"), 0);
  EXPECT_DOUBLE_EQ(s.Value("PERDITA"), 250);
  s.Set("VARAUM2", 250);
  EXPECT_DOUBLE_EQ(s.Value("UTILE"), 0);
  EXPECT_DOUBLE_EQ(s.Value("PERDITA"), 0);

  // No cost of sales, or a negative one: no markup.
  s.Set("R0400", 1000);
  EXPECT_DOUBLE_EQ(s.Value("PERCRIC"), 0);
  s.Set("R0200NEW", 500);
  EXPECT_DOUBLE_EQ(s.Value("COSTOVEN"), -500);
  EXPECT_DOUBLE_EQ(s.Value("PERCRIC"), 0);
}

}  // namespace
}  // namespace crv::test
