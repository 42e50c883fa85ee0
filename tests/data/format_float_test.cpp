/*
 * Runs a table of format strings through FormatFloat and compares the text, with a comma before
 * the decimals and a point between thousands.
 */
#include <gtest/gtest.h>

#include "data/format_float.h"

using namespace crv;

TEST(FormatFloat, GridFormats) {
  struct Case { const char* format; double value; const char* text; };
  // The blank third section turns zero into a space, while a negative value with an empty second
  // section uses the first one with a minus sign.
  const Case cases[] = {
      {"###,###,###,##0.00;; ", 1234.5, "1.234,50"},
      {"###,###,###,##0.00;; ", 0.0, " "},
      {"###,###,###,##0.00;; ", -1234.567, "-1.234,57"},
      {"###,###,###,###;; ", 1234567, "1.234.567"},
      {"############;; ", 1234567, "1234567"},
      {"###,###,###,###", 0.4, ""},
      {"#,##0.0#", 2.5, "2,5"},
      {"#,##0.0#", 2.345, "2,35"},
      {"0.000", -0.0001, "0,000"},
      {"\"EUR \"#,##0.00", 12, "EUR 12,00"},
      {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
      {"", 0.1 + 0.2, "0,3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format << " " << c.value;
}
