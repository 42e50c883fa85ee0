/*
 * Checks how a period number and a year given as text turn into the first and last day of that
 * period.
 */
#include "printing/engine/archive_print.h"

#include <gtest/gtest.h>

namespace crv {
namespace {

TEST(ArchivePeriodDates, MonthsAndQuartersCoverTheirWholeDays) {
  // Numbers 1 to 12 are the months and 13 to 16 the quarters, so 14 runs from April to June;
  // February ends on the 29th in 2012 and on the 28th in 2011.
  struct Case {
    int period;
    const char* year;
    QDate from, to;
  } cases[] = {
      {1, "2011", {2011, 1, 1}, {2011, 1, 31}},   {2, "2012", {2012, 2, 1}, {2012, 2, 29}},
      {2, "2011", {2011, 2, 1}, {2011, 2, 28}},   {12, "2011", {2011, 12, 1}, {2011, 12, 31}},
      {13, "2011", {2011, 1, 1}, {2011, 3, 31}},  {14, "2011", {2011, 4, 1}, {2011, 6, 30}},
      {16, "2011", {2011, 10, 1}, {2011, 12, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    QDate from, to;
    ASSERT_TRUE(ArchivePeriodDates(c.period, c.year, &from, &to));
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
  }
  QDate from, to;
  // The numbers on either side of 1 to 16 are refused, not wrapped round into another year.
  for (int period : {0, 17, 18, -1}) EXPECT_FALSE(ArchivePeriodDates(period, "2011", &from, &to)) << period;
  EXPECT_FALSE(ArchivePeriodDates(3, "", &from, &to));
}

}  // namespace
}  // namespace crv
