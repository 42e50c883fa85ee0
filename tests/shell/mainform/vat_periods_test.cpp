/*
 * Checks the stepping from one VAT period to the next or prior one, and the period that a date
 * falls in. Periods 1 to 12 are months and 21 to 24 are quarters, and a step stays within its own
 * kind.
 */
#include <gtest/gtest.h>

#include "shell/mainform/vat_periods.h"

namespace crv {
namespace {

TEST(VatPeriods, MovesStopAtTheFiscalYearBounds) {
  struct Case {
    VatPeriodRef from;
    bool next;
    bool moved;
    VatPeriodRef to;
  };
  const int fiscal = 2011;
  // With fiscal year 2011 the steps run from the start of 2011 to the end of 2012: 2011/24 goes on
  // to 2012/21, but 2012/24 stays.
  const Case cases[] = {
      {{2011, 5}, true, true, {2011, 6}},      {{2011, 12}, true, true, {2012, 1}},
      {{2012, 12}, true, false, {2012, 12}},   {{2011, 24}, true, true, {2012, 21}},
      {{2012, 24}, true, false, {2012, 24}},   {{2011, 1}, false, false, {2011, 1}},
      {{2012, 1}, false, true, {2011, 12}},    {{2012, 21}, false, true, {2011, 24}},
      {{2011, 22}, false, true, {2011, 21}},
  };
  for (const Case& c : cases) {
    // The step changes its argument in place, so each case works on a copy.
    VatPeriodRef ref = c.from;
    const bool moved = c.next ? NextVatPeriod(ref, fiscal) : PriorVatPeriod(ref, fiscal);
    EXPECT_EQ(moved, c.moved) << c.from.year << "/" << c.from.period;
    EXPECT_EQ(ref.year, c.to.year) << c.from.year << "/" << c.from.period;
    EXPECT_EQ(ref.period, c.to.period) << c.from.year << "/" << c.from.period;
  }
}

TEST(VatPeriods, TodaysPeriodAndTheSettlementPeriod) {
  EXPECT_EQ(VatPeriodOfDate(QDate(2011, 3, 31), true), 21);
  EXPECT_EQ(VatPeriodOfDate(QDate(2011, 4, 1), true), 22);
  EXPECT_EQ(VatPeriodOfDate(QDate(2011, 12, 1), true), 24);
  EXPECT_EQ(VatPeriodOfDate(QDate(2011, 4, 1), false), 4);
  EXPECT_EQ(SettlementPeriod(23), 3);
  EXPECT_EQ(SettlementPeriod(11), 11);
}

}  // namespace
}  // namespace crv
