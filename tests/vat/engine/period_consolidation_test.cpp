/*
 * Checks how a VAT period, a month or a quarter, is closed and reopened, and which database rows
 * change. A SettlementRun first computes the period; closing then takes the settlement that run
 * shows, marks month and rows as definitive and writes the payment if one is due, and reopening
 * undoes this. The refusal tests set the month flags by hand and compare messages. State()
 * condenses the affected tables into one text, so a failed or reversed closing can be compared
 * with the moment before.
 */
#include "vat/engine/period_consolidation.h"

#include <gtest/gtest.h>

#include "data/busy_wait.h"
#include "support/company_holder.h"
#include "vat/engine/settlement_run.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

class PeriodConsolidationTest : public VatTotalsTest {
 protected:
  // Changes what a period number means: 2 is February with 0 and the second quarter with 1, so it
  // has to be called before Span.
  void SetPeriodicity(int tipoiva) {
    TRecParacon& p = Company().MutableParacon();
    p.TIPOIVAFISC = p.TIPOIVASUCC = tipoiva;
  }
  VatPeriodSpan Span(int value) {
    VatPeriodSpan s;
    // EXPECT is used because gtest's ASSERT macros need a function returning void; a failed lookup
    // is reported and the span is returned anyway.
    EXPECT_TRUE(SpanOfPeriod(Company(), "2011", value, &s)) << value;
    return s;
  }
  // The settlement of the period as the window leaves it before closing.
  void Settle(SettlementRun& run, int value) {
    // A fatal failure here leaves this helper but not the test that called it.
    ASSERT_TRUE(run.LoadActivities());
    ASSERT_TRUE(run.RunSettlement("2011", QString(), false, value));
  }
  Outcome Close(SettlementRun& run, int value) {
    // The figures are those the run shows, so Settle has to come first, and again after new
    // documents are posted.
    return ConsolidateVatPeriod(Company(), run, Span(value), ShownSettlementOf(run));
  }
  void Sale(const QDate& date, double taxable) {
    Doc d;
    d.reg = "2";
    d.causal = "FV";
    d.date = date;
    d.lines = {DocLine("20", taxable, taxable / 5)};
    Post(d);
  }
  // Everything a consolidation touches, as one text.
  QString State() {
    // COALESCE keeps rows with NULL columns in the text: a NULL operand would make the row's whole
    // entry NULL, and group_concat would skip it. The first part sums DEF01 to DEF03, so closures
    // from April on do not show there.
    QStringList parts;
    for (const char* sql :
         {"SELECT COALESCE(Sum(COALESCE(DEF01,0) + COALESCE(DEF02,0) + COALESCE(DEF03,0)), 0) FROM "
          "IVA_CONSOLIDATA",
          "SELECT group_concat(CODATT || PERIODO || ':' || COALESCE(OKDEF,'') || ':' || COALESCE(CODVERS,''), '|') "
          "FROM (SELECT * FROM IVA_LIQUIDAZIONE ORDER BY CODATT, PERIODO)",
          "SELECT group_concat(COD || ':' || CODTRIB || ':' || DAVERS || ':' || COALESCE(CODF24,''), '|') FROM "
          "VERSTRIB",
          "SELECT group_concat(FLAGNAME || '=' || VALNUM, '|') FROM (SELECT * FROM FLAGVALUE WHERE FLAGNAME LIKE "
          "'IVA.%' "
          "ORDER BY FLAGNAME)"})
      parts << Value(sql).toString();
    return parts.join(" / ");
  }
};

TEST_F(PeriodConsolidationTest, ClosingMarchWritesTheMonthTheRowsThePaymentAndLowersTheFlag) {
  Sale(QDate(2011, 3, 10), 1000);
  // January and February are marked closed by hand, otherwise March would be refused.
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF01, DEF02) VALUES ('2011', -1, -1)");
  // The flag is forced to -1, whether or not its row already exists, so that its drop to 0 after
  // closing can be seen.
  Exec(
      "INSERT INTO FLAGVALUE (ANNO, FLAGNAME, VALNUM, TIPO) VALUES ('2011', 'IVA.CALC.03', -1, '#') "
      "ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET VALNUM = -1");
  SettlementRun run(Company());
  Settle(run, 3);
  ASSERT_TRUE(CheckConsolidation(Company(), Span(3)));
  ASSERT_TRUE(Close(run, 3));
  EXPECT_EQ(Value("SELECT DEF03 FROM IVA_CONSOLIDATA WHERE ANNO='2011'").toInt(), -1);
  // The period has the CODATT '*' row read below and one more; closing marks both.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE WHERE PERIODO=3 AND OKDEF='X'").toInt(), 2);
  // CODVERS ties the settlement row to its payment, whose COD must match it.
  const QString cod =
      Value("SELECT CODVERS FROM IVA_LIQUIDAZIONE WHERE ANNO='2011' AND CODATT='*' AND PERIODO=3").toString();
  ASSERT_FALSE(cod.isEmpty());
  QList<QVariantList> rows;
  ASSERT_TRUE(
      Db().Select("SELECT DES, CODTRIB, DATSCAD, DAVERS, INTERESSI, TIPOVERS, PERIODO FROM VERSTRIB WHERE "
                  "COD=?",
                  {cod}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), "Liquidazione iva Marzo 2011");
  EXPECT_EQ(rows[0][1].toString(), "6003");
  // The due date of a month is the 16th of the next one.
  EXPECT_EQ(rows[0][2].toString().left(10), "2011-04-16");
  EXPECT_EQ(rows[0][3].toDouble(), 200);
  EXPECT_EQ(rows[0][4].toDouble(), 0);
  EXPECT_EQ(rows[0][5].toInt(), 1);
  EXPECT_EQ(rows[0][6].toInt(), 3);
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE ANNO='2011' AND FLAGNAME='IVA.CALC.03'").toInt(), 0);
  EXPECT_EQ(CheckConsolidation(Company(), Span(3)).Message(), kAlreadyConsolidated);
}

TEST_F(PeriodConsolidationTest, RefusalsFollowTheOrderOfThePeriods) {
  struct Case {
    int tipoiva;
    const char* defs;  // DEF01..DEF12 as twelve digits, "" for no row
    int value;
    // An empty message means the step is allowed. With periodicity 0 and months 1 to 4 closed,
    // March can be neither closed nor reopened: it is closed already, and April has to be reopened
    // first.
    QString close, reopen;
  } cases[] = {
      {0, "", 1, "", kNotConsolidated},
      {0, "", 3, kConsolidatePreviousFirst, kNotConsolidated},
      {0, "110000000000", 3, "", kNotConsolidated},
      {0, "111000000000", 3, kAlreadyConsolidated, ""},
      {0, "111100000000", 3, kAlreadyConsolidated, kReopenNextFirst},
      {1, "111000000000", 2, "", kNotConsolidated},
      {1, "111111000000", 2, kAlreadyConsolidated, ""},
      {1, "111111111111", 4, kAlreadyConsolidated, ""},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM IVA_CONSOLIDATA");
    // An empty string leaves the year without a row, which the checks must treat as no month
    // closed.
    if (*c.defs) {
      Exec("INSERT INTO IVA_CONSOLIDATA (ANNO) VALUES ('2011')");
      // Column names need two digits: month 3 gives DEF03. The digit 1 becomes -1, the value of a
      // closed month.
      for (int m = 1; m <= 12; ++m)
        Exec(QString("UPDATE IVA_CONSOLIDATA SET DEF%1 = ?").arg(m, 2, 10, QChar('0')),
             {c.defs[m - 1] == '1' ? -1 : 0});
    }
    SetPeriodicity(c.tipoiva);
    EXPECT_EQ(CheckConsolidation(Company(), Span(c.value)).Message(), c.close) << c.defs << " " << c.value;
    EXPECT_EQ(CheckReopening(Company(), Span(c.value)).Message(), c.reopen) << c.defs << " " << c.value;
  }
}

TEST_F(PeriodConsolidationTest, QuartersPayByTheirOwnCodeAndATrimestraleFourthQuarterPaysNothing) {
  Sale(QDate(2011, 2, 10), 1000);
  Sale(QDate(2011, 11, 10), 500);
  struct Case {
    int tipoiva, value;
    // Tells whether months 1 to 9 are marked closed, which quarter 4 needs; the digits themselves
    // are not read.
    const char* defs;
    // With nullptr no payment is expected, although November's 500 leaves 100 of VAT in that
    // quarter.
    const char* codtrib;
    const char* due;
  } cases[] = {{1, 1, "", "6031", "2011-05-16"},
               {2, 4, "111111111", "6034", "2012-02-16"},
               {1, 4, "111111111", nullptr, nullptr}};
  for (const Case& c : cases) {
    Exec("DELETE FROM IVA_CONSOLIDATA");
    Exec("DELETE FROM VERSTRIB");
    Exec("DELETE FROM IVA_LIQUIDAZIONE");
    Exec("INSERT INTO IVA_CONSOLIDATA (ANNO) VALUES ('2011')");
    for (int m = 1; m <= 9 && *c.defs; ++m)
      Exec(QString("UPDATE IVA_CONSOLIDATA SET DEF%1 = -1").arg(m, 2, 10, QChar('0')));
    SetPeriodicity(c.tipoiva);
    SettlementRun run(Company());
    Settle(run, c.value);
    ASSERT_TRUE(Close(run, c.value));
    // The mark checked is that of the quarter's last month: quarter 4 gives 12, hence DEF12.
    const int last = 3 * c.value;
    EXPECT_EQ(Value(QString("SELECT DEF%1 FROM IVA_CONSOLIDATA").arg(last, 2, 10, QChar('0'))).toInt(), -1);
    if (!c.codtrib) {
      EXPECT_EQ(Value("SELECT COUNT(*) FROM VERSTRIB").toInt(), 0) << c.tipoiva;
      continue;
    }
    EXPECT_EQ(Value("SELECT CODTRIB || ' ' || substr(DATSCAD, 1, 10) FROM VERSTRIB").toString(),
              QString("%1 %2").arg(c.codtrib, c.due));
  }
}

// The period offered is the one after the last consolidated, whatever the
// months before it, and the annual settlement once the year is all closed;
// with none consolidated, today's period in today's year, as the main
// window's VAT panel shows it (December offers December), the first in
// another year.
TEST_F(PeriodConsolidationTest, TheNextPeriodToSettleFollowsTheLastConsolidated) {
  struct Case {
    int tipoiva;
    const char* months;  // consolidated months, "" for a row without any, nullptr for no row
    QDate today;
    // One past the last period stands for the annual settlement: 13 by month, 5 by quarter. Two
    // closed months do not make a quarter: with months 1 and 2 closed and today in December the
    // answer is 4, today's quarter, as if none were closed.
    int next;
  } cases[] = {
      {0, nullptr, QDate(2011, 12, 10), 12},
      {0, "", QDate(2011, 12, 10), 12},
      {0, "", QDate(2011, 3, 20), 3},
      {0, "", QDate(2011, 1, 10), 1},
      {0, nullptr, QDate(2012, 12, 10), 1},
      {0, "1 2 3 4 5 6 7 8 9 10", QDate(2011, 12, 10), 11},
      {0, "1 2 3", QDate(2011, 12, 10), 4},
      {0, "1 2 3 4 5 6 7 8 9 10 11 12", QDate(2012, 2, 10), 13},
      {1, nullptr, QDate(2011, 12, 10), 4},
      {1, "1 2 3 4 5 6", QDate(2011, 12, 10), 3},
      {1, "1 2", QDate(2011, 12, 10), 4},
      {1, "1 2 3 4 5 6 7 8 9 10 11 12", QDate(2012, 2, 10), 5},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM IVA_CONSOLIDATA");
    SetPeriodicity(c.tipoiva);
    // A null pointer leaves the year without a row. An empty string adds a row with no month
    // marked, because SkipEmptyParts then yields nothing to loop over.
    if (c.months) {
      Exec("INSERT INTO IVA_CONSOLIDATA (ANNO) VALUES ('2011')");
      for (const QString& m : QString::fromLatin1(c.months).split(' ', Qt::SkipEmptyParts))
        Exec(QString("UPDATE IVA_CONSOLIDATA SET DEF%1 = -1").arg(m.toInt(), 2, 10, QChar('0')));
    }
    EXPECT_EQ(NextPeriodToSettle(Company(), "2011", c.today), c.next)
        << c.tipoiva << " " << (c.months ? c.months : "-") << " " << c.today.toString(Qt::ISODate).toStdString();
  }
}

TEST_F(PeriodConsolidationTest, ReopeningRestoresThePreviousStateAndKeepsAPaymentInAnF24) {
  Sale(QDate(2011, 1, 10), 1000);
  SettlementRun run(Company());
  Settle(run, 1);
  // Taken after Settle, so the comparison covers closing and reopening alone, not the rows the
  // computation writes.
  const QString before = State();
  ASSERT_TRUE(Close(run, 1));
  ASSERT_NE(State(), before);
  ASSERT_TRUE(CheckReopening(Company(), Span(1)));
  bool kept = true;
  ASSERT_TRUE(ReopenVatPeriod(Company(), Span(1), run.Activities, &kept));
  EXPECT_FALSE(kept);
  // As before, but for the month's calculation flag, which stays lowered.
  EXPECT_EQ(State(), QString(before).replace("IVA.CALC.01=-1.0", "IVA.CALC.01=0.0"));
  // Guards the comparison above: if the earlier state lacked this text, the replacement would
  // change nothing and the flag would go unchecked.
  EXPECT_TRUE(before.contains("IVA.CALC.01=-1.0"));

  // Closed again, its payment goes into an F24 form: reopening keeps it.
  ASSERT_TRUE(Close(run, 1));
  Exec("UPDATE VERSTRIB SET CODF24 = 'F24-0001'");
  ASSERT_TRUE(ReopenVatPeriod(Company(), Span(1), run.Activities, &kept));
  EXPECT_TRUE(kept);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM VERSTRIB").toInt(), 1);
  // The payment survives, but the settlement row no longer points to it.
  EXPECT_EQ(Value("SELECT COALESCE(CODVERS, '') FROM IVA_LIQUIDAZIONE WHERE CODATT='*' AND PERIODO=1").toString(), "");
  // Closing again takes the same payment over; a changed amount is refused.
  ASSERT_TRUE(Close(run, 1));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM VERSTRIB").toInt(), 1);
  ASSERT_TRUE(ReopenVatPeriod(Company(), Span(1), run.Activities, &kept));
  // Raises January's VAT from 200 to 300, so the new settlement no longer matches the payment held
  // in the F24 form.
  Sale(QDate(2011, 1, 20), 500);
  Settle(run, 1);
  // Recorded after the new settlement, so an equal state afterwards proves that the refused
  // closing wrote nothing.
  const QString reopened = State();
  const Outcome changed = Close(run, 1);
  EXPECT_EQ(changed.Message(),
            QString::fromUtf8("Versamento già incluso nel modello F24 F24-0001: importi non modificabili"));
  EXPECT_EQ(State(), reopened);
}

// A failed closing leaves the database as it was and tells why: the
// engine's refusal after the procedure's text, or, when another workstation
// reads the company through the commit, the busy text alone (nothing was
// written, closing again works).
TEST_F(PeriodConsolidationTest, AFailingPaymentWriteLeavesTheDatabaseAsItWas) {
  Sale(QDate(2011, 1, 10), 1000);
  SettlementRun run(Company());
  Settle(run, 1);
  // Keeps the wait short when the reader below blocks the commit.
  Db().SetBusyTimeout(200);
  const QString before = State();
  {
    SCOPED_TRACE("refused by the engine");
    Exec("CREATE TRIGGER VERSTRIB_FAIL BEFORE INSERT ON VERSTRIB BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const Outcome r = Close(run, 1);
    EXPECT_EQ(r.Message(), kConsolidationFailed + ": refused");
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(Db().InTransaction());
    Exec("DROP TRIGGER VERSTRIB_FAIL");
  }
  {
    SCOPED_TRACE("another workstation reading");
    // Holds the same database file for reading while Close tries to commit.
    CompanyHolder reader;
    ASSERT_TRUE(reader.Hold(CRV_COMPANY_HOLDER_PATH, Db().FileName(), "read"));
    const Outcome r = Close(run, 1);
    EXPECT_EQ(r.Message(), kCompanyBusyWrite);
    EXPECT_FALSE(Db().InTransaction());
    ASSERT_TRUE(reader.Release());
    EXPECT_EQ(State(), before);
  }
  // With the trigger dropped and the reader released, the same run closes normally: neither
  // failure left anything that blocks it.
  ASSERT_TRUE(Close(run, 1));
}

}  // namespace
}  // namespace crv::test
