#include "common/currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace crv;

TEST(Currency, FromText) {
  struct Case { const char* text; bool ok; qint64 raw; } cases[] = {
      {"1234,56", true, 12345600}, {"-1.234,5678", true, -12345678}, {"1234.56", true, 12345600},
      {"1.234.567", true, 12345670000}, {"1,234,567.5", true, 12345675000}, {" 7 ", true, 70000},
      {"+0,5", true, 5000}, {",5", true, 5000}, {"", false, 0}, {"-", false, 0}, {"1,23456", false, 0},
      {"12a", false, 0}, {"1 2", false, 0},
      // '.' groups thousands as an Italian operator writes them, and is a
      // decimal mark only where it cannot group.
      {"1.234", true, 12340000}, {"1.234,56", true, 12345600}, {"-12.345", true, -123450000},
      {"1.5", true, 15000}, {"0.500", true, 5000}, {"1.2345", true, 12345}, {"1.234.56", false, 0},
      {"1.23,5", false, 0}, {"1,234,56", false, 0}, {"1.234,5,6", false, 0}};
  for (const auto& c : cases) {
    bool ok = !c.ok;
    const Currency v = Currency::FromText(c.text, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v.Raw(), c.raw) << c.text;
    }
  }
}

TEST(Currency, ArithmeticIsExact) {
  Currency sum;
  for (int i = 0; i < 10; ++i) sum += Currency::FromDouble(0.1);
  EXPECT_EQ(sum, Currency::FromUnits(1));
  EXPECT_EQ(Currency::FromText("10,00") - Currency::FromText("0,01"), Currency::FromText("9,99"));
  EXPECT_EQ(Currency::FromText("2,50") * 3, Currency::FromText("7,50"));
  EXPECT_EQ(-Currency::FromUnits(2), Currency::FromUnits(-2));
  EXPECT_EQ(Currency::FromUnits(-2).Abs(), Currency::FromUnits(2));
  EXPECT_LT(Currency::FromUnits(1), Currency::FromUnits(2));
  EXPECT_TRUE(Currency().IsZero());
}

TEST(Currency, RatesRoundAtTheFourthDecimal) {
  // 100 at 22% is exact; 33.33 / 3 rounds to 11.11; a half goes away from zero.
  EXPECT_EQ(Currency::FromUnits(100) * 0.22, Currency::FromUnits(22));
  EXPECT_EQ(Currency::FromText("33,33") / 3, Currency::FromText("11,11"));
  EXPECT_EQ(Currency::FromDouble(0.00005), Currency::FromRaw(1));
  EXPECT_EQ(Currency::FromDouble(-0.00005), Currency::FromRaw(-1));
  EXPECT_DOUBLE_EQ(Ratio(Currency::FromUnits(1), Currency::FromUnits(4)), 0.25);
  EXPECT_DOUBLE_EQ(Ratio(Currency::FromUnits(1), Currency()), 0.0);
}

TEST(Currency, DividedByAWholeNumberRoundsTheCountHalfAway) {
  struct Case { qint64 raw; qint64 divisor; qint64 expected; } cases[] = {
      {5894993, 2, 2947497}, {-5894993, 2, -2947497}, {5894993, -2, -2947497}, {1, 2, 1}, {-1, 2, -1},
      {1, 3, 0}, {20000, 3, 6667}, {-20000, 3, -6667}, {10000000000000003, 3, 3333333333333334},
      {7, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ((Currency::FromRaw(c.raw) / c.divisor).Raw(), c.expected) << c.raw << " / " << c.divisor;
    EXPECT_EQ((Currency::FromRaw(c.raw) / int(c.divisor)).Raw(), c.expected) << c.raw << " / " << c.divisor;
  }
}

TEST(Currency, RatesWorkOnTheCountAsTheirDecimals) {
  // Products of 10^11 units and more, where a double of the amount drifts
  // by a ten-thousandth; halves of a ten-thousandth go away from zero.
  struct Case { qint64 raw; double rate; qint64 times; qint64 divided; } cases[] = {
      {5894993, 2.0, 11789986, 2947497},
      {-5894993, 2.0, -11789986, -2947497},
      {7854138572100987, 0.22, 1727910485862217, 35700629873186305},
      {9459262092732064, 0.1, 945926209273206, 94592620927320640},
      {9198219959711757, 0.5, 4599109979855879, 18396439919423514},
      {1, 0.5, 1, 2},
      {-3, 0.5, -2, -6},
      {1000000, 0.03, 30000, 33333333},
      {10000, -0.22, -2200, -45455},
      {10000, 1e-30, 0, std::numeric_limits<qint64>::max()},
      {10000, 1e30, std::numeric_limits<qint64>::max(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((Currency::FromRaw(c.raw) * c.rate).Raw(), c.times) << c.raw << " * " << c.rate;
    EXPECT_EQ((c.rate * Currency::FromRaw(c.raw)).Raw(), c.times) << c.rate << " * " << c.raw;
    EXPECT_EQ((Currency::FromRaw(c.raw) / c.rate).Raw(), c.divided) << c.raw << " / " << c.rate;
  }
  const Currency amount = Currency::FromUnits(5);
  EXPECT_EQ(amount / 0.0, Currency());
  EXPECT_EQ(amount / std::nan(""), Currency());
  EXPECT_EQ(amount * std::numeric_limits<double>::infinity(), Currency());
}

TEST(Currency, FromDoubleRoundsTiesAsRoundHalfUp) {
  // A half of a ten-thousandth goes away from zero, judged on four further
  // digits so a stored 1.00005 (1.0000499... in binary) still counts.
  struct Case { double value; qint64 raw; } cases[] = {
      {0.00025, 3}, {0.00015, 2}, {-0.00025, -3}, {1.00005, 10001}, {-1.00005, -10001},
      {2.675, 26750}, {0.000049994, 0}, {1.23456, 12346}, {0.1, 1000},
      {std::nan(""), 0}, {1e300, std::numeric_limits<qint64>::max()}, {-1e300, std::numeric_limits<qint64>::min()}};
  for (const auto& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw) << c.value;
}

// A stored amount is the double nearest to it; read back it must be the
// amount again: every ten-thousandth while a double tells them apart
// (below 2^38), every cent up to the largest balances and past them to
// about 7e13. Random amounts at each size, of both signs.
TEST(Currency, FromDoubleReadsStoredAmountsBackExact) {
  struct Size {
    qint64 from;  // ten-thousandths
    qint64 step;  // of the amounts drawn
  } sizes[] = {{1'000'000'000'000, 1},          {2'500'000'000'000'000, 1},      {3'000'000'000'000'000, 100},
               {9'000'000'000'000'000, 100},    {99'999'999'999'999'900, 100},   {480'000'000'000'000'000, 100},
               {700'000'000'000'000'000, 100}};
  std::mt19937_64 random(20261216);
  for (const Size& s : sizes) {
    int wrong = 0;
    for (int i = 0; i < 20000; ++i) {
      const qint64 raw = (s.from + qint64(random() % 10'000'000'000ULL)) / s.step * s.step;
      for (qint64 amount : {raw, -raw})
        if (Currency::FromDouble(Currency::FromRaw(amount).ToDouble()).Raw() != amount && ++wrong < 4)
          ADD_FAILURE() << amount << " read back as " << Currency::FromDouble(Currency::FromRaw(amount).ToDouble()).Raw();
    }
  }
  // The largest line and the largest balance, exactly.
  EXPECT_EQ(Currency::FromDouble(999999999999.99).Raw(), 9'999'999'999'999'900);
  EXPECT_EQ(Currency::FromDouble(9999999999999.99).Raw(), 99'999'999'999'999'900);
  EXPECT_EQ(Currency::FromDouble(-48999999999999.51).Raw(), -489'999'999'999'995'100);
}

TEST(Currency, PlainText) {
  struct Case { qint64 raw; int decimals; const char* text; } cases[] = {
      {12345678, 4, "1234.5678"}, {12345678, 2, "1234.57"}, {-12345000, 2, "-1234.50"},
      {5000, 0, "1"}, {-5000, 0, "-1"}, {-40, 2, "0.00"}, {0, 2, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(Currency::FromRaw(c.raw).ToPlainText(c.decimals), QString(c.text));
}
