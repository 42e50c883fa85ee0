#include "common/currency.h"

#include <gtest/gtest.h>

using namespace crv;

TEST(Currency, FromText) {
  struct Case { const char* text; bool ok; qint64 raw; } cases[] = {
      {"1234,56", true, 12345600}, {"-1.234,5678", true, -12345678}, {"1234.56", true, 12345600},
      {"1.234.567", true, 12345670000}, {"1,234,567.5", true, 12345675000}, {" 7 ", true, 70000},
      {"+0,5", true, 5000}, {",5", true, 5000}, {"", false, 0}, {"-", false, 0}, {"1,23456", false, 0},
      {"12a", false, 0}, {"1 2", false, 0}};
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

TEST(Currency, PlainText) {
  struct Case { qint64 raw; int decimals; const char* text; } cases[] = {
      {12345678, 4, "1234.5678"}, {12345678, 2, "1234.57"}, {-12345000, 2, "-1234.50"},
      {5000, 0, "1"}, {-5000, 0, "-1"}, {-40, 2, "0.00"}, {0, 2, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(Currency::FromRaw(c.raw).ToPlainText(c.decimals), QString(c.text));
}
