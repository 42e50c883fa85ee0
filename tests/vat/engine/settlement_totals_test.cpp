/*
 * Checks the final settlement arithmetic and the choice of the quarterly interest rate as plain
 * calculations, on local sheets and without a database. ComputeSettlementTotals adds up the debit
 * and credit cells, nets them, and carries the result forward or makes it payable with interest.
 * InterestRate decides from the year's options and the period code whether that interest is 1 or 0
 * per cent, the same kind of value the totals take as their second argument.
 */
#include <gtest/gtest.h>

#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/settlement_totals.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

// These tests do not derive from VatTotalsTest, so its static C is out of their reach.
Currency C(double v) { return Currency::FromDouble(v); }

// The limit itself is still carried: 25.82 goes to LIQ_DEBSUCC and nothing is due. One cent more
// is owed in full, with interest at 1 %: 25.83 gives 0.2583, rounded to 0.26, and 26.09 to pay.
TEST(SettlementTotalsTest, NetDebitUpToTheMinimumIsCarriedAndAboveItIsOwed) {
  struct Case {
    double totdeb, totcre, debprec, credimp, uticred;
    int interest;
    double debsucc, debper, inttrim, davers;
  } cases[] = {
      {25.82, 0, 0, 0, 0, 0, 25.82, 0, 0, 0},
      {25.83, 0, 0, 0, 0, 1, 0, 25.83, 0.26, 26.09},
      {1000, 0, 0, 0, 0, 1, 0, 1000, 10, 1010},
      {1000, 0, 0, 0, 0, 0, 0, 1000, 0, 1000},
      {800, 0, 200, 0, 0, 0, 0, 1000, 0, 1000},            // the carried debit adds to the period's
      {1000, 0, 0, 300, 680, 0, 20, 0, 0, 0},               // credits used bring the debit below the minimum
      {100, 0, 0, 300, 0, 1, 0, 0, 0, 0},                   // more used than owed gives no negative debit
  };
  for (const Case& c : cases) {
    PeriodTotalsSheet sheet;
    sheet.Set("LIQ_TOTDEB", C(c.totdeb));
    sheet.Set("LIQ_TOTCRE", C(c.totcre));
    sheet.Set("LIQ_DEBPREC", C(c.debprec));
    sheet.Set("LIQ_CREDIMP", C(c.credimp));
    sheet.Set("LIQ_UTICRED", C(c.uticred));
    ComputeSettlementTotals(sheet, c.interest);
    EXPECT_EQ(sheet.Value("LIQ_DEBSUCC"), C(c.debsucc)) << c.totdeb;
    EXPECT_EQ(sheet.Value("LIQ_DEBPER"), C(c.debper)) << c.totdeb;
    EXPECT_EQ(sheet.Value("LIQ_INTTRIM"), C(c.inttrim)) << c.totdeb;
    EXPECT_EQ(sheet.Value("LIQ_DAVERS"), C(c.davers)) << c.totdeb;
  }
}

// The credits are 60 + 20 + 50 = 130 and the debits 10 + 20 = 30, which leaves 100. A refund of 30
// reduces the credit carried to 70, and one of 120, above the credit, stops at zero instead of
// turning it into a debit.
TEST(SettlementTotalsTest, CreditIsCarriedNetOfTheRefundAsked) {
  struct Case {
    double crerimb, credito, cresucc;
  } cases[] = {{30, 100, 70}, {120, 100, 0}, {0, 100, 100}};
  for (const Case& c : cases) {
    PeriodTotalsSheet sheet;
    sheet.Set("LIQ_CREPREC", C(60));
    sheet.Set("ANN_TOTVERS", C(20));
    sheet.Set("LIQ_TOTCRE", C(50));
    sheet.Set("LIQ_COMPF24", C(10));
    sheet.Set("LIQ_TOTDEB", C(20));
    sheet.Set("LIQ_CRERIMB", C(c.crerimb));
    // Interest is switched on, yet LIQ_DAVERS must stay zero because there is no debit to charge
    // it on.
    ComputeSettlementTotals(sheet, 1);
    EXPECT_EQ(sheet.Value("LIQ_TPCRE"), C(130));
    EXPECT_EQ(sheet.Value("LIQ_TPDEB"), C(30));
    EXPECT_EQ(sheet.Value("LIQ_CREDITO"), C(c.credito));
    EXPECT_EQ(sheet.Value("LIQ_DEBITO"), C(0));
    EXPECT_EQ(sheet.Value("LIQ_CRESUCC"), C(c.cresucc)) << c.crerimb;
    EXPECT_EQ(sheet.Value("LIQ_DAVERS"), C(0));
  }
}

// Three cells of 5 on the debit side meet 7 + 8 on the credit side. No other split of these
// amounts balances at 15, so a cell added to the wrong side would show.
TEST(SettlementTotalsTest, EqualTotalsGiveNeitherCreditNorDebit) {
  PeriodTotalsSheet sheet;
  sheet.Set("ANN_CRERIMB", C(5));
  sheet.Set("LIQ_COMPTRIMF24", C(5));
  sheet.Set("ANN_INTTRIM", C(5));
  sheet.Set("ANN_CREDIMP", C(7));
  sheet.Set("LIQ_REVRIMB", C(8));
  ComputeSettlementTotals(sheet, 1);
  EXPECT_EQ(sheet.Value("LIQ_TPDEB"), C(15));
  EXPECT_EQ(sheet.Value("LIQ_TPCRE"), C(15));
  EXPECT_EQ(sheet.Value("LIQ_CREDITO"), C(0));
  EXPECT_EQ(sheet.Value("LIQ_DEBITO"), C(0));
  EXPECT_EQ(sheet.Value("LIQ_CRESUCC"), C(0));
}

// With option -1 the rate follows the year: none for a monthly one, 1 for quarters 21 and 25, and
// for 24 only when the fourth quarter is separate and this is not the December advance run. Code
// 26 gets none. Option 1 leaves interest on 24 alone, again only with a separate fourth quarter,
// and option 0 removes it altogether.
TEST(SettlementTotalsTest, QuarterlyInterestFollowsTheOptionAndTheFourthQuarter) {
  struct Case {
    bool quarterly, separateQ4, advanceRun;
    int option, code, rate;
  } cases[] = {
      {false, false, false, -1, 3, 0},  {false, false, false, -1, 13, 0}, {true, false, false, -1, 21, 1},
      {true, false, false, -1, 25, 1},  {true, false, false, -1, 24, 0},  {true, true, false, -1, 24, 1},
      {true, true, true, -1, 24, 0},    {true, true, false, -1, 26, 0},   {true, true, false, 1, 21, 0},
      {true, true, false, 1, 23, 0},    {true, true, false, 1, 25, 0},    {true, true, false, 1, 24, 1},
      {true, false, false, 1, 24, 0},   {true, true, false, 0, 22, 0},    {true, true, false, 0, 24, 0},
  };
  for (const Case& c : cases) {
    InterestInputs in;
    in.quarterlyYear = c.quarterly;
    in.separateFourthQuarter = c.separateQ4;
    in.decemberAdvanceRun = c.advanceRun;
    in.option = c.option;
    EXPECT_EQ(InterestRate(in, c.code), c.rate)
        << c.quarterly << c.separateQ4 << c.advanceRun << " option " << c.option << " code " << c.code;
  }
}

}  // namespace
}  // namespace crv::test
