/*
 * Runs tables of decimals, values and expected results through the rounding routines, for doubles
 * and for Currency, and ends with rounded shares of an amount. RoundAmount treats a tie
 * differently inside and outside the euro, a setting it takes from the shared company decimals or
 * from its last argument. Tests that change the shared setting copy it first and put it back at
 * the end.
 */
#include "common/formats.h"
#include "common/rounding.h"

#include <gtest/gtest.h>

#include <limits>

using namespace crv;

TEST(Rounding, HalfUpJudgesFourDigits) {
  // 1.005 has no exact double and is stored slightly below, yet it must give 1.01. 1.00499 is
  // 100.499 hundredths, under the half, and stays at 1.
  struct Case { int n; double x; double expected; } cases[] = {
      {2, 1.005, 1.01}, {2, -1.005, -1.01}, {2, 1.0049, 1.0}, {2, 1.00499, 1.0},
      {0, 2.5, 3}, {0, -2.5, -3}, {0, 2.4999, 2}, {2, 0.0, 0.0}, {2, 123456.785, 123456.79},
      {3, 0.0005, 0.001}, {2, 2.675, 2.68}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundHalfUp(c.n, c.x), c.expected) << c.n << " " << c.x;
  // 0.49995 of the last decimal and above counts as a half.
  EXPECT_DOUBLE_EQ(RoundHalfUp(0, 2.49995), 3);
  EXPECT_DOUBLE_EQ(RoundHalfUp(0, 2.49994), 2);
}

TEST(Rounding, UpFromSixTenths) {
  // The remainder must reach six tenths of the last decimal: 1.2559 is 125.59 hundredths and gives
  // 1.25, 1.2560 is 125.60 and gives 1.26. Negative values go by their size.
  struct Case { int n; double x; double expected; } cases[] = {
      {2, 1.2559, 1.25}, {2, 1.2560, 1.26}, {0, 2.59, 2}, {0, 2.6, 3}, {0, -2.6, -3}, {0, -2.59, -2}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundUpFrom06(c.n, c.x), c.expected) << c.n << " " << c.x;
}

TEST(Rounding, AmountFollowsTheCompanyCurrency) {
  CompanyDecimals saved = CurrentCompanyDecimals();
  CurrentCompanyDecimals().accountsInEuro = true;
  EXPECT_DOUBLE_EQ(RoundAmount(0, 2.5), 3);
  EXPECT_DOUBLE_EQ(RoundAmount(2, 1.005), 1.01);
  CurrentCompanyDecimals().accountsInEuro = false;
  // Outside the euro a tie goes to the lower number, so 2.5 falls to 2 and -2.5 to -3.
  EXPECT_DOUBLE_EQ(RoundAmount(0, 2.5), 2);
  EXPECT_DOUBLE_EQ(RoundAmount(0, -2.5), -3);
  EXPECT_DOUBLE_EQ(RoundAmount(0, 2.6), 3);
  CurrentCompanyDecimals() = saved;
}

// Decimals far outside a double's digits (a damaged form program's) give a
// number, never "not a number": the value itself, or 0 for a place above
// every double.
TEST(Rounding, DecimalsBeyondADoubleGiveTheValueOrZero) {
  CompanyDecimals saved = CurrentCompanyDecimals();
  struct Case { int n; double x; double expected; } cases[] = {
      {400, 2.345, 2.345}, {32767, -2.345, -2.345}, {20, 1e300, 1e300}, {-400, 2.345, 0}, {-32767, 1e300, 0}};
  for (const auto& c : cases) {
    // Compared exactly, since the value must come back unchanged. Ten to the 400th overflows a
    // double, and so does 1e300 scaled by twenty decimals.
    EXPECT_EQ(RoundHalfUp(c.n, c.x), c.expected) << c.n << " " << c.x;
    EXPECT_EQ(RoundUpFrom06(c.n, c.x), c.expected) << c.n << " " << c.x;
    for (bool euro : {true, false}) {
      CurrentCompanyDecimals().accountsInEuro = euro;
      EXPECT_EQ(RoundAmount(c.n, c.x), c.expected) << c.n << " " << c.x << " euro " << euro;
    }
  }
  CurrentCompanyDecimals() = saved;
}

TEST(Rounding, CurrencyMatchesDouble) {
  struct Case { int n; const char* value; const char* expected; } cases[] = {
      {2, "1,005", "1.0100"}, {2, "-1,005", "-1.0100"}, {2, "1,0049", "1.0000"}, {0, "2,5", "3.0000"},
      {0, "-2,5", "-3.0000"}, {4, "1,2345", "1.2345"}, {1, "0,05", "0.1000"}, {0, "0", "0.0000"}};
  for (const auto& c : cases) {
    bool ok = false;
    const Currency v = Currency::FromText(c.value, &ok);
    ASSERT_TRUE(ok) << c.value;
    EXPECT_EQ(RoundHalfUp(c.n, v).ToPlainText(), QString(c.expected)) << c.value;
  }
  EXPECT_EQ(RoundUpFrom06(2, Currency::FromText("1,2559")), Currency::FromText("1,25"));
  EXPECT_EQ(RoundUpFrom06(2, Currency::FromText("1,2560")), Currency::FromText("1,26"));
}

TEST(Rounding, CurrencyOutsideTheEuroStaysOnTheCount) {
  // The count is in ten-thousandths: 1,005 is 10050, halfway between 10000 and 10100, and takes
  // the lower one, while -10050 takes -10100.
  struct Case { int n; const char* value; const char* expected; } cases[] = {
      {2, "1,005", "1.0000"}, {2, "1,0051", "1.0100"}, {2, "-1,005", "-1.0100"}, {2, "-1,0049", "-1.0000"},
      {0, "2,5", "2.0000"}, {0, "-2,5", "-3.0000"}, {0, "2,5001", "3.0000"}, {3, "1,0005", "1.0000"},
      {-3, "1500", "1000.0000"}, {4, "1,2345", "1.2345"},
      // Beyond what a double of the amount keeps to the ten-thousandth.
      {2, "94.592.620.927,3250", "94592620927.3200"}, {2, "-94.592.620.927,3250", "-94592620927.3300"}};
  for (const auto& c : cases) {
    bool ok = false;
    const Currency v = Currency::FromText(c.value, &ok);
    ASSERT_TRUE(ok) << c.value;
    EXPECT_EQ(RoundAmount(c.n, v, false).ToPlainText(), QString(c.expected)) << c.n << " " << c.value;
  }
  // Where the double form is exact enough it agrees with the count.
  for (int n = 0; n <= 3; ++n)
    for (qint64 raw = -30000; raw <= 30000; raw += 7) {
      // Steps of 7 share no factor with 10, so the counts between -3 and 3 run through every last
      // digit, ties included.
      const Currency v = Currency::FromRaw(raw);
      EXPECT_EQ(RoundAmount(n, v, false), Currency::FromDouble(RoundAmount(n, v.ToDouble(), false))) << n << " " << raw;
    }
}

TEST(Rounding, HalfEvenForPagePositions) {
  // A tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4.
  const struct {
    double value;
    int rounded;
  } cases[] = {{2.5, 2}, {3.5, 4}, {148.5, 148}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {0.0, 0}, {105.00000000000001, 105}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

// A share beyond the range of the count is clamped, as Currency's own
// products are, instead of wrapping round to another sign.
TEST(Rounding, AFractionBeyondTheCountIsClamped) {
  const Currency large = Currency::FromRaw(std::numeric_limits<qint64>::max() / 2);
  // The largest count cut down to whole hundredths, because a clamped result still has two
  // decimals.
  const qint64 most = std::numeric_limits<qint64>::max() / 100 * 100;
  EXPECT_EQ(RoundedFraction(2, large, 1000000, 1, true), Currency::FromRaw(most));
  EXPECT_EQ(RoundedFraction(2, -large, 1000000, 1, true), Currency::FromRaw(-most));
  // The division leaves 4611686018427 ten-thousandths, and the last 27 are under half a hundredth,
  // so they drop.
  EXPECT_EQ(RoundedFraction(2, large, 1, 1000000, true), Currency::FromRaw(4611686018400));
}
