/*
 * Posts documents into the fixture's database, collects a period into sheet_ and checks the
 * resulting grids and named amounts. Post returns the register kind the document was given;
 * Collect then fills the purchase, sales, takings, ventilation and detail grids together with the
 * values read through V. Successive Collect calls in one test share the sheet, so results of an
 * earlier period must not linger in it. Documents posted without a date fall in March 2011, which
 * is why period 3 is collected so often.
 */
#include <gtest/gtest.h>

#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

using RowList = std::vector<std::pair<QString, QString>>;
// Short name for the code of the totals row, which the expected row lists pair with the kind T.
const QString T = kTotalsCode;

TEST(PeriodMonthsTest, EveryPeriodCodeCoversItsMonths) {
  // Codes 1 to 12 are months and 21 to 24 quarters, while 13 and 25 both cover the whole year and
  // count as annual.
  struct Case {
    int period;
    const char *from, *to;
    bool annual;
  } cases[] = {{1, "01", "01", false}, {9, "09", "09", false}, {12, "12", "12", false}, {13, "01", "12", true},
               {21, "01", "03", false}, {22, "04", "06", false}, {23, "07", "09", false},
               {24, "10", "12", false}, {25, "01", "12", true}};
  for (const Case& c : cases) {
    PeriodMonths m;
    ASSERT_TRUE(MonthsOfPeriod(c.period, &m)) << c.period;
    EXPECT_EQ(m.from, c.from) << c.period;
    EXPECT_EQ(m.to, c.to) << c.period;
    EXPECT_EQ(m.annual, c.annual) << c.period;
  }
  PeriodMonths m;
  // These lie just outside the valid ranges or in the gap between 13 and 21.
  for (int bad : {0, 14, 20, 26}) EXPECT_FALSE(MonthsOfPeriod(bad, &m)) << bad;
}

TEST_F(VatTotalsTest, AnEmptyPeriodLeavesTheTotalsRowsAloneAndEveryFieldZero) {
  // Rows that must count nowhere: all four amounts zero, and lists only.
  Post({.lines = {{"20", 0, 0}}});
  Post({.lines = {{"20", 100, 20}}, .listsOnly = true});
  sheet_.Set("IVAFATACQ", C(5));  // left from an earlier call
  ASSERT_TRUE(Collect(3));
  for (TMemDataSet* g : {&sheet_.ACQ, &sheet_.VEN, &sheet_.COR, &sheet_.CORVEN}) {
    EXPECT_EQ(Rows(*g), (RowList{{T, "T"}}));
    // The grids do not share the same columns, so a missing one is skipped rather than reported.
    for (const char* f : {"TOTALE", "IMPDET", "IVADET"})
      if (g->FindField(f)) {
        EXPECT_EQ(TotalsOf(*g, f), Currency()) << f;
      }
  }
  EXPECT_EQ(sheet_.INFO.RecordCount(), 0);
  // Without agricultural purchases the members' share is the whole.
  EXPECT_EQ(V("P3_6"), C(100));
  for (const QString& name : sheet_.Names()) {
    if (name == "P3_6") continue;
    EXPECT_EQ(sheet_.Value(name), Currency()) << name.toStdString();
  }
  EXPECT_FALSE(sheet_.HasPurchaseRows || sheet_.HasSalesRows || sheet_.HasTakingsRows ||
               sheet_.HasVentilationRows || sheet_.HasDetailRows);
  EXPECT_FALSE(sheet_.Incomplete);
}

TEST_F(VatTotalsTest, PurchasesOfEveryKindSumByCodeAndTheTotalsRowEqualsTheSqlSum) {
  // The register kind follows the supplier here; the four kinds returned are the ones the SQL sum
  // below selects.
  EXPECT_EQ(Post({.lines = {{"20", 1000, 200}, {"10", 300.5, 30.05}}}), "1");
  EXPECT_EQ(Post({.lines = {{"20", 333.33, 66.67, 50}}, .supplier = "00002"}), "5");  // EU
  EXPECT_EQ(Post({.lines = {{"10", 10, 1}}, .supplier = "00004"}), "7");                   // non-EU
  EXPECT_EQ(Post({.lines = {{"N8", 50, 0}}, .supplier = "00003"}), "9");                   // San Marino
  Post({.date = QDate(2011, 4, 1), .lines = {{"20", 999, 199.8}}});                        // another month
  ASSERT_TRUE(Collect(3));
  EXPECT_EQ(Rows(sheet_.ACQ), (RowList{{"10", ""}, {"20", ""}, {"N8", ""}, {T, "T"}}));
  // Half of the 333.33 is deductible: 166.67 goes to IMPDET and the remaining 166.66 to IMPIND, so
  // the two still add up to the document. With the first purchase IMPDET is 1000 + 166.67.
  EXPECT_EQ(At(sheet_.ACQ, "20", "IMPDET"), C(1166.67));
  EXPECT_EQ(At(sheet_.ACQ, "20", "IMPIND"), C(166.66));
  // TOTALE takes the full gross amount, whatever part of it is deductible.
  EXPECT_EQ(At(sheet_.ACQ, "20", "TOTALE"), C(1000 + 200 + 333.33 + 66.67));
  EXPECT_EQ(TextAt(sheet_.ACQ, "10", "DESIVA"), "IVA 10%");
  // Reads the current record, so it relies on the lookup before it having left the grid on code
  // 10.
  EXPECT_DOUBLE_EQ(sheet_.ACQ.FieldByName("PERCIVA")->AsFloat(), 10);
  for (const char* f : {"IMPDET", "IVADET", "IMPIND", "IVAIND"}) {
    const Currency sql = C(Value(QString("SELECT SUM(%1) FROM RIGIVA WHERE MESE = '03' AND TIPOREG IN "
                                         "('1','5','7','9')").arg(f)).toDouble());
    EXPECT_EQ(TotalsOf(sheet_.ACQ, f), sql) << f;
  }
  EXPECT_EQ(V("IVAFATACQ"), TotalsOf(sheet_.ACQ, "IVADET"));
  EXPECT_TRUE(sheet_.HasPurchaseRows);
}

TEST_F(VatTotalsTest, SuspendedAndDeferredPurchasesFillTheirColumnsAfterTheTotals) {
  Post({.lines = {{"20", 100, 20}}});
  EXPECT_EQ(Post({.causal = "SO", .lines = {{"20", 50, 10}, {"10", 40, 4}}}), "D");
  // A deferred purchase shows twice, in the suspended columns and again in the deferred ones: code
  // 10 has 40 + 30 = 70 in IMPSOSP and 30 in IMPDIFF.
  Post({.causal = "SD", .lines = {{"10", 30, 3}}});
  ASSERT_TRUE(Collect(3));
  // Code 10 has no ordinary purchase: its row comes after the totals row.
  EXPECT_EQ(Rows(sheet_.ACQ), (RowList{{"20", ""}, {T, "T"}, {"10", ""}}));
  EXPECT_EQ(At(sheet_.ACQ, "20", "IVASOSP"), C(10));
  EXPECT_EQ(At(sheet_.ACQ, "10", "IMPSOSP"), C(70));
  EXPECT_EQ(At(sheet_.ACQ, "10", "IVASOSP"), C(7));
  EXPECT_EQ(At(sheet_.ACQ, "10", "IMPDIFF"), C(30));
  EXPECT_EQ(At(sheet_.ACQ, "10", "IMPDET"), Currency());
  EXPECT_EQ(TextAt(sheet_.ACQ, "10", "DESIVA"), "IVA 10%");
  EXPECT_EQ(TotalsOf(sheet_.ACQ, "IMPDET"), C(100));
  // Taxable 50 + 40 + 30 and VAT 10 + 4 + 3: the deferred purchase is included here and stands
  // alone in the values ending in DL185.
  EXPECT_EQ(V("ACQ_IMPFATSOSP"), C(120));
  EXPECT_EQ(V("ACQ_IVAFATSOSP"), C(17));
  EXPECT_EQ(V("ACQ_IMPFATSOSP_DL185"), C(30));
  EXPECT_EQ(V("ACQ_IVAFATSOSP_DL185"), C(3));
  // The suspended 17 stays out, leaving the VAT of the ordinary purchase.
  EXPECT_EQ(V("IVAFATACQ"), C(20));
}

TEST_F(VatTotalsTest, PaymentsOfSuspendedPurchasesShowApartFromTheInvoiceVat) {
  Post({.lines = {{"20", 1000, 200}}});
  Post({.lines = {{"20", 100, 20}}, .ivasosp = 3});                    // this year's invoice
  Post({.lines = {{"10", 50, 5}}, .ivasosp = 3, .sospprec = "X"});     // an earlier year's invoice
  Post({.causal = "PD", .lines = {{"04", 25, 1}}, .ivasosp = 3});      // under deferred VAT
  Post({.lines = {{"20", 70, 14}}, .supplier = "00003", .ivasosp = 3});  // San Marino: not among them
  ASSERT_TRUE(Collect(3));
  // 200 + 20 + 5 + 1 + 14: the payments enter the grid like ordinary purchases.
  EXPECT_EQ(TotalsOf(sheet_.ACQ, "IVADET"), C(240));
  // Taxable 100 + 50 + 25 and VAT 20 + 5 + 1.
  EXPECT_EQ(V("ACQ_IMPINCSOSP"), C(175));
  EXPECT_EQ(V("ACQ_IVAINCSOSP"), C(26));
  // The earlier year's invoice drops out of the COR values, leaving 100 + 25 and 20 + 1.
  EXPECT_EQ(V("ACQ_IMPINCSOSP_COR"), C(125));
  EXPECT_EQ(V("ACQ_IVAINCSOSP_COR"), C(21));
  EXPECT_EQ(V("ACQ_IMPINCSOSP_DL185"), C(25));
  EXPECT_EQ(V("ACQ_IVAINCSOSP_DL185"), C(1));
  EXPECT_EQ(V("ACQ_IMPINCSOSP_COR_DL185"), C(25));
  EXPECT_EQ(V("ACQ_IVAINCSOSP_COR_DL185"), C(1));
  // The 26 shown apart is taken out of the grid's 240, giving 214; San Marino's 14 remains in it.
  EXPECT_EQ(V("IVAFATACQ"), C(240 - 26));
}

TEST_F(VatTotalsTest, SalesCollectionsAndSuspendedSalesMirrorThePurchases) {
  EXPECT_EQ(Post({.reg = "2", .causal = "FV", .lines = {{"20", 1000, 200}}}), "2");
  EXPECT_EQ(Post({.reg = "2", .causal = "FV", .lines = {{"N8", 400, 0}}, .customer = "00002"}), "6");
  EXPECT_EQ(Post({.reg = "2", .causal = "FV", .lines = {{"N8", 300, 0}}, .customer = "00004"}), "8");
  EXPECT_EQ(Post({.reg = "2", .causal = "FV", .lines = {{"20", 10, 2}}, .customer = "00003"}), "A");
  // The causal, not the customer, moves this sale to kind 4, which stays out of the totals.
  EXPECT_EQ(Post({.reg = "2", .causal = "VS", .lines = {{"04", 100, 4}}}), "4");
  Post({.reg = "2", .causal = "VD", .lines = {{"20", 50, 10}}});
  Post({.reg = "2", .causal = "FV", .lines = {{"20", 60, 12}}, .ivasosp = 3, .sospprec = "X"});
  Post({.reg = "2", .causal = "FV", .lines = {{"10", 20, 2}}, .ivasosp = 3});
  ASSERT_TRUE(Collect(3));
  // Code 04 has just a suspended sale, so its row follows the totals row, as with purchases.
  EXPECT_EQ(Rows(sheet_.VEN), (RowList{{"10", ""}, {"20", ""}, {"N8", ""}, {T, "T"}, {"04", ""}}));
  // 1000 + 10 + 60: the collected sale counts here, the deferred 50 does not.
  EXPECT_EQ(At(sheet_.VEN, "20", "IMPDET"), C(1070));
  EXPECT_EQ(At(sheet_.VEN, "20", "TOTALE"), C(1070 + 214));
  EXPECT_EQ(At(sheet_.VEN, "20", "IMPSOSP"), C(50));
  EXPECT_EQ(At(sheet_.VEN, "20", "IMPDIFF"), C(50));
  EXPECT_EQ(At(sheet_.VEN, "04", "IVASOSP"), C(4));
  // The SQL needs no month filter because the sales of this test share the default date.
  for (const char* f : {"IMPDET", "IVADET"}) {
    const Currency sql = C(Value(QString("SELECT SUM(%1) FROM RIGIVA WHERE TIPOREG IN ('2','6','8','A')").arg(f))
                               .toDouble());
    EXPECT_EQ(TotalsOf(sheet_.VEN, f), sql) << f;
  }
  EXPECT_EQ(V("IMPFATSOSP"), C(150));
  EXPECT_EQ(V("IVAFATSOSP"), C(14));
  EXPECT_EQ(V("IMPFATSOSP_DL185"), C(50));
  EXPECT_EQ(V("IVAFATSOSP_DL185"), C(10));
  // Collections of 60 + 20; the 60 from an earlier year is missing from the COR values, which
  // leaves 20.
  EXPECT_EQ(V("IMPINCSOSP"), C(80));
  EXPECT_EQ(V("IVAINCSOSP"), C(14));
  EXPECT_EQ(V("IMPINCSOSP_COR"), C(20));
  EXPECT_EQ(V("IVAINCSOSP_COR"), C(2));
  // The grid holds 216 of VAT; the collected 12 + 2 is taken out, so 202 remains.
  EXPECT_EQ(V("IVAFATVEN"), C(216 - 14));
  EXPECT_TRUE(sheet_.HasSalesRows);
}

TEST_F(VatTotalsTest, TheDecemberAdvanceTakesRowsRegisteredUpTo20December) {
  Post({.date = QDate(2011, 12, 20), .lines = {{"20", 100, 20}}});
  Post({.date = QDate(2011, 12, 21), .lines = {{"20", 1000, 200}}});
  // With the advance on, month 12 and quarter 24 drop the 200 registered on the 21st and keep 20.
  // The annual period 13 ignores the switch and keeps 220.
  struct Case {
    int period;
    bool advance;
    double vat;
  } cases[] = {{12, false, 220}, {12, true, 20}, {24, true, 20}, {24, false, 220}, {13, true, 220}};
  Company().MutableParacon().TIPOIVAFISC = 0;
  for (const Case& c : cases) {
    // Has to be set before Collect, which takes it from the sheet.
    sheet_.DecemberAdvanceRun = c.advance;
    ASSERT_TRUE(Collect(c.period));
    EXPECT_EQ(V("IVAFATACQ"), C(c.vat)) << c.period << " " << c.advance;
  }
}

TEST_F(VatTotalsTest, QuartersTakeTheirThreeMonths) {
  // March and July lie just outside the second quarter: April and June give 400 + 600 = 1000, and
  // the whole year adds 300 and 700.
  for (int month : {3, 4, 6, 7}) Post({.date = QDate(2011, month, 5), .lines = {{"20", 100.0 * month, 0}}});
  ASSERT_TRUE(Collect(22));
  EXPECT_EQ(TotalsOf(sheet_.ACQ, "IMPDET"), C(1000));
  ASSERT_TRUE(Collect(25));
  EXPECT_EQ(TotalsOf(sheet_.ACQ, "IMPDET"), C(2000));
}

TEST_F(VatTotalsTest, OnlyTheActivityAskedCounts) {
  Post({.lines = {{"20", 100, 20}}});
  Post({.lines = {{"20", 500, 100}}, .activity = "00002"});
  // The first document belongs to another activity; counting both would give 120.
  ASSERT_TRUE(Collect(3, "00002"));
  EXPECT_EQ(V("IVAFATACQ"), C(100));
}

TEST_F(VatTotalsTest, TakingsByRateAndThoseToVentilate) {
  // Code 0 marks takings without a rate, which go to the ventilation grid instead of COR: COR
  // totals 220 + 120 = 340, without the 1220.
  Post({.reg = "3", .causal = "CO", .lines = {{"10", 200, 20}, {"20", 100, 20}, {"0", 1220, 0}}});
  // The S makes this purchase a base for the ventilation.
  Post({.lines = {{"20", 100, 20, 100, "S"}}});
  ASSERT_TRUE(Collect(3));
  EXPECT_EQ(Rows(sheet_.COR), (RowList{{"10", ""}, {"20", ""}, {T, "T"}}));
  EXPECT_EQ(At(sheet_.COR, "10", "TOTALE"), C(220));
  EXPECT_EQ(TotalsOf(sheet_.COR, "TOTALE"), C(340));
  EXPECT_EQ(V("IVACOR"), C(40));
  EXPECT_TRUE(sheet_.HasTakingsRows);
  // One purchase code: the whole 1,220.00 at 20 %.
  EXPECT_EQ(Rows(sheet_.CORVEN), (RowList{{"20", ""}, {T, "T"}}));
  EXPECT_EQ(At(sheet_.CORVEN, "20", "TOTCOR"), C(1220));
  // The takings include VAT, so it is taken out of them: 1220 / 1.2 = 1016.67, which leaves
  // 203.33.
  EXPECT_EQ(At(sheet_.CORVEN, "20", "IMPCOR"), C(1016.67));
  EXPECT_EQ(V("IVACORVENT"), C(203.33));
  EXPECT_FALSE(sheet_.Incomplete);
}

TEST_F(VatTotalsTest, TheVentilationSplitsTheTakingsByPurchaseShares) {
  // Gross purchases 1,000.00 at A (20 %) and 2,000.00 at B (10 %) in
  // January and March, takings of 1,000.00 to ventilate in March.
  Post({.date = QDate(2011, 1, 10), .lines = {{"A", 833.33, 166.67, 100, "S"}}});
  Post({.date = QDate(2011, 3, 10), .lines = {{"B", 1818.18, 181.82, 100, "S"}}});
  Post({.date = QDate(2011, 3, 10), .lines = {{"20", 5000, 1000}}});  // not for the ventilation
  Post({.reg = "3", .causal = "CO", .date = QDate(2011, 3, 31), .lines = {{"0", 1000, 0}}});
  ASSERT_TRUE(Collect(3));
  struct Row {
    const char* code;
    // Shares are rounded to two decimals before they are applied: 1000 of 3000 gives 33.33, so A
    // takes 333.30 of the takings, not 333.33. Divided by 1.2 that is 277.75, with 55.55 of VAT.
    double totacq, coeff, totcor, impcor, ivacor;
  } expected[] = {{"A", 1000, 33.33, 333.30, 277.75, 55.55}, {"B", 2000, 66.67, 666.70, 606.09, 60.61}};
  for (const Row& e : expected) {
    EXPECT_EQ(At(sheet_.CORVEN, e.code, "TOTACQ"), C(e.totacq)) << e.code;
    // Puts the grid on the row, because COEFF is read from the current record.
    sheet_.CORVEN.Locate("CODIVA", e.code);
    EXPECT_DOUBLE_EQ(sheet_.CORVEN.FieldByName("COEFF")->AsFloat(), e.coeff) << e.code;
    EXPECT_EQ(At(sheet_.CORVEN, e.code, "TOTCOR"), C(e.totcor)) << e.code;
    EXPECT_EQ(At(sheet_.CORVEN, e.code, "IMPCOR"), C(e.impcor)) << e.code;
    EXPECT_EQ(At(sheet_.CORVEN, e.code, "IVACOR"), C(e.ivacor)) << e.code;
  }
  EXPECT_EQ(TotalsOf(sheet_.CORVEN, "TOTCOR"), C(1000));
  EXPECT_EQ(TotalsOf(sheet_.CORVEN, "TOTACQ"), C(3000));
  EXPECT_EQ(V("IVACORVENT"), C(116.16));
  EXPECT_TRUE(sheet_.HasVentilationRows);
  // February: the January purchases alone.
  ASSERT_TRUE(Collect(2));
  // Purchases build up from January to the end of the period collected, so B, bought in March, has
  // no share yet. A is listed although February has no takings.
  EXPECT_EQ(Rows(sheet_.CORVEN), (RowList{{"A", ""}, {T, "T"}}));
}

TEST_F(VatTotalsTest, WithoutFlaggedPurchasesTheOperatorsTableIsUsed) {
  // N8 and the row of 2010 must take no share: A and B alone split the takings one third to two
  // thirds, hence the same 116.16 as in the test above.
  Exec("INSERT INTO PARAVENT (ANNO, NRIG, CODIVA, TOTACQ) VALUES ('2011', 1, 'A', 1000), ('2011', 2, 'B', 2000), "
       "('2011', 3, 'N8', 500), ('2010', 1, '20', 9999)");
  Post({.reg = "3", .causal = "CO", .lines = {{"0", 1000, 0}}});
  ASSERT_TRUE(Collect(3));
  EXPECT_EQ(Rows(sheet_.CORVEN), (RowList{{"A", ""}, {"B", ""}, {T, "T"}}));
  EXPECT_EQ(V("IVACORVENT"), C(116.16));
}

TEST_F(VatTotalsTest, FlaggedPurchasesOfOtherKindsKeepTheTableUnread) {
  Exec("INSERT INTO PARAVENT (ANNO, NRIG, CODIVA, TOTACQ) VALUES ('2011', 1, 'A', 1000)");
  // One flagged purchase is enough to keep PARAVENT unread, even though N8 gives no share to split
  // by.
  Post({.lines = {{"N8", 100, 0, 100, "S"}}});
  Post({.reg = "3", .causal = "CO", .lines = {{"0", 1000, 0}}});
  ASSERT_TRUE(Collect(3));
  EXPECT_EQ(Rows(sheet_.CORVEN), (RowList{{T, "T"}}));
  // The unsplit takings still appear in the totals row, but no VAT is derived from them.
  EXPECT_EQ(TotalsOf(sheet_.CORVEN, "TOTCOR"), C(1000));
  EXPECT_EQ(V("IVACORVENT"), Currency());
  // Takings that cannot be split mark the result incomplete, with the
  // message once.
  EXPECT_TRUE(sheet_.Incomplete);
  EXPECT_EQ(sheet_.Messages, QStringList{"Da parametri iva compilare prospetto acquisti x ventilazione"});
  ASSERT_TRUE(Collect(4));
  // April has no takings to split, and the new call clears the mark left by March.
  EXPECT_FALSE(sheet_.Incomplete);
}

TEST_F(VatTotalsTest, TheDetailGroupsEveryKindUnderItsCaption) {
  Post({.lines = {{"20", 100, 20}, {"10", 50, 5}}});
  Post({.reg = "2", .causal = "FV", .lines = {{"20", 300, 60}}});
  Post({.reg = "2", .causal = "AF", .lines = {{"20", 40, 8}}, .supplier = "00002", .selfInvoiceKind = 9});
  ASSERT_TRUE(Collect(3));
  struct Line {
    // The caption stands on the first row of its group alone. A T row ends the group with its
    // gross total, 55 + 120 = 175, and an S row separates it from the next group; none follows the
    // last.
    const char *tiporeg, *code, *kind;
    double total;
  } expected[] = {{"Acquisti", "10", "", 55},
                  {"", "20", "", 120},
                  {"", "»", "T", 175},
                  {"", "", "S", 0},
                  {"Fatt. emesse", "20", "", 360}, {"", "»", "T", 360}, {"", "", "S", 0},
                  {"AutoFt Intrastat UE", "20", "", 48}, {"", "»", "T", 48}};
  TMemDataSet& g = sheet_.INFO;
  // Fatal on a mismatch, because the loop below walks the grid and the table side by side.
  ASSERT_EQ(g.RecordCount(), int(std::size(expected)));
  g.First();
  for (const Line& e : expected) {
    EXPECT_EQ(g.FieldByName("TIPOREG")->AsString(), QString::fromUtf8(e.tiporeg)) << g.RecNo();
    EXPECT_EQ(g.FieldByName("CODIVA")->AsString(), QString::fromUtf8(e.code)) << g.RecNo();
    EXPECT_EQ(g.FieldByName("TIPORIGA")->AsString(), e.kind) << g.RecNo();
    EXPECT_EQ(g.FieldByName("TOTALE")->AsCurrency(), C(e.total)) << g.RecNo();
    g.Next();
  }
  EXPECT_TRUE(sheet_.HasDetailRows);
  // The self-invoice kind 9 picks the pair of values: 40 and 8 land in P4_9, while P4_1 stays
  // zero.
  EXPECT_EQ(V("P4_9IMP"), C(40));
  EXPECT_EQ(V("P4_9IVA"), C(8));
  EXPECT_EQ(V("P4_1IVA"), Currency());
}

TEST_F(VatTotalsTest, CarriedCreditsComeFromTheRightSettlementRow) {
  // The amounts tell where they come from, period first and then column: 213 is the third column
  // of row 21.
  auto row = [&](int period, double crePrec1, double crePrec2, double cre1, double cre2) {
    Exec("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, P1_CREPREC, P2_CREPREC, P1_CRE, P2_CRE) VALUES "
         "('2011', '00001', ?, ?, ?, ?, ?)",
         {period, crePrec1, crePrec2, cre1, cre2});
  };
  row(1, 11, 12, 13, 14);
  row(4, 41, 42, 43, 44);
  row(21, 211, 212, 213, 214);
  // The first period and the annual one read the CREPREC columns of the first period's row and are
  // editable. Later periods take the CRE columns of the row just before: period 5 reads row 4 and
  // gets 43 and 44. Where that row does not exist, as for 7 and 23, the credit is zero and still
  // not editable.
  struct Case {
    int tipoiva, period;
    double p1, p2;
    bool editable;
  } cases[] = {{0, 1, 11, 12, true},   {0, 13, 11, 12, true}, {0, 2, 13, 14, false}, {0, 5, 43, 44, false},
               {0, 7, 0, 0, false},    {1, 21, 211, 212, true}, {1, 25, 211, 212, true},
               {1, 22, 213, 214, false}, {1, 23, 0, 0, false}};
  for (const Case& c : cases) {
    Company().MutableParacon().TIPOIVAFISC = c.tipoiva;
    ASSERT_TRUE(Collect(c.period));
    EXPECT_EQ(V("P1_CREPREC"), C(c.p1)) << c.period;
    EXPECT_EQ(V("P2_CREPREC"), C(c.p2)) << c.period;
    EXPECT_EQ(sheet_.IsEditable("P1_CREPREC"), c.editable) << c.period;
    EXPECT_EQ(sheet_.IsEditable("P2_CREPREC"), c.editable) << c.period;
  }
}

TEST_F(VatTotalsTest, AnUnknownPeriodIsRefused) {
  // Code 14 maps to no months, so Collect reports failure rather than an empty period.
  EXPECT_FALSE(Collect(14));
}

}  // namespace
}  // namespace crv::test
