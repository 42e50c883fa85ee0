#include "common/periods.h"

#include <gtest/gtest.h>

using namespace crv;

// Companies closing in December, June and March: each year's bounds, and
// the year that holds the days on either side of them and of 1 January.
TEST(Periods, BoundsAndTheYearHoldingADate) {
  struct Case {
    int closingMonth;
    QDate first, last;  // of fiscal year 2011
  } cases[] = {
      {12, QDate(2011, 1, 1), QDate(2011, 12, 31)},
      {6, QDate(2011, 7, 1), QDate(2012, 6, 30)},
      {3, QDate(2011, 4, 1), QDate(2012, 3, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closingMonth);
    const FiscalYearPeriod y = FiscalYearBounds(2011, c.closingMonth);
    EXPECT_EQ(y.first, c.first);
    EXPECT_EQ(y.last, c.last);
    EXPECT_EQ(FiscalYearBounds(2012, c.closingMonth).first, c.last.addDays(1));
    for (const QDate& inside : {c.first, c.last, QDate(2011, 12, 31).addDays(c.closingMonth == 12 ? 0 : 1)}) {
      EXPECT_TRUE(y.Holds(inside)) << inside.toString().toStdString();
      EXPECT_EQ(FiscalYearOf(inside, c.closingMonth), 2011) << inside.toString().toStdString();
    }
    EXPECT_FALSE(y.Holds(c.first.addDays(-1)));
    EXPECT_FALSE(y.Holds(c.last.addDays(1)));
    EXPECT_EQ(FiscalYearOf(c.first.addDays(-1), c.closingMonth), 2010);
    EXPECT_EQ(FiscalYearOf(c.last.addDays(1), c.closingMonth), 2012);
  }
}

TEST(Periods, LeapFebruaryAndTheEmptyDate) {
  EXPECT_EQ(FiscalYearBounds(2011, 2).last, QDate(2012, 2, 29));
  EXPECT_EQ(FiscalYearBounds(2012, 2).last, QDate(2013, 2, 28));
  EXPECT_FALSE(FiscalYearBounds(2011, 12).Holds(QDate()));
  EXPECT_EQ(FiscalYearOf(QDate(), 6), 0);
  // A month the parameters cannot hold is read as December.
  EXPECT_EQ(FiscalYearBounds(2011, 0).last, QDate(2011, 12, 31));
}

TEST(Periods, TheProposedEndOfAReportPeriodStaysInsideTheYear) {
  const FiscalYearPeriod y = FiscalYearBounds(2027, 12);
  EXPECT_EQ(y.ProposedEnd(QDate(2027, 5, 4)), QDate(2027, 5, 4));
  // The year change done in December: the new year has not begun.
  EXPECT_EQ(y.ProposedEnd(QDate(2026, 12, 13)), QDate(2027, 12, 31));
  // A year still open after its end.
  EXPECT_EQ(y.ProposedEnd(QDate(2028, 2, 1)), QDate(2027, 12, 31));
  EXPECT_EQ(FiscalYearBounds(2011, 6).Text(), "dal 01/07/2011 al 30/06/2012");
}

TEST(Periods, APeriodEndingBeforeItStartsIsRefused) {
  EXPECT_EQ(ReversedPeriodRefusal(QDate(2027, 1, 1), QDate(2026, 12, 13)), "Intervallo periodo errato");
  EXPECT_EQ(ReversedPeriodRefusal(QDate(2027, 1, 1), QDate(2027, 1, 1)), "");
  EXPECT_EQ(ReversedPeriodRefusal(QDate(2027, 1, 1), QDate()), "") << "an open end";
}
