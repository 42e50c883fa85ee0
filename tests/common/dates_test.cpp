/*
 * Checks the date helpers against fixed calendar cases: building dates from parts, reading
 * eight-digit text, converting to and from the SQL text form, and month arithmetic. An invalid
 * QDate stands for "no date" both as input and as result. A year passed as 0 is filled in from the
 * current date, so the checks that use it put a ScopedClock in place first.
 */
#include "common/clock.h"
#include "common/dates.h"

#include <gtest/gtest.h>

using namespace crv;

TEST(Dates, SafeEncodeDate) {
  struct Case { int y, m, d; QDate expected; } cases[] = {
      {2011, 2, 31, QDate(2011, 2, 28)}, {2012, 2, 31, QDate(2012, 2, 29)}, {2011, 4, 31, QDate(2011, 4, 30)},
      {2011, 12, 31, QDate(2011, 12, 31)}, {2011, 13, 1, QDate()}};
  // A day past the end of the month is pulled back to the last day, so 31 February gives the 28th,
  // or the 29th in 2012. A month of 13 is not adjusted and gives an invalid date.
  for (const auto& c : cases) EXPECT_EQ(SafeEncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
  ScopedClock clock(QDate(2013, 7, 1));
  // Year 0 becomes the clock's year, 2013, and day 31 is then cut to the 30 days of June.
  EXPECT_EQ(SafeEncodeDate(0, 6, 31), QDate(2013, 6, 30));
}

TEST(Dates, Parts) {
  const QDate d(2011, 3, 5);
  EXPECT_EQ(YearOfDate(d), 2011);
  EXPECT_EQ(MonthOfDate(d), 3);
  EXPECT_EQ(DayOfDate(d), 5);
  EXPECT_EQ(DateMonth(d), 3);
  EXPECT_EQ(YearStr(d), "2011");
  EXPECT_EQ(MonthStr(d), "03");
  EXPECT_EQ(DayStr(d), "05");
  // An invalid date reads as year 0 and month 0, values no real QDate has.
  EXPECT_EQ(YearOfDate(QDate()), 0);
  EXPECT_EQ(MonthOfDate(QDate()), 0);
  EXPECT_EQ(LastDayOfMonth(QDate(2012, 2, 3)), QDate(2012, 2, 29));
  EXPECT_EQ(DateToDMYText(d), "05/03/2011");
}

TEST(Dates, FromDDMMYYYY) {
  EXPECT_EQ(DateFromDDMMYYYY("05032011"), QDate(2011, 3, 5));
  EXPECT_EQ(DateFromDDMMYYYY(""), QDate());
  // None of the expected parts is -1, so the checks below also prove that the call wrote all three
  // outputs.
  int d = -1, m = -1, y = -1;
  EXPECT_EQ(DateFromDDMMYYYY("0103201x", d, m, y), QDate(2010, 3, 1));  // non-digits read as 0
  EXPECT_EQ(d, 1);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(y, 2010);
  // An impossible day throws here, where SafeEncodeDate would pull it back to 28 February.
  EXPECT_THROW(DateFromDDMMYYYY("31022011"), ConversionError);
  EXPECT_THROW(DateFromDDMMYYYY("ab032011"), ConversionError);  // day read as 0
}

// A two-digit year is stored as it is shown: what the operator reads back
// is the date kept.
TEST(Dates, TwoDigitYearsAreReadAsTheyAreShown) {
  for (const char* text : {"08020010", "31121999", "01010001", "29021996"}) {
    const QDate d = DateFromDDMMYYYY(text);
    ASSERT_TRUE(d.isValid()) << text;
    // Only the year may differ from the input: "08020010" is shown as 08021910, the same year that
    // YearStr gives for the date kept.
    EXPECT_EQ(DateToDMYText(d).remove('/'), QString(text).left(4) + YearStr(d)) << text;
    EXPECT_GE(d.year(), 1900) << text;
    // Reading the shown text again gives the same date, so a second round trip changes nothing.
    EXPECT_EQ(DateFromDDMMYYYY(DateToDMYText(d).remove('/')), d) << text;
  }
  EXPECT_EQ(DateFromDDMMYYYY("08020010"), QDate(1910, 2, 8));
}

TEST(Dates, SqlText) {
  EXPECT_EQ(SqlDate(QDate(2011, 3, 5)), "2011-03-05");
  // isNull() is stricter than isEmpty(): an empty but non-null text would fail here.
  EXPECT_TRUE(SqlDate(QDate()).isNull());
  // Midnight is written without a time part, so it gives the same text as a plain date.
  EXPECT_EQ(SqlDateTime(QDateTime(QDate(2011, 3, 5), QTime(0, 0))), "2011-03-05");
  EXPECT_EQ(SqlDateTime(QDateTime(QDate(2011, 3, 5), QTime(9, 8, 7))), "2011-03-05 09:08:07");
  EXPECT_EQ(DateFromSql("2011-03-05"), QDate(2011, 3, 5));
  EXPECT_EQ(DateTimeFromSql("2011-03-05 09:08:07"), QDateTime(QDate(2011, 3, 5), QTime(9, 8, 7)));
  EXPECT_FALSE(DateFromSql(QVariant()).isValid());
  EXPECT_FALSE(DateFromSql("05/03/2011").isValid());
  EXPECT_FALSE(DateFromSql("2011-02-30").isValid()) << "an impossible day is no date";
  EXPECT_FALSE(DateFromSql("2011-0a-05").isValid());
  // A well-formed time after the date is accepted and dropped.
  EXPECT_EQ(DateFromSql("2011-03-05 09:08:07"), QDate(2011, 3, 5));
  EXPECT_FALSE(DateFromSql("2011-03-05 9:8").isValid()) << "a time that is not one spoils the date";

  // Both ends belong to the range, and the values stand in the order of the two question marks.
  // The last day follows the leap year: 29 February 2012.
  const SqlCondition c = SqlMonthRange("DATREG", 2012, 2);
  EXPECT_EQ(c.text, "DATREG >= ? AND DATREG <= ?");
  EXPECT_EQ(c.values, QVariantList({"2012-02-01", "2012-02-29"}));
  ScopedClock clock(QDate(2011, 6, 15));
  EXPECT_EQ(SqlMonthRange("D", 0, 4).values, QVariantList({"2011-04-01", "2011-04-30"}));
}

// The stored texts are written digit by digit: they match what Qt's
// formats give, from the first year to the last and for any time of day
// (the milliseconds are not stored).
TEST(Dates, StoredTextsMatchQtsFormats) {
  // Years 1 and 999 need leading zeros, -44 carries a sign and 12345 has five digits, so the
  // writer is tried outside the usual four-digit years too.
  const QDate dates[] = {QDate(1, 1, 1),     QDate(999, 12, 31),  QDate(1000, 1, 1), QDate(1999, 12, 31),
                         QDate(2024, 2, 29), QDate(2011, 10, 10), QDate(9999, 12, 31), QDate(-44, 3, 15),
                         QDate(12345, 6, 7)};
  // Midnight is left out because it has no time part. Times with only a second or only a minute
  // set must still be written in full, and 9:08:07.500 must be cut to 07, not rounded up.
  const QTime times[] = {QTime(0, 0, 1), QTime(0, 1), QTime(9, 8, 7, 500), QTime(10, 59, 59), QTime(23, 59, 59)};
  for (const QDate& d : dates) {
    SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(SqlDate(d), d.toString("yyyy-MM-dd"));
    EXPECT_EQ(SqlDateTime(QDateTime(d, QTime(0, 0))), d.toString("yyyy-MM-dd"));
    for (const QTime& t : times)
      EXPECT_EQ(SqlDateTime(QDateTime(d, t)), d.toString("yyyy-MM-dd") + t.toString(" HH:mm:ss"));
  }
}

TEST(Dates, MonthArithmetic) {
  // MonthDays gets no year, so February is 28 days; DaysInMonthOf takes a date and can count the
  // leap day.
  EXPECT_EQ(MonthDays(2), 28);
  EXPECT_EQ(MonthDays(12), 31);
  EXPECT_TRUE(IsLeapYearOf(QDate(2000, 1, 1)));
  EXPECT_FALSE(IsLeapYearOf(QDate(1900, 1, 1)));
  EXPECT_EQ(DaysInMonthOf(QDate(2012, 2, 1)), 29);
  EXPECT_EQ(DaysInMonthOf(QDate(2011, 2, 1)), 28);
  // SameDayNextMonth keeps the day number unless the next month is shorter: 30 January 2011 gives
  // 28 February, while 31 December 2011 rolls the year and stays on the 31st.
  struct Case { QDate from, next, firstNext, sameNext; } cases[] = {
      {QDate(2011, 12, 31), QDate(2012, 1, 1), QDate(2012, 1, 1), QDate(2012, 1, 31)},
      {QDate(2012, 1, 31), QDate(2012, 2, 1), QDate(2012, 2, 1), QDate(2012, 2, 29)},
      {QDate(2012, 1, 28), QDate(2012, 1, 29), QDate(2012, 2, 1), QDate(2012, 2, 28)},
      {QDate(2011, 1, 30), QDate(2011, 1, 31), QDate(2011, 2, 1), QDate(2011, 2, 28)},
      {QDate(2011, 3, 31), QDate(2011, 4, 1), QDate(2011, 4, 1), QDate(2011, 4, 30)}};
  for (const auto& c : cases) {
    EXPECT_EQ(NextDay(c.from), c.next);
    EXPECT_EQ(FirstDayOfNextMonth(c.from), c.firstNext);
    EXPECT_EQ(SameDayNextMonth(c.from), c.sameNext) << c.from.toString().toStdString();
  }
}
