// The shares of the fiscal schedules against exact decimal arithmetic:
// each is the amount times a rational, rounded once to the cent, a half
// cent going up. Amounts run over every ten-thousandth of a range, so
// exact half cents and their neighbours are all met.
#include <gtest/gtest.h>

#include <functional>

#include "analysis/engine/fiscal_shares.h"

namespace crv {
namespace {

// count (ten-thousandths) x numerator / denominator, in cents rounded
// half away from zero.
qint64 ExactCents(qint64 count, qint64 numerator, qint64 denominator) {
  const __int128 scaled = __int128(count) * numerator, unit = __int128(denominator) * 100;
  const __int128 size = scaled < 0 ? -scaled : scaled;
  const __int128 cents = size / unit + (size % unit * 2 >= unit ? 1 : 0);
  return static_cast<qint64>(scaled < 0 ? -cents : cents);
}

Currency Count(qint64 tenThousandths) { return Currency::FromRaw(tenThousandths); }
Currency Cents(qint64 cents) { return Currency::FromRaw(cents * 100); }

// Every count from -1.0000 to 6.0000, and amounts of a real size.
QList<qint64> Amounts() {
  QList<qint64> amounts;
  for (qint64 c = -10000; c <= 60000; ++c) amounts << c;
  amounts << 2500011500 << 2500011495 << 365000000 << 300000000 << 123456789999 << -10000000001 << 180759900;
  return amounts;
}

struct Share {
  const char* name;
  std::function<Currency(Currency)> share;
  qint64 numerator, denominator;  // the share as the rule states it
};

TEST(FiscalSharesTest, EachShareIsTheExactProductRoundedOnce) {
  const Currency p = Currency::FromUnits(1);
  const QList<Share> shares = {
      // An owned asset's deductible percentage.
      {"40 % of the value", [&](Currency v) { return DeductibleValueShare(v, p * 40, true); }, 40, 100},
      {"12.5 % of the value", [](Currency v) { return DeductibleValueShare(v, Count(125000), true); }, 125, 1000},
      {"33.33 % of the value", [](Currency v) { return DeductibleValueShare(v, Count(333300), true); }, 3333, 10000},
      {"93.34 % of the value", [](Currency v) { return DeductibleValueShare(v, Count(933400), true); }, 9334, 10000},
      // Days of the year, 365 in every year.
      {"1 day", [](Currency v) { return DaysShare(v, 1, true); }, 1, 365},
      {"181 days", [](Currency v) { return DaysShare(v, 181, true); }, 181, 365},
      {"183 days", [](Currency v) { return DaysShare(v, 183, true); }, 183, 365},
      {"364 days", [](Currency v) { return DaysShare(v, 364, true); }, 364, 365},
      // Non-deductible part of a multi-year balance: 66.66 is two thirds.
      {"66.66 non-deductible", [](Currency v) { return MultiYearNonDeductible(v, Count(666600), true); }, 2, 3},
      {"25.5 non-deductible", [](Currency v) { return MultiYearNonDeductible(v, Count(255000), true); }, 255, 1000},
      {"12.34 non-deductible", [](Currency v) { return MultiYearNonDeductible(v, Count(123400), true); }, 1234, 10000},
      // Yearly quota: 93.33 a fifth, 66.66 a third, else 100 - PERCIND.
      {"quota at 93.33", [](Currency v) { return MultiYearYearlyQuota(v, Count(933300), true); }, 1, 5},
      {"quota at 66.66", [](Currency v) { return MultiYearYearlyQuota(v, Count(666600), true); }, 1, 3},
      {"quota at 12.34", [](Currency v) { return MultiYearYearlyQuota(v, Count(123400), true); }, 8766, 10000},
      {"quota at 0", [](Currency v) { return MultiYearYearlyQuota(v, Currency(), true); }, 1, 1},
      // Maintenance ceilings.
      {"5 % ceiling", [](Currency v) { return MaintenanceCeiling(v, 5, true); }, 5, 100},
      {"11 % ceiling", [](Currency v) { return MaintenanceCeiling(v, 11, true); }, 11, 100},
      {"15 % ceiling", [](Currency v) { return MaintenanceCeiling(v, 15, true); }, 15, 100},
      {"25 % ceiling", [](Currency v) { return MaintenanceCeiling(v, 25, true); }, 25, 100},
  };
  const QList<qint64> amounts = Amounts();
  for (const Share& s : shares) {
    int wrong = 0;
    for (const qint64 a : amounts) {
      const Currency expected = Cents(ExactCents(a, s.numerator, s.denominator));
      const Currency got = s.share(Count(a));
      if (got == expected) continue;
      if (++wrong <= 3)
        ADD_FAILURE() << s.name << " of " << Count(a).ToPlainText(4).toStdString() << ": "
                      << got.ToPlainText(4).toStdString() << ", exactly " << expected.ToPlainText(2).toStdString();
    }
    EXPECT_EQ(wrong, 0) << s.name;
  }
}

// Named cases of the rules, each landing on or next to half a cent.
TEST(FiscalSharesTest, HalfCentsGoUpOnceAndOnlyOnce) {
  // 1,000.03 / 365 x 181 = 495.9053 (not 2.7398 x 181 = 495.9038);
  // 36,500.00 / 365 x 181 = 18,100.00.
  EXPECT_EQ(DaysShare(Count(10000300), 181, true), Cents(49591));
  EXPECT_EQ(DaysShare(Count(365000000), 181, true), Cents(1810000));
  // 1.825 x 181 / 365 = 0.905 exactly: up; 1.8249 gives 0.90497...
  EXPECT_EQ(DaysShare(Count(18250), 181, true), Cents(91));
  EXPECT_EQ(DaysShare(Count(18249), 181, true), Cents(90));
  // 18,075.99 x 40 % = 7,230.396.
  EXPECT_EQ(DeductibleValueShare(Count(180759900), Currency::FromUnits(40), true), Cents(723040));
  // Two thirds of 0.0074 is 0.00493...: no cent, though 0.0074 / 3 is 0.0025 at four decimals.
  EXPECT_EQ(MultiYearNonDeductible(Count(74), Count(666600), true), Currency());
  // Outside the euro a positive half cent goes down, a negative one away from zero.
  EXPECT_EQ(MaintenanceCeiling(Count(1000), 5, false), Currency());
  EXPECT_EQ(MaintenanceCeiling(Count(-1000), 5, false), Cents(-1));
}

}  // namespace
}  // namespace crv
