/*
 * Pins down how an amount covering a period of days is divided between the fiscal year and the
 * next, which year it is filed under, where its bar is drawn and how its record is stored. Most
 * tests hand dates and amounts straight to the rule functions, with a company context of their own
 * where decimals or year bounds must differ. The last one goes through the database: it saves and
 * deletes a row inside a document edit, then makes two saves fail and checks that nothing stays
 * behind.
 */
#include "entry/engine/accrual_rules.h"

#include "ledger/engine/accrual_margin_records.h"
#include "ledger/engine/posting_records.h"
#include "purchase_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

class AccrualRules : public PurchaseTest {};

struct SplitCase {
  const char* name;
  QDate start, end;
  double amount;
  int decimals;
  int durata;
  double totfisc, totsucc;
};

// Days count both ends, and each year gets the amount times its own days over DURATA. In the first
// case 31 + 365 + 31 = 427 days carry 1.00 each; the 31 days of December 2010 go to neither total,
// so the two totals need not add up to the amount.
TEST_F(AccrualRules, SplitBetweenThisYearAndTheNext) {
  ASSERT_EQ(Company().YearStart(), QDate(2011, 1, 1));
  ASSERT_EQ(Company().YearEnd(), QDate(2011, 12, 31));
  const SplitCase cases[] = {
      {"over the whole year from the previous", {2010, 12, 1}, {2012, 1, 31}, 427, 2, 427, 365, 31},
      {"all in the next year", {2012, 2, 1}, {2012, 2, 10}, 100, 2, 10, 0, 100},
      {"all before the year", {2010, 2, 1}, {2010, 2, 10}, 100, 2, 10, 0, 0},
      {"inside the year", {2011, 3, 1}, {2011, 3, 10}, 100, 2, 10, 100, 0},
      {"from before into the year", {2010, 12, 22}, {2011, 1, 10}, 200, 2, 20, 100, 0},
      {"end before start", {2011, 3, 10}, {2011, 3, 1}, 100, 2, 0, 0, 0},
      {"no end", {2011, 3, 10}, {}, 100, 2, 0, 0, 0},
      {"whole units", {2011, 12, 1}, {2012, 1, 30}, 100, 0, 61, 51, 49},
      {"cents", {2011, 12, 1}, {2012, 1, 30}, 100, 2, 61, 50.82, 49.18},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The decimals set the rounding: 100 x 31 / 61 is 50.8197, so 50.82 with two decimals and 51
    // with none.
    CompanyDecimals decimals;
    decimals.amount = c.decimals;
    CompanyContext company(Db(), "0001", Company().Paracon(), decimals, Company().CurrentSession());
    const AccrualSplit s = SplitAccrual(company, c.start, c.end, C(c.amount));
    EXPECT_EQ(s.DURATA, c.durata);
    EXPECT_EQ(s.TOTFISC, C(c.totfisc));
    EXPECT_EQ(s.TOTSUCC, C(c.totsucc));
  }
}

// October to December 2012 is 92 days and January to March 2013 is 90, with a February of 28, so
// 182.00 splits at 1.00 a day.
TEST_F(AccrualRules, OctoberToMarchOfANonLeapYearIs182Days) {
  TRecParacon p = Company().Paracon();
  p.yearStart = QDate(2012, 1, 1);
  p.yearEnd = QDate(2012, 12, 31);
  CompanyContext company(Db(), "0001", p, CompanyDecimals(), Company().CurrentSession());
  const AccrualSplit s = SplitAccrual(company, QDate(2012, 10, 1), QDate(2013, 3, 31), C(182));
  EXPECT_EQ(s.DURATA, 182);
  EXPECT_EQ(s.TOTFISC, C(92));
  EXPECT_EQ(s.TOTSUCC, C(90));
}

TEST_F(AccrualRules, StartYearAndBar) {
  // In these cases the earlier of the two dates decides, a null date is passed over, and two null
  // dates give an empty year.
  EXPECT_EQ(AccrualStartYear(Company(), QDate(2011, 3, 1), QDate(2011, 4, 1)), "2011");
  EXPECT_EQ(AccrualStartYear(Company(), QDate(2011, 3, 1), QDate(2010, 12, 1)), "2010");
  EXPECT_EQ(AccrualStartYear(Company(), QDate(), QDate(2010, 12, 1)), "2010");
  EXPECT_EQ(AccrualStartYear(Company(), QDate(), QDate()), "");
  // A company closing in June: March 2012 is still in fiscal year 2011.
  Company().MutableParacon().MESECHIUSURA = 6;
  EXPECT_EQ(AccrualStartYear(Company(), QDate(2012, 3, 1), QDate(2012, 4, 1)), "2011");
  EXPECT_EQ(AccrualStartYear(Company(), QDate(), QDate(2012, 7, 1)), "2012");

  // At width 734 the two years from s run from 3 to 732. A start before s is cut to 2, and 10
  // January ends at 12, nine past the position of 1 January.
  const QDate s(2011, 1, 1);
  const AccrualBar whole = AccrualBarPosition(s, QDate(2011, 1, 1), QDate(2012, 12, 31), 734);
  EXPECT_TRUE(whole.visible);
  EXPECT_EQ(whole.left, 3);
  EXPECT_EQ(whole.right, 732);
  const AccrualBar before = AccrualBarPosition(s, QDate(2010, 6, 1), QDate(2011, 1, 10), 734);
  EXPECT_EQ(before.left, 2);
  EXPECT_EQ(before.right, 12);
  EXPECT_FALSE(AccrualBarPosition(s, QDate(2013, 6, 1), QDate(2013, 7, 1), 734).visible);
  EXPECT_FALSE(AccrualBarPosition(s, QDate(2010, 6, 1), QDate(2010, 7, 1), 734).visible);
  EXPECT_FALSE(AccrualBarPosition(s, QDate(2011, 6, 1), QDate(), 734).visible);
  EXPECT_EQ(AccrualMonthLabels(QDate(2011, 7, 1)).mid(0, 7),
            (QStringList{"Lu", "Ag", "Se", "Ot", "No", "Di", "Ge"}));
}

TEST_F(AccrualRules, SavedWithItsStartYearAndDeleted) {
  TRecRatei r;
  r.DES = "ASSICURAZIONE";
  r.TIPO = 1;
  r.DATINI = QDate(2011, 10, 1);
  r.DATEND = QDate(2012, 3, 31);
  r.IMPORTO = C(183);
  r.CONTO = "60-01-01";
  r.DURATA = 183;
  ASSERT_TRUE(
      test::WithEdit(Company(), 42, [&](DocumentEdit& edit) { return SaveAccrual(edit, r, QDate(2011, 9, 20)); }));
  EXPECT_EQ(Value("SELECT ANNOINI || ':' || DURATA || ':' || CONTO FROM RATEI WHERE IDDOC = 42").toString(),
            "2011:183:60-01-01");
  ASSERT_TRUE(test::WithEdit(Company(), 42, [&](DocumentEdit& edit) { return DeleteAccrual(edit); }));
  EXPECT_EQ(Count("RATEI"), 0);

  // A refusal tells what failed and why: the column too long, the engine's reason.
  struct Case {
    const char* name;
    QString description;
    const char* trigger;
    QString message;
  } cases[] = {
      {"description too long", QString(31, 'A'), nullptr,
       "Errore durante memorizzazione dati ratei/risc.: Valore troppo lungo per il campo DES: " + QString(31, 'A')},
      {"refused by the engine", "ASSICURAZIONE",
       "CREATE TRIGGER FAIL_RATEI BEFORE INSERT ON RATEI BEGIN SELECT RAISE(ABORT, 'refused'); END",
       "Errore durante memorizzazione dati ratei/risc.: refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trigger is never dropped, so a case added after this one would meet it too.
    if (c.trigger) Exec(c.trigger);
    r.DES = c.description;
    const Outcome refused =
        test::WithEdit(Company(), 43, [&](DocumentEdit& edit) { return SaveAccrual(edit, r, QDate()); });
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Message(), c.message);
    EXPECT_EQ(Count("RATEI"), 0);
    // A refused save must also end its transaction, or the next edit would start inside it.
    EXPECT_FALSE(Db().InTransaction());
  }
}

}  // namespace
}  // namespace crv::test
