/*
 * Closes and reopens months of 2011 against the fixture's company database and checks the rows
 * left behind. Sales are posted first, then a SettlementRun is handed to ConsolidateMonth, and its
 * effects are read back with plain SQL. Months have to be closed in ascending order, so the tests
 * walk up from January. Two further tests do without settlements: they insert bare MOVIVA headers
 * to check the document numbering and the month's document list.
 */
#include "vat/engine/month_consolidation.h"

#include <gtest/gtest.h>

#include "vat/engine/period_consolidation.h"
#include "vat/engine/settlement_run.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

class MonthConsolidationTest : public VatTotalsTest {
 protected:
  // Here 1 and 2 both settle by quarter and differ in December, where 1 gives no settlement and 2
  // gives quarter 4.
  void SetPeriodicity(int tipoiva) {
    TRecParacon& p = Company().MutableParacon();
    p.TIPOIVAFISC = p.TIPOIVASUCC = tipoiva;
  }
  // The tax is a fifth of the taxable amount, in step with code 20: a sale of 1000 carries 200 of
  // VAT.
  void Sale(const QDate& date, double taxable) {
    Doc d;
    d.reg = "2";
    d.causal = "FV";
    d.date = date;
    d.lines = {DocLine("20", taxable, taxable / 5)};
    Post(d);
  }
  // A numbered MOVIVA header only, for the numbering checks.
  void Numbered(const char* kind, const char* section, const char* date, int protocol, const char* nrdoc) {
    // The date is bound twice: its characters 6 and 7 give MESE, so 2011-03-09 is stored under 03,
    // and the whole text becomes DATREG. ANNO is fixed, so callers must pass dates in 2011.
    Exec(
        "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, NRDOC) VALUES "
        "(?, ?, '00001', ?, '2011', substr(?, 6, 2), ?, ?, ?)",
        {++iddoc_, kind, section, date, date, protocol, nrdoc});
  }
  QString Defs() {
    // COALESCE is needed because one NULL operand would turn the whole concatenation into NULL. A
    // closed month shows as -1 and an open one as 0, so -1-1-10 means three closed months and
    // April open.
    return Value(
               "SELECT COALESCE(DEF01,0) || COALESCE(DEF02,0) || COALESCE(DEF03,0) || COALESCE(DEF04,0) "
               "FROM IVA_CONSOLIDATA WHERE ANNO='2011'")
        .toString();
  }
  int iddoc_ = 5000;
};

TEST_F(MonthConsolidationTest, AQuarterIsSettledAndPaidWhenItsLastMonthIsClosed) {
  SetPeriodicity(1);
  Sale(QDate(2011, 2, 10), 1000);
  Sale(QDate(2011, 11, 10), 500);
  SettlementRun run(Company());
  // Months 1 and 2 close without computing a settlement; month 3 computes the quarter and writes
  // its payment.
  struct Step {
    int month;
    bool computed;
    int payments;
  } steps[] = {{1, false, 0}, {2, false, 0}, {3, true, 1}};
  for (const Step& s : steps) {
    ASSERT_TRUE(PreviousMonthConsolidated(Company(), "2011", s.month)) << s.month;
    MonthSettlementResult result;
    ASSERT_TRUE(ConsolidateMonth(Company(), run, "2011", s.month, &result)) << s.month;
    EXPECT_EQ(result.computed, s.computed) << s.month;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VERSTRIB").toInt(), s.payments) << s.month;
    EXPECT_TRUE(MonthConsolidated(Company(), "2011", s.month));
  }
  // The 200 comes from February's 1000; November's sale belongs to another quarter and adds
  // nothing. PERIODO is 3, the month that closed the quarter, while the settlement row below is
  // filed under 21.
  EXPECT_EQ(Value("SELECT CODTRIB || ' ' || substr(DATSCAD, 1, 10) || ' ' || DAVERS || ' ' || PERIODO FROM "
                  "VERSTRIB")
                .toString(),
            "6031 2011-05-16 200.0 3");
  EXPECT_EQ(Value("SELECT OKDEF FROM IVA_LIQUIDAZIONE WHERE CODATT='*' AND PERIODO=21").toString(), "X");
  // December of a "Trimestrale" year closes no settlement of its own.
  EXPECT_EQ(MonthSettlementValue(Company(), "2011", 12), 0);
  SetPeriodicity(2);
  EXPECT_EQ(MonthSettlementValue(Company(), "2011", 12), 4);
}

TEST_F(MonthConsolidationTest, MonthsCloseInOrderAndReopenInReverse) {
  SettlementRun run(Company());
  MonthSettlementResult result;
  EXPECT_FALSE(PreviousMonthConsolidated(Company(), "2011", 3));
  for (int m = 1; m <= 3; ++m) ASSERT_TRUE(ConsolidateMonth(Company(), run, "2011", m, &result)) << m;
  EXPECT_EQ(Defs(), "-1-1-10");
  // A closed March blocks the reopening of February. December has no later month in the year to
  // block it.
  EXPECT_FALSE(NextMonthOpen(Company(), "2011", 2));
  EXPECT_TRUE(NextMonthOpen(Company(), "2011", 3));
  EXPECT_TRUE(NextMonthOpen(Company(), "2011", 12));
  // Reopening March: February's rows stay definitive.
  ASSERT_TRUE(ReopenMonth(Company(), run, "2011", 3));
  EXPECT_EQ(Defs(), "-1-100");
  // Reopening keeps the row of period 3 and clears its OKDEF mark. The inner ORDER BY gives the
  // joined text its period order.
  EXPECT_EQ(Value("SELECT group_concat(PERIODO || ':' || COALESCE(OKDEF, ''), ' ') FROM (SELECT * FROM "
                  "IVA_LIQUIDAZIONE WHERE CODATT='*' ORDER BY PERIODO)")
                .toString(),
            "1:X 2:X 3:");
}

TEST_F(MonthConsolidationTest, AMonthWithDebitPaysItAndAFailedPaymentLeavesNothingBehind) {
  Sale(QDate(2011, 1, 10), 1000);
  SettlementRun run(Company());
  // The trigger refuses the payment insert. The empty tables and the ended transaction below show
  // that a closing is kept whole or not at all.
  Exec("CREATE TRIGGER VERSTRIB_FAIL BEFORE INSERT ON VERSTRIB BEGIN SELECT RAISE(ABORT, 'refused'); END");
  MonthSettlementResult result;
  EXPECT_FALSE(ConsolidateMonth(Company(), run, "2011", 1, &result));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_CONSOLIDATA").toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE").toInt(), 0);
  EXPECT_FALSE(Db().InTransaction());
  Exec("DROP TRIGGER VERSTRIB_FAIL");
  ASSERT_TRUE(ConsolidateMonth(Company(), run, "2011", 1, &result));
  EXPECT_EQ(result.kind, "Deb");
  EXPECT_EQ(result.caption, "IVA da versare");
  EXPECT_EQ(result.amount, C(200));
  EXPECT_EQ(Value("SELECT DES || '/' || CODTRIB FROM VERSTRIB").toString(), "Liquidazione iva Gennaio 2011/6001");
  // Starts as true so that the check below proves ReopenMonth wrote the value itself.
  bool kept = true;
  ASSERT_TRUE(ReopenMonth(Company(), run, "2011", 1, &kept));
  EXPECT_FALSE(kept);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM VERSTRIB").toInt(), 0);
  // Four zeros also prove that the year's row survives the reopening, since the query would return
  // nothing without it.
  EXPECT_EQ(Defs(), "0000");
}

TEST_F(MonthConsolidationTest, NumberingReportsTheFirstGapOrRepeatOfEachSection) {
  // Kind 1 is checked by protocol and kind 2 by document number, a text that must be followed as a
  // number: 10 comes after 9 although it sorts before it. Kind 3 gets ok with a lone 7, as its
  // sequence is not checked.
  struct Case {
    const char* name;
    std::vector<std::tuple<const char*, const char*, const char*, int, const char*>>
        docs;  // kind, sez, date, prot, nrdoc
    int month;
    const char* kind;
    const char* label;
    const char* anomaly;
  } cases[] = {
      {"gap",
       {{"1", "1", "2011-01-03", 1, ""}, {"1", "1", "2011-01-04", 2, ""}, {"1", "1", "2011-01-05", 4, ""}},
       1,
       "1",
       "Err",
       "Acquisti: nr. prot. [1] 3 mancante"},
      {"repeat",
       {{"1", "1", "2011-01-03", 1, ""}, {"1", "1", "2011-01-04", 2, ""}, {"1", "1", "2011-01-05", 2, ""}},
       1,
       "1",
       "Err",
       "Acquisti: nr. prot. [1] 2 non in sequenza"},
      {"each section from 1", {{"1", "1", "2011-01-03", 1, ""}, {"1", "2", "2011-01-04", 1, ""}}, 1, "1", "ok", ""},
      {"February goes on from January",
       {{"2", "1", "2011-01-20", 0, "9"}, {"2", "1", "2011-02-03", 0, "10"}, {"2", "1", "2011-02-04", 0, "11"}},
       2,
       "2",
       "ok",
       ""},
      {"issued documents",
       {{"2", "1", "2011-01-20", 0, "9"}, {"2", "1", "2011-02-03", 0, "11"}},
       2,
       "2",
       "Err",
       "Vendite: nr. doc. [1] 10 mancante"},
      {"no documents", {}, 1, "1", "nd", ""},
      {"takings are only looked for", {{"3", "1", "2011-01-05", 7, ""}}, 1, "3", "ok", ""},
  };
  for (const Case& c : cases) {
    // Headers of the previous case would otherwise add gaps or repeats to this one.
    Exec("DELETE FROM MOVIVA");
    for (const auto& [kind, sez, date, prot, nrdoc] : c.docs) Numbered(kind, sez, date, prot, nrdoc);
    NumberingCheck check;
    ASSERT_TRUE(CheckMonthNumbering(Company(), "2011", c.month, c.kind, &check)) << c.name;
    EXPECT_EQ(check.label, c.label) << c.name;
    EXPECT_EQ(check.anomaly, c.anomaly) << c.name;
  }
}

TEST_F(MonthConsolidationTest, TheMonthsDocumentsAreListedInTheirNumberingOrder) {
  // Protocol 2 is inserted before 1 to show that the list is sorted. The April header and the one
  // of kind 2 must be left out.
  Numbered("1", "1", "2011-03-09", 2, "B7");
  Numbered("1", "1", "2011-03-02", 1, "A5");
  Numbered("1", "1", "2011-04-01", 3, "C1");
  Numbered("2", "1", "2011-03-05", 0, "12");
  TMemDataSet grid;
  ASSERT_TRUE(LoadMonthDocuments(Company(), "2011", 3, "1", grid));
  QStringList protocols;
  for (grid.First(); !grid.Eof(); grid.Next()) protocols << grid.FieldByName("NRPROT")->AsString();
  EXPECT_EQ(protocols, QStringList({"1", "2"}));
  EXPECT_EQ(grid.FieldByName("NRPROT")->DisplayLabel, "Nr.Prot");
}

}  // namespace
}  // namespace crv::test
