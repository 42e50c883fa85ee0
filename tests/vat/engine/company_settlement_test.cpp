/*
 * Checks how the VAT of the single activities becomes the company's settlement for a period.
 * StoreActivities writes a row per activity to IVA_LIQUIDAZIONE, Settle runs
 * ComputeCompanySettlement, and Stored reads the result from the row whose CODATT is '*'. A period
 * takes its carried credit or debit from the company row of the period before, so periods have to
 * be settled in order. Code 13 is the annual settlement, 14 the December advance, and 21 to 25 are
 * used for quarterly payers.
 */
#include <gtest/gtest.h>

#include "vat/engine/company_settlement.h"
#include "vat/engine/settlement_store.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

class CompanySettlementTest : public VatTotalsTest {
 protected:
  // Stores the VAT of two activities for a period, as their runs leave it.
  void StoreActivities(int code, double deb1, double cre1, double deb2, double cre2) {
    const double amounts[2][2] = {{deb1, cre1}, {deb2, cre2}};
    const char* codes[2] = {"00001", "00002"};
    for (int i = 0; i < 2; ++i) {
      // The sheet is shared by the runs; without clearing it the second activity could be stored
      // with figures left by the first.
      sheet_.Clear();
      sheet_.Set("L5D", C(amounts[i][0]));
      sheet_.Set("L5C", C(amounts[i][1]));
      ASSERT_TRUE(StoreSettlementRow(Company(), sheet_, "2011", codes[i], code, DefinitiveMark::Keep));
    }
  }
  // The two codes differ only for the December advance, computed as 12 and stored as 14; 0 for the
  // second means the same code.
  Outcome Settle(int computed, int stored = 0, bool advanceRun = false) {
    sheet_.Clear();
    CompanySettlementPeriod p;
    p.year = "2011";
    p.computedCode = computed;
    p.storedCode = stored ? stored : computed;
    p.decemberAdvanceRun = advanceRun;
    return ComputeCompanySettlement(Company(), sheet_, p);
  }
  double Stored(const char* column, int code) {
    return Value(QString("SELECT %1 FROM IVA_LIQUIDAZIONE WHERE ANNO='2011' AND CODATT='*' AND PERIODO=?")
                     .arg(column),
                 {code})
        .toDouble();
  }
};

TEST_F(CompanySettlementTest, CreditAndSmallDebitAreCarriedFromPeriodToPeriod) {
  struct Period {
    int code;
    double deb1, cre1, deb2, cre2;
    // totdeb and totcre hold the net of both activities, on one side alone: 100 debit against 300
    // credit gives 0 and 200. A debit up to 25.82 goes to debsucc instead of davers and joins the
    // next period, as in 400 + 20 = 420.
    double totdeb, totcre, crecprec, debprec, cresucc, debsucc, davers;
  } periods[] = {
      {1, 100, 0, 0, 300, 0, 200, 0, 0, 200, 0, 0},        // a credit of the month
      {2, 150, 0, 30, 0, 180, 0, 200, 0, 20, 0, 0},        // used against the next debit
      {3, 40, 0, 0, 0, 40, 0, 20, 0, 0, 20, 0},            // 20 left: below the minimum, carried
      {4, 500, 100, 0, 0, 400, 0, 0, 20, 0, 0, 420},       // paid with the carried debit
      {5, 25.82, 0, 0, 0, 25.82, 0, 0, 0, 0, 25.82, 0},    // the minimum itself is carried
  };
  for (const Period& p : periods) {
    StoreActivities(p.code, p.deb1, p.cre1, p.deb2, p.cre2);
    ASSERT_TRUE(Settle(p.code));
    EXPECT_EQ(Stored("LIQ_TOTDEB", p.code), p.totdeb) << p.code;
    EXPECT_EQ(Stored("LIQ_TOTCRE", p.code), p.totcre) << p.code;
    EXPECT_EQ(Stored("LIQ_CREPREC", p.code), p.crecprec) << p.code;
    EXPECT_EQ(Stored("LIQ_DEBPREC", p.code), p.debprec) << p.code;
    EXPECT_EQ(Stored("LIQ_CRESUCC", p.code), p.cresucc) << p.code;
    EXPECT_EQ(Stored("LIQ_DEBSUCC", p.code), p.debsucc) << p.code;
    EXPECT_EQ(Stored("LIQ_DAVERS", p.code), p.davers) << p.code;
    EXPECT_EQ(Stored("LIQ_INTTRIM", p.code), 0) << p.code;  // monthly payers pay no interest
    if (p.code > 1) {
      EXPECT_EQ(Stored("LIQ_CREPREC", p.code), Stored("LIQ_CRESUCC", p.code - 1)) << p.code;
      EXPECT_EQ(Stored("LIQ_DEBPREC", p.code), Stored("LIQ_DEBSUCC", p.code - 1)) << p.code;
    }
  }
}

TEST_F(CompanySettlementTest, FirstPeriodKeepsTheTypedCreditAndOperatorInputsSurvive) {
  Exec("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, LIQ_CREPREC, LIQ_CRERIMB, LIQ_UTICRED) "
       "VALUES ('2011', '*', 1, 500, 100, 0)");
  StoreActivities(1, 50, 0, 0, 0);
  ASSERT_TRUE(Settle(1));
  // The carried credit can be typed in the first period, where no earlier row supplies it; the
  // second takes it from the previous row and locks it. Here 500 - 50 = 450, and the refund of 100
  // leaves 350 to carry.
  EXPECT_TRUE(sheet_.IsEditable("LIQ_CREPREC"));
  EXPECT_EQ(Stored("LIQ_CREPREC", 1), 500);
  EXPECT_EQ(Stored("LIQ_CREDITO", 1), 450);
  EXPECT_EQ(Stored("LIQ_CRESUCC", 1), 350);  // less the refund asked
  StoreActivities(2, 10, 0, 0, 0);
  ASSERT_TRUE(Settle(2));
  EXPECT_FALSE(sheet_.IsEditable("LIQ_CREPREC"));
  EXPECT_EQ(Stored("LIQ_CREPREC", 2), 350);
}

TEST_F(CompanySettlementTest, AnnualTakesTheInitialCreditThePaymentsAndTheYearsInputs) {
  Exec("INSERT INTO IVA_PARAMETRI (ANNO, CREDIVA) VALUES ('2011', 1000)");
  Exec("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, OKPER, LIQ_COMPF24, LIQ_UTIF24, LIQ_CRERIMB, "
       "LIQ_CRESUCC) VALUES ('2011', '*', 3, 'X', 40, 60, 25, 777), ('2011', '*', 12, 'X', 10, 0, 5, 777), "
       "('2011', '*', 14, 'X', 1000, 1000, 1000, 0)");  // the advance row is outside the months
  // The payments that count are 300 + 104 + 88 = 492. Left out are 0004, which is for period 13
  // itself, 0005 with TIPOVERS 4 and 0006 of 2010.
  Exec("INSERT INTO VERSTRIB (COD, ANNO, TIPOVERS, PERIODO, INTERESSI, TOTVERS, METCALCACC) VALUES "
       "('0001', '2011', 1, 3, 0, 300, 0), ('0002', '2011', 2, 5, 4, 104, 0), ('0003', '2011', 1, 14, 0, 88, 2), "
       "('0004', '2011', 1, 13, 0, 5000, 0), ('0005', '2011', 4, 6, 0, 9000, 0), "
       "('0006', '2010', 1, 3, 0, 9000, 0)");
  StoreActivities(13, 3000, 0, 0, 0);
  ASSERT_TRUE(Settle(13));
  EXPECT_EQ(Stored("LIQ_CREPREC", 13), 1000);  // not December's 777
  EXPECT_EQ(Stored("LIQ_COMPF24", 13), 110);   // credit used in F24, both kinds
  EXPECT_EQ(Stored("ANN_CRERIMB", 13), 30);
  EXPECT_EQ(Stored("ANN_TOTVERS", 13), 492);   // every VAT payment but the annual one
  EXPECT_EQ(Stored("ANN_INTTRIM", 13), 4);
  // The debit side adds the refunds 25 + 5, the credit used 40 + 60 + 10, the interest 4 and the
  // year's debit 3000. The credit side is 1000 of initial credit plus 492 of payments.
  EXPECT_EQ(Stored("LIQ_TPDEB", 13), 30 + 110 + 4 + 3000);
  EXPECT_EQ(Stored("LIQ_TPCRE", 13), 1492);
  EXPECT_EQ(Stored("LIQ_UTIF24", 13), 0);
  EXPECT_EQ(Value("SELECT OKANN FROM IVA_LIQUIDAZIONE WHERE CODATT='*' AND PERIODO=13").toString(), "X");
  EXPECT_EQ(V("ACC_TOTVERS"), C(88));
}

TEST_F(CompanySettlementTest, DecemberShowsTheAdvancePaidAndTheAdvanceItselfDoesNot) {
  Exec("INSERT INTO VERSTRIB (COD, ANNO, TIPOVERS, PERIODO, INTERESSI, TOTVERS, METCALCACC) VALUES "
       "('0001', '2011', 1, 14, 2, 88, 2), ('0002', '2011', 1, 11, 0, 500, 0)");
  Exec("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, LIQ_CREDIMP) VALUES ('2011', '*', 12, 7)");
  StoreActivities(14, 200, 0, 0, 0);
  // The advance takes its VAT from the rows stored under 14 but its typed inputs from December's
  // row, so 200 - 7 = 193. The later December run counts the advance as paid, 300 + 2 - 88 - 7 =
  // 207, and leaves out the 500 paid for period 11.
  ASSERT_TRUE(Settle(12, 14, true));
  EXPECT_EQ(Stored("ANN_TOTVERS", 14), 0);
  EXPECT_EQ(Stored("LIQ_TOTDEB", 14), 200);
  EXPECT_EQ(Stored("LIQ_CREDIMP", 14), 7);  // December's inputs
  EXPECT_EQ(Stored("LIQ_DAVERS", 14), 193);
  StoreActivities(12, 300, 0, 0, 0);
  ASSERT_TRUE(Settle(12));
  EXPECT_EQ(Stored("ANN_TOTVERS", 12), 88);
  EXPECT_EQ(Stored("ANN_INTTRIM", 12), 2);
  EXPECT_EQ(Stored("LIQ_DAVERS", 12), 300 + 2 - 88 - 7);
}

TEST_F(CompanySettlementTest, QuarterlyPayersAddOnePercentByTheirOption) {
  // One percent of 1000 is 10. With periodicity 1, option -1 adds it and option 1 does not;
  // periodicity 2 adds it even with option 1, and periodicity 0 adds nothing even with option -1.
  struct Case {
    int periodicity, option, code;
    double inttrim, davers;
  } cases[] = {{1, -1, 21, 10, 1010}, {1, -1, 25, 10, 1010}, {1, 1, 22, 0, 1000},
               {2, 1, 24, 10, 1010},  {1, 1, 24, 0, 1000},   {0, -1, 3, 0, 1000}};
  for (const Case& c : cases) {
    TRecParacon& paracon = Company().MutableParacon();
    paracon.TIPOIVAFISC = paracon.TIPOIVASUCC = c.periodicity;
    paracon.OKINTFISC = paracon.OKINTSUCC = c.option;
    StoreActivities(c.code, 1000, 0, 0, 0);
    ASSERT_TRUE(Settle(c.code));
    EXPECT_EQ(Stored("LIQ_DEBPER", c.code), 1000) << c.code;
    EXPECT_EQ(Stored("LIQ_INTTRIM", c.code), c.inttrim) << c.periodicity << "/" << c.option << "/" << c.code;
    EXPECT_EQ(Stored("LIQ_DAVERS", c.code), c.davers) << c.periodicity << "/" << c.option << "/" << c.code;
    // Removing the rows keeps a debit or credit of one case from being carried into the next.
    Exec("DELETE FROM IVA_LIQUIDAZIONE");
  }
}

}  // namespace
}  // namespace crv::test
