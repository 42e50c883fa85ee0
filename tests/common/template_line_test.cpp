#include "common/currency.h"
#include "common/formats.h"
#include "common/template_line.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace crv;

namespace {
class TemplateLine : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentCompanyDecimals();
    CurrentCompanyDecimals() = {2, 3, 2, 2, true};
    SetItalianFormats();
  }
  void TearDown() override { CurrentCompanyDecimals() = saved_; }
  CompanyDecimals saved_;
};
}  // namespace

TEST_F(TemplateLine, FieldsAndValues) {
  struct Case { const char* mask; QList<QVariant> values; const char* expected; } cases[] = {
      {"Sez: @_______________", {"A1"}, "Sez: A1              "},
      {"#______,__", {1234.5}, "  1.234,50"},
      {"%___", {7.6}, "   8"},
      {"!__,__", {12.5}, " 12,50"},
      {"#_______", {1234.5}, "1.234,50"},
      {"$________", {1.5}, "    1,500"},            // foreign-currency decimals
      {"!_______", {-1234.5}, "-1234,50"},
      {"#_______", {QVariant::fromValue(Currency::FromText("12,345"))}, "   12,35"},
      {"@____ #____", {QVariant(5), QVariant("x")}, "       0,00"},  // wrong kinds: empty text, zero
      {"&_________", {QDate(2011, 3, 5)}, "05/03/2011"},
      {"&_________|", {QDate()}, "          |"},
      {"&_________", {0}, "          "},
      {"&_________", {40607.0}, "05/03/2011"},      // a day count
      {"[@__] [#__,_]", {}, "[   ] [  0,0]"},        // missing values
      {"#@__", {1, "ab"}, "#ab "},                   // the first field is never completed
      {"@__ x @___", {"abcdef", "gh"}, "abc x gh  "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTemplate(c.mask, c.values), QString(c.expected)) << c.mask;
}

TEST_F(TemplateLine, TooWideNumberShowsAsterisks) {
  EXPECT_EQ(FormatTemplate("#______", {1234.5}), "*******");
  EXPECT_EQ(FormatTemplate("Tot. %__ fine", {12345}), "Tot. *** fine");
  EXPECT_EQ(FormatTemplate("%__", {-12}), "-12");
}

TEST_F(TemplateLine, StrayUnderscoresAndCommasCount) {
  // A comma after stray underscores sets the decimals flag for the next field.
  // Every underscore of the field then counts as a decimal, which cannot fit.
  EXPECT_EQ(FormatTemplate("__, !___", {1.5}), "__, ****");
  EXPECT_EQ(FormatTemplate("x, !___", {1.5}), "x, 1,50");
}
