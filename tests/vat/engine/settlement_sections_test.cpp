/*
 * Fills a totals sheet by hand, runs one section computation at a time and checks the cells it
 * writes, with no documents posted. The computations talk to each other only through named cells
 * of sheet_ and its rounding-gap fields, so what one leaves there is input for the next. Tests
 * that loop over cases therefore clear the sheet at the start of each pass. The regime test also
 * changes the CODATT table and the company parameters, because the deduction depends on them as
 * well as on the sheet.
 */
#include <gtest/gtest.h>

#include "vat/engine/settlement_sections.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

using SectionsTest = VatTotalsTest;

// The percentage is the EU part of the mixed costs: 33.5 of 100 stays at 33, while 33.6 becomes
// 34. It is then applied to P1_3_1, so 34 % of 1000 gives 340. With no mixed costs the share is 0
// and nothing is divided by zero.
TEST_F(SectionsTest, MixedCostsGiveAWholePercentageRoundedUpFromSixTenths) {
  struct Case {
    double eu, outside, percent, p8;
  } cases[] = {{33.5, 66.5, 33, 330}, {33.6, 66.4, 34, 340}, {0, 0, 0, 0}, {12.345, 87.655, 12, 120}};
  for (const Case& c : cases) {
    sheet_.Clear();
    sheet_.Set("P1_3_1", C(1000));
    sheet_.Set("P1_5", C(c.eu));
    sheet_.Set("P1_6", C(c.outside));
    sheet_.Set("P1_3_2", C(c.eu + c.outside));
    ComputeTravelAgencies(Company(), sheet_);
    EXPECT_EQ(V("P1_7"), C(c.percent)) << c.eu;
    EXPECT_EQ(V("P1_8"), C(c.p8)) << c.eu;
  }
}

TEST_F(SectionsTest, TheTravelAgencyMarginIsOwedOrCarriedAsACredit) {
  struct Case {
    double takings, costs, carried, deb, cre, e22, e22iva;
  } cases[] = {{1200, 500, 100, 600, 0, 500, 100}, {1200, 1000, 300, 0, 100, 0, 0}, {1000, 0, 0, 1000, 0, 833.33, 166.67}};
  for (const Case& c : cases) {
    sheet_.Clear();
    sheet_.Set("P1_1_1", C(c.takings));
    sheet_.Set("P1_1_2", C(c.costs));
    sheet_.Set("P1_CREPREC", C(c.carried));
    ComputeTravelAgencies(Company(), sheet_);
    EXPECT_EQ(V("P1_DEB"), C(c.deb)) << c.takings << "/" << c.costs;
    EXPECT_EQ(V("P1_CRE"), C(c.cre));
    EXPECT_EQ(V("P1_E22"), C(c.e22));
    EXPECT_EQ(V("E22_T"), C(c.e22));
    EXPECT_EQ(V("E22IVA_T"), C(c.e22iva));
    // The takings outside the owed margin: 1200 - 600 = 600 in the first case, and the full 1200
    // when the margin is a credit.
    EXPECT_EQ(V("P1_E32"), C(c.takings - c.deb));
  }
}

// The margin is total takings less purchases, 300 - 200 = 100 in the first case, shared by each
// rate's part of the takings rounded to two decimals.
TEST_F(SectionsTest, TheGlobalMarginIsSharedByRateWithTheRemainderOnTheLargest) {
  struct Case {
    double t4, t10, t20, purchases, m4, m10, m20, cre;
  } cases[] = {
      {100, 200, 0, 200, 33, 67, 0, 0},      // shares 0.33 and 0.67
      {100, 100, 100, 200, 34, 33, 33, 0},   // 33 x 3 = 99: the first largest takes the remainder
      {100, 300, 0, 0, 100, 300, 0, 0},      // margin equal to the takings
      {100, 200, 0, 400, 0, 0, 0, 100},      // a negative margin is carried
  };
  for (const Case& c : cases) {
    sheet_.Clear();
    sheet_.Set("P2_10_4", C(c.t4));
    sheet_.Set("P2_10_10", C(c.t10));
    sheet_.Set("P2_10_20", C(c.t20));
    sheet_.Set("P2_12", C(c.purchases));
    ComputeUsedGoods(Company(), sheet_);
    EXPECT_EQ(V("P2_16_4"), C(c.m4)) << c.t4 << "/" << c.t10 << "/" << c.t20 << "/" << c.purchases;
    EXPECT_EQ(V("P2_16_10"), C(c.m10));
    EXPECT_EQ(V("P2_16_20"), C(c.m20));
    EXPECT_EQ(V("P2_CRE"), C(c.cre));
    // The 4 % margin includes its VAT, so the taxable and VAT parts split out of it must add back
    // to exactly the same amount.
    EXPECT_EQ(V("E20_Z") + V("E20IVA_Z"), C(c.m4));
  }
}

// Each X cell counts at the percentage in its name: 100 at 25 % plus 10 at 60 % is 25 + 6 = 31,
// and 240 at 50 % plus 0.02 at 25 % is 120.005. The rounded 120.01 is then split at 20 % into
// 100.01 and 20.
TEST_F(SectionsTest, TheFlatRateMethodAppliesItsPercentages) {
  sheet_.Set("X1_25", C(100));
  sheet_.Set("X1_60", C(10));
  sheet_.Set("X6_50", C(240));
  sheet_.Set("X6_25", C(0.02));
  ComputeUsedGoods(Company(), sheet_);
  EXPECT_EQ(V("P2_23"), C(31));
  EXPECT_EQ(V("P2_20_20"), C(240.02));
  EXPECT_EQ(V("P2_22_20"), C(120.01));  // 120.005 half up
  EXPECT_EQ(V("E22_Z"), C(100.01));
  EXPECT_EQ(V("E22IVA_Z"), C(20));
}

TEST_F(SectionsTest, SalesAndPurchasesSectionsTotalWithTheirRoundingGaps) {
  sheet_.Set("E2", C(100.4));
  sheet_.Set("E2IVA", C(4.02));
  sheet_.Set("E20", C(1012.5));
  sheet_.Set("E20IVA", C(40.4));
  sheet_.Set("E22", C(100));
  sheet_.Set("E22IVA", C(20));
  sheet_.Set("E22IVA_T", C(10));
  sheet_.Set("E22_T", C(50));
  sheet_.Set("E_ALTREIVA", C(21));
  ComputeSalesSection(sheet_);
  EXPECT_EQ(V("E8IVA"), C(4.02));
  // 40.40 + 20 + 10: the _T cells are added to the plain ones, as in E22_TOT, 100 + 50.
  EXPECT_EQ(V("E23IVA"), C(70.4));
  EXPECT_EQ(V("E22_TOT"), C(150));
  EXPECT_EQ(sheet_.SalesRoundingGapI, C(0));     // 4 - 4 (100.40 at 4 % is 4.016)
  EXPECT_EQ(sheet_.SalesRoundingGapII, C(-1));   // 70 - (41 + 30): 1,012.50 at 4 % is 40.50
  EXPECT_EQ(sheet_.SalesRoundingGapAll, C(-1));  // 74 - 4 - 71
  EXPECT_EQ(V("L1"), C(4.02 + 70.4 + 21));
  sheet_.Set("F9", C(100));
  sheet_.Set("F9IVA", C(20.4));
  sheet_.Set("F2", C(10));
  sheet_.Set("F2IVA", C(0.4));
  sheet_.Set("F_ALTREIVA", C(21));
  ComputePurchasesSection(sheet_);
  // 20.40 + 0.40 + 21: the total takes in F_ALTREIVA, while the rounding gap below leaves it out.
  EXPECT_EQ(V("F10IVA"), C(41.8));
  EXPECT_EQ(sheet_.PurchRoundingGap, C(1));  // 21 - (20 + 0)
}

// From F10IVA 300 and E23IVA 1000, regime 3 deducts 40 % of 300 = 120, regimes 4 and 6 half of
// 1000, regime 5 a third, and regime 7 the amount in P3_A. Regime 8 deducts nothing and replaces
// L1 with 10 % (FORFIVA) of 1000 = 100. The last case shows that OKFORF forces regime 8 whatever
// TIPOLIQIVA says.
TEST_F(SectionsTest, EachRegimeTakesItsDeduction) {
  Exec("UPDATE CODATT SET PROFISC = 40, PROSUCC = 60 WHERE COD = '00001'");
  struct Case {
    int regime;
    bool forfait;
    double g, l1, l4;
  } cases[] = {{0, false, 300, 1000, 300},  {2, false, 300, 1000, 300}, {3, false, 120, 1000, 120},
               {4, false, 500, 1000, 500},  {5, false, 333.33, 1000, 333.33}, {6, false, 500, 1000, 500},
               {7, false, 77, 1000, 77},    {8, false, 0, 100, 0},     {0, true, 0, 100, 0}};
  for (const Case& c : cases) {
    Exec("UPDATE CODATT SET TIPOLIQIVA = ?", {c.regime});
    Company().MutableParacon().OKFORF = c.forfait;
    Company().MutableParacon().FORFIVA = 10;
    sheet_.Clear();
    sheet_.Set("F10IVA", C(300));
    sheet_.Set("E23IVA", C(1000));
    sheet_.Set("L1", C(1000));
    sheet_.Set("P3_A", C(77));
    ASSERT_TRUE(ComputeRegimeDeduction(Company(), sheet_, "2011", "00001"));
    EXPECT_EQ(sheet_.Regime, c.forfait ? 8 : c.regime);
    EXPECT_EQ(V("P3_G"), C(c.g)) << c.regime;
    EXPECT_EQ(V("L4"), C(c.l4)) << c.regime;
    EXPECT_EQ(V("L1"), C(c.l1)) << c.regime;
  }
  // The deduction percentage of a later year.
  Exec("UPDATE CODATT SET TIPOLIQIVA = 3");
  Company().MutableParacon().OKFORF = false;
  // The sheet is not cleared after the loop, so F10IVA is still 300: PROSUCC, 60 %, now gives 180
  // where PROFISC gave 120.
  ASSERT_TRUE(ComputeRegimeDeduction(Company(), sheet_, "2012", "00001"));
  EXPECT_EQ(V("P3_B1"), C(60));
  EXPECT_EQ(V("P3_B"), C(180));
  EXPECT_EQ(VatRegimeCaption(8), "8. Contribuenti minimi");
  EXPECT_EQ(VatRegimeCaption(7), "7. Agricoltura ");
}

// L3 is L1 plus L2, here 120, and is set against the deduction in L4: 200 leaves a credit of 80,
// 50 a debit of 70, and 120 leaves both cells at zero.
TEST_F(SectionsTest, TheTaxBalanceIsACreditOrADebit) {
  struct Case {
    double l1, l2, l4, credit, debit;
  } cases[] = {{100, 20, 120, 0, 0}, {100, 20, 200, 80, 0}, {100, 20, 50, 0, 70}};
  for (const Case& c : cases) {
    sheet_.Clear();
    sheet_.Set("L1", C(c.l1));
    sheet_.Set("P4_3IVA", C(c.l2));
    sheet_.Set("L4", C(c.l4));
    // Kept ahead of the balance, since the amount in P4_3IVA has to reach L2 and, through L3, the
    // comparison with L4.
    ComputeSelfInvoices(sheet_);
    ComputeTaxBalance(sheet_);
    EXPECT_EQ(V("L2"), C(c.l2));
    EXPECT_EQ(V("L3"), C(c.l1 + c.l2));
    EXPECT_EQ(V("L5C"), C(c.credit)) << c.l4;
    EXPECT_EQ(V("L5D"), C(c.debit)) << c.l4;
  }
}

}  // namespace
}  // namespace crv::test
