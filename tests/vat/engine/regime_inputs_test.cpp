/*
 * These tests fill a small database with documents and codes, have Collect gather one period into
 * the shared sheet, and compare the sheet's named values with amounts worked out by hand. Some
 * then pass the same sheet to a section computation, which reads what Collect left in it, so the
 * collection has to come first. The agricultural share test skips the database and sets its inputs
 * on the sheet directly. The last test builds pseudo-random documents and checks the balance
 * against sums taken from the stored VAT rows.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/rounding.h"
#include "vat/engine/regime_inputs.h"
#include "vat/engine/settlement_sections.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

// Codes of the special regimes besides the fixture's ordinary ones.
class RegimeInputsTest : public VatTotalsTest {
 protected:
  void SetUp() override {
    // The base fixture goes first because the insert needs its database and CODIVA table. G1 and
    // G2 are both agricultural codes, but only G1 has a PERCCOMP, so the breakdown is tested at
    // the compensation rate 7 and, where that is 0, at the code's own rate 4.
    VatTotalsTest::SetUp();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA, VENTIVA, OKAGR, PERCCOMP, OKREV, OKMIN, ART) VALUES "
         "('G1', 'AGRICOLO 10 COMP 7', 'AGR 10/7', 1, 10, 0, 1, 7, 0, 0, ''), "
         "('G2', 'AGRICOLO 4', 'AGR 4', 1, 4, 0, 1, 0, 0, 0, ''), "
         "('G3', 'AGRICOLO TAB 2 20', 'AGR2 20', 1, 20, 0, 2, 0, 0, 0, ''), "
         "('R3', 'REVERSE SUBAPPALTI', 'REV 17/6', 1, 0, 0, 0, 0, 3, 0, ''), "
         "('R1', 'REVERSE ART 74', 'REV 74', 1, 0, 0, 0, 0, 1, 0, ''), "
         "('21', 'ALIQUOTA 21%', 'IVA 21%', 1, 21, 21, 0, 0, 0, 0, ''), "
         "('M9', 'ACQUISTI DA MINIMI', 'MINIMI', 1, 20, 0, 0, 0, 0, -1, ''), "
         "('S3', 'CONFERIMENTI SOCI', 'SOCI', 1, 0, 0, 3, 0, 0, 0, ''), "
         "('S4', 'CONFERIMENTI ALTRI', 'ALTRI', 1, 10, 0, 4, 0, 0, 0, ''), "
         "('S7', 'PARZ. DETRAIBILI', 'PARZ', 1, 20, 0, 7, 0, 0, 0, ''), "
         "('I1', 'CESSIONI ART 41', 'ART 41', 2, 0, 0, 0, 0, 0, 0, ''), "
         "('I0', 'CESSIONI', 'ART.40', 2, 0, 0, 0, 0, 0, 0, '40'), "
         "('K0', 'ACQUISTI INTRA ART 40', 'INTRA 40', 1, 20, 0, 0, 0, 0, 0, '')");
  }
};

TEST_F(RegimeInputsTest, SalesGoToTheirQuadroELinesAndTheAgriculturalBreakdown) {
  Post({.reg = "2", .causal = "FV", .lines = {{"04", 100, 4}, {"10", 200, 20}, {"20", 300, 60}}});
  Post({.reg = "3", .causal = "CO", .lines = {{"20", 50, 10}}});
  Post({.reg = "2", .causal = "FV", .lines = {{"G1", 1000, 100}, {"G1", 500, 50}}});  // 10 %, compensation 7 %
  Post({.reg = "2", .causal = "FV", .lines = {{"G2", 100, 4}}});
  Post({.reg = "2", .causal = "FV", .lines = {{"G3", 100, 20}}});
  Post({.reg = "2", .causal = "FV", .lines = {{"R3", 700, 0}, {"R1", 10, 0}}});
  Post({.reg = "2", .causal = "FV", .lines = {{"21", 100, 21}}});
  ASSERT_TRUE(Collect(3));
  // The ordinary 4 % sale lands in E20 and the agricultural one in E2; both have a taxable of 100,
  // so only the key tells them apart.
  EXPECT_EQ(V("E20"), C(100));
  EXPECT_EQ(V("E21IVA"), C(20));
  EXPECT_EQ(V("E22"), C(300 + 50 + 100));  // the Tab. 2 code also has its ordinary line
  EXPECT_EQ(V("E22IVA"), C(60 + 10 + 20));
  // Agricultural code at 10 %: no quadro E line, the breakdown at its 7 %,
  // worked out on the line's whole taxable.
  EXPECT_EQ(V("P3_7_7IMP"), C(1500));
  // 1500 x 7 / 100 = 105, not the 100 + 50 = 150 of VAT on the documents.
  EXPECT_EQ(V("P3_7_7IVA"), C(105));
  EXPECT_EQ(V("E2"), C(100));
  EXPECT_EQ(V("E2IVA"), C(4));
  EXPECT_EQ(V("P3_7_4IVA"), C(4));
  EXPECT_EQ(V("E34_3"), C(700));
  EXPECT_EQ(V("E34_1"), C(10));
  EXPECT_EQ(V("E34_TOT"), C(710));
  // A rate of no line: kept apart, owed in L1, and named.
  EXPECT_EQ(V("E_ALTRE"), C(100));
  EXPECT_EQ(V("E_ALTREIVA"), C(21));
  ASSERT_EQ(sheet_.Warnings.size(), 1);
  EXPECT_TRUE(sheet_.Warnings[0].contains("21")) << sheet_.Warnings[0].toStdString();
  ASSERT_TRUE(ComputeSettlementSections(Company(), sheet_, "2011", "00001"));
  // The 21 of the unplaced rate is in neither E8IVA nor E23IVA, so L1 has to add it by itself.
  EXPECT_EQ(V("L1"), V("E8IVA") + V("E23IVA") + C(21));
}

TEST_F(RegimeInputsTest, VentilatedTakingsGoToQuadroEByTheirVentilationRate) {
  // With their VAT the purchases weigh 1000 at 20 %, 2000 at 10 % and 121 at 21 %, the proportions
  // for sharing out the takings.
  Post({.lines = {{"A", 833.33, 166.67, 100, "S"}, {"B", 1818.18, 181.82, 100, "S"}, {"21", 100, 21, 100, "S"}}});
  Post({.reg = "3", .causal = "CO", .lines = {{"0", 1000, 0}}});
  ASSERT_TRUE(Collect(3));
  // Only the sums are checked, so the test holds however the cents fall among the rates: the three
  // taxables must make the 1000 taken less the ventilated VAT.
  EXPECT_EQ(V("E22") + V("E21") + V("E_ALTRE"), C(1000) - V("IVACORVENT"));
  EXPECT_EQ(V("E22IVA") + V("E21IVA") + V("E_ALTREIVA"), V("IVACORVENT"));
  // The sums above would still agree if the 21 % share had gone to another line, so its own line
  // is checked too.
  EXPECT_FALSE(V("E_ALTREIVA").IsZero());
}

TEST_F(RegimeInputsTest, PurchasesGoToQuadroFAndTheAgriculturalInputs) {
  Post({.lines = {{"20", 100, 20}, {"04", 50, 2}, {"M9", 10, 2}}});
  Post({.lines = {{"21", 100, 21}}});
  Post({.lines = {{"S3", 300, 0}, {"S4", 200, 20}, {"S7", 100, 20}}});
  ASSERT_TRUE(Collect(3));
  // M9 counts twice by design of the lines: its 10 joins the ordinary 100 here and also stands
  // alone in ACQMIN.
  EXPECT_EQ(V("F9"), C(110));
  EXPECT_EQ(V("F9IVA"), C(22));
  EXPECT_EQ(V("F2IVA"), C(2));
  EXPECT_EQ(V("ACQMIN"), C(10));
  EXPECT_EQ(V("F_ALTREIVA"), C(21));
  EXPECT_EQ(V("P3_1"), C(300));
  EXPECT_EQ(V("P3_2"), C(200));
  EXPECT_EQ(V("P3_2IVA"), C(20));
  EXPECT_EQ(V("P3_5IVA"), C(20));
  // S = 500, members' share 300 x 100 / 500 = 60 %.
  EXPECT_EQ(V("P3_6"), C(60));
  // What the 60 % share leaves of P3_5IVA: 20 x (100 - 60) / 100 = 8.
  EXPECT_EQ(V("P3_8"), C(8));
  ComputePurchasesSection(sheet_);
  // The VAT of S4 and S7, 20 each, stays out of this total of 45.
  EXPECT_EQ(V("F10IVA"), C(22 + 2 + 21));
}

TEST_F(RegimeInputsTest, TheAgriculturalShareRoundsUpFromSixTenthsAndRefusesANegativeShare) {
  struct Case {
    double p1, p2, p3;
    // Whole percent: 1 of 3 is 33.33 and gives 33, 2 of 3 is 66.67 and gives 67. With no amounts
    // the share is 100, and -1 of 2, which would be -50 %, gives 0.
    double share;
  } cases[] = {{1, 2, 0, 33}, {2, 1, 0, 67}, {0, 0, 0, 100}, {-1, 3, 0, 0}};
  for (const Case& c : cases) {
    // The same sheet serves each case, so results of the case before must not remain.
    sheet_.Clear();
    sheet_.Set("P3_1", C(c.p1));
    sheet_.Set("P3_2", C(c.p2));
    sheet_.Set("P3_3", C(c.p3));
    sheet_.Set("P3_5IVA", C(50));
    sheet_.Set("P3_4IVA", C(7));
    sheet_.Set("P3_7_4IVA", C(12.35));
    ComputeAgriculturalDeduction(Company(), sheet_);
    EXPECT_EQ(V("P3_6"), C(c.share)) << c.p1 << "/" << c.p2;
    // For a share of 33, 12.35 x 33 / 100 = 4.0755, rounded to 4.08.
    EXPECT_EQ(V("P3_7_4IVADET"), RoundAmount(2, C(12.35 * c.share / 100))) << c.p1;
    // Only P3_5IVA is reduced by the share; P3_4IVA is added whole. At 33 this is 50 x 67 / 100 +
    // 7 = 40.50.
    EXPECT_EQ(V("P3_8"), RoundAmount(2, C(50 * (100 - c.share) / 100)) + C(7)) << c.p1;
    EXPECT_EQ(V("P3_A"), V("P3_7_4IVADET") + V("P3_7") + V("P3_8"));
  }
}

TEST_F(RegimeInputsTest, TravelAgencyInputsComeFromTheParameterCodes) {
  // The codes are set before Collect, which matches the posted rows against them.
  TRecParacon& p = Company().MutableParacon();
  p.IVAINTCEE = "20";
  p.IVAFUORICEE = "N8";
  p.IVACORRMISTI = "10";
  p.IVAMISTICEE = "04";
  p.IVAMISTIFUORICEE = "";
  Post({.reg = "3", .causal = "CO", .lines = {{"20", 100, 20}}});
  Post({.reg = "2", .causal = "FV", .lines = {{"20", 50, 10}, {"10", 70, 7}}});
  Post({.lines = {{"20", 30, 6}, {"04", 10, 0.4}}});
  ASSERT_TRUE(Collect(3));
  // Sales count by taxable alone, takings and invoices together: 100 + 50.
  EXPECT_EQ(V("P1_1_1"), C(150));
  EXPECT_EQ(V("P1_2_1"), Currency());  // no row of that code
  EXPECT_EQ(V("P1_3_1"), C(70));
  // Purchases count with their VAT, unlike the sales: 30 + 6 = 36.
  EXPECT_EQ(V("P1_1_2"), C(36));
  EXPECT_EQ(V("P1_5"), C(10.4));
  EXPECT_EQ(V("P1_3_2"), C(10.4));
}

TEST_F(RegimeInputsTest, UsedGoodsSumTheMarginTableWithTheAdvanceLimit) {
  auto row = [&](int iddoc, const char* date, const char* month, double glob4, double forf) {
    Exec("INSERT INTO MOVIVAMARG (IDDOC, CODATT, DATREG, ANNOIVA, MESEIVA, GLOB4, FORF50ALIQ20, ANATOT) "
         "VALUES (?, '00001', ?, '2011', ?, ?, ?, 1)",
         {iddoc, date, month, glob4, forf});
  };
  // The two December rows lie on either side of the 20th, and the November row must stay out of
  // period 12 in both runs.
  row(1, "2011-12-05", "12", 100, 10);
  row(2, "2011-12-22", "12", 50, 5);
  row(3, "2011-11-05", "11", 1000, 0);
  ASSERT_TRUE(Collect(12));
  EXPECT_EQ(V("P2_10_4"), C(150));
  EXPECT_EQ(V("X6_50"), C(15));
  EXPECT_EQ(V("P2_1"), C(2));
  // The period code stays 12; the flag alone drops the row of the 22nd. The second collection
  // replaces the first, giving 100 and not 150 + 100.
  sheet_.DecemberAdvanceRun = true;
  ASSERT_TRUE(Collect(12));
  EXPECT_EQ(V("P2_10_4"), C(100));
  EXPECT_EQ(V("X6_50"), C(10));
}

TEST_F(RegimeInputsTest, AnnualAccumulatorsFillOnlyInTheAnnualSave) {
  Post({.reg = "2", .causal = "FV", .lines = {{"I1", 100, 0}, {"I0", 40, 0}}, .customer = "00002"});  // kind 6
  Post({.lines = {{"20", 200, 40}}, .supplier = "00002"});                                             // kind 5
  Post({.lines = {{"K0", 999, 0}}, .supplier = "00002"});  // kind 5 of article 40: left out
  Post({.lines = {{"20", 300, 60}}, .supplier = "00004"});  // kind 7
  Post({.reg = "2", .causal = "FV", .lines = {{"N8", 80, 0}}, .customer = "00004"});  // kind 8
  Post({.reg = "2", .causal = "FV", .lines = {{"20", 10, 2}}, .customer = "00003"});  // kind A
  Post({.lines = {{"20", 20, 4}}, .supplier = "00003"});                              // kind 9
  Post({.reg = "3", .causal = "CO", .lines = {{"10", 500, 50}}});
  ASSERT_TRUE(Collect(13));
  // The accumulators need both the annual period and the save mode: here the mode is missing, and
  // in the next run the period is.
  EXPECT_EQ(sheet_.Annual.AnnIntraPurchTaxable, Currency());
  sheet_.AnnualSaveMode = true;
  ASSERT_TRUE(Collect(3));
  EXPECT_EQ(sheet_.Annual.AnnIntraPurchTaxable, Currency());
  ASSERT_TRUE(Collect(13));
  const AnnualAccumulators& a = sheet_.Annual;
  EXPECT_EQ(a.AnnIntraSales41, C(100));
  EXPECT_EQ(a.AnnIntraSales40, C(40));
  EXPECT_EQ(a.AnnIntraPurchTaxable, C(200));
  EXPECT_EQ(a.AnnIntraPurchVat, C(40));
  EXPECT_EQ(a.AnnExtraPurchTaxable, C(300));
  EXPECT_EQ(a.AnnExtraPurchVat, C(60));
  EXPECT_EQ(a.AnnExtraSales, C(80));
  EXPECT_EQ(a.AnnSanMarinoSales, C(10));
  EXPECT_EQ(a.AnnSanMarinoPurch, C(20));
  EXPECT_EQ(a.AnnTakingsTaxable, C(500));
  EXPECT_EQ(a.AnnTakingsVat, C(50));
  // Accumulated, never cleared by the totals.
  ASSERT_TRUE(Collect(13));
  // The second annual collection adds another 80 to the first, so a caller that collects twice on
  // one sheet gets doubled figures.
  EXPECT_EQ(sheet_.Annual.AnnExtraSales, C(160));
}

// For ordinary-regime data at 4, 10 and 20 % the balance is the sales VAT
// and the self-invoices' VAT less the purchases' VAT.
TEST_F(RegimeInputsTest, TheBalanceOfOrdinaryDataIsSalesAndSelfInvoicesLessPurchases) {
  // A fixed seed makes the generator give the same sequence on every run.
  std::mt19937 random(7);
  const char* codes[] = {"04", "10", "20"};
  for (int i = 0; i < 40; ++i) {
    const QString code = codes[random() % 3];
    const double taxable = double(random() % 100000) / 100.0;
    // The product of taxable and percent is already in cents, and the cast drops the rest: 12.34
    // at 4 % is 49.36, so 0.49.
    const double vat = double(int(taxable * code.toDouble())) / 100.0;
    const int kind = int(random() % 4);
    // Days stop at 28 so that February dates are valid, and months at 3 so that each document
    // falls in the first quarter.
    const QDate date(2011, 1 + int(random() % 3), 1 + int(random() % 28));
    if (kind == 0) Post({.date = date, .lines = {{code, taxable, vat}}});
    if (kind == 1) Post({.reg = "2", .causal = "FV", .date = date, .lines = {{code, taxable, vat}}});
    if (kind == 2) Post({.reg = "3", .causal = "CO", .date = date, .lines = {{code, taxable, vat}}});
    if (kind == 3)
      Post({.reg = "2", .causal = "AF", .date = date, .lines = {{code, taxable, vat}}, .selfInvoiceKind = 3});
  }
  Company().MutableParacon().TIPOIVAFISC = 1;
  // Code 21 is the first quarter, which fits the quarterly setting just made.
  ASSERT_TRUE(Collect(21));
  ASSERT_TRUE(ComputeSettlementSections(Company(), sheet_, "2011", "00001"));
  auto sum = [&](const QString& where) {
    return C(Value("SELECT SUM(IVADET) FROM RIGIVA WHERE " + where).toDouble());
  };
  // Self-invoices are posted in register 2 as well, so the sales sum leaves them out to avoid
  // counting them twice.
  const Currency expected = sum("TIPOREG IN ('2','3') AND TIPOAUTOFT = 0") + sum("TIPOAUTOFT <> 0") -
                            sum("TIPOREG = '1'");
  // Debit less credit gives one signed balance, so the check works whichever side the random data
  // ends on.
  EXPECT_EQ(V("L5D") - V("L5C"), expected);
  EXPECT_TRUE(sheet_.Warnings.isEmpty());
}

}  // namespace
}  // namespace crv::test
