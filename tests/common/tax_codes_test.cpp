/*
 * Checks the control characters of VAT numbers and tax codes, the birth data and age read from a
 * tax code, and the composing of a codline. Decoding accepts less than the plain check: a
 * company's eleven digits pass the check but hold no birth data. The century of a two-digit year
 * depends on the current day, so the tests pass that day in or set the clock.
 */
#include "common/clock.h"
#include "common/tax_codes.h"

#include <gtest/gtest.h>

using namespace crv;

TEST(TaxCodes, VatNumber) {
  // By the standard check the odd places of 06363391001 add up to 16 and the doubled even places
  // to 14; 30 ends in 0 and passes, while a last digit of 2 makes 31. All zeros pass because their
  // sum is 0.
  struct Case { const char* text; bool ok; } cases[] = {
      {"", true}, {"06363391001", true}, {"06363391002", false}, {"0636339100", false},
      {"0636339100A", false}, {"ABCDEFGHIJK", false}, {"00000000000", true}};
  for (const auto& c : cases) EXPECT_EQ(CheckVatNumber(c.text), c.ok) << c.text;
}

TEST(TaxCodes, TaxCode) {
  // The check letter is computed on the characters as written. In place 15 the digit 2 weighs 5
  // and the letter N 20, so the remainder moves from 18, an S, to 33 - 26 = 7, an H.
  struct Case { const char* text; bool ok; } cases[] = {
      {"", true},
      {"06363391001", true},       // a company's number
      {"RSSMRA85T10A562S", true},
      {"RSSMRA85T10A562T", false}, // wrong check letter
      {"rssmra85t10a562s", false}, // lower case
      {"RSSMRA85T10A56NH", true},  // letter standing for a digit, check letter recomputed
      {"RSSMRA85T10A56NS", false},
      {"RSSMRA85T10A56XH", false}, // X stands for no digit
      {"RSSMRA85T10A562", false},
      {"RSSMRA8ST10A562S", false},
      {"1SSMRA85T10A562S", false}};
  for (const auto& c : cases) EXPECT_EQ(CheckTaxCode(c.text), c.ok) << c.text;
  // An empty text has no character that fails, so a caller that needs content must test the length
  // itself.
  EXPECT_TRUE(IsAllUpperLetters(""));
  EXPECT_FALSE(IsAllUpperLetters("ABc"));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("01 3"));
}

TEST(TaxCodes, Decode) {
  const QDate today(2026, 6, 1);
  struct Case { const char* code; const char* place; const char* sex; QDate birth; } cases[] = {
      {"RSSMRA85T10A562S", "A562", "M", QDate(1985, 12, 10)},
      {"RSSMRA85T45A562H", "A562", "F", QDate(1985, 12, 5)},   // day 45: a woman born on the 5th
      {"RSSMRA05T10A562A", "A562", "M", QDate(2005, 12, 10)},  // born this century
      {"RSSMRA85T10A56NH", "A562", "M", QDate(1985, 12, 10)},  // omocodia decoded
  };
  for (const auto& c : cases) {
    QString place, sex;
    QDate birth;
    ASSERT_TRUE(DecodeTaxCode(c.code, &place, &sex, &birth, today)) << c.code;
    EXPECT_EQ(place, QString(c.place));
    EXPECT_EQ(sex, QString(c.sex));
    EXPECT_EQ(birth, c.birth) << c.code;
  }
  QDate birth;
  // Outputs that are not wanted may be null. Seen from 2004 the year 05 as 2005 would lie in the
  // future, so the birth falls back to 1905.
  ASSERT_TRUE(DecodeTaxCode("RSSMRA05T10A562A", nullptr, nullptr, &birth, QDate(2004, 1, 1)));
  EXPECT_EQ(birth, QDate(1905, 12, 10));
  EXPECT_FALSE(DecodeTaxCode("06363391001", nullptr, nullptr, &birth, today));
  EXPECT_FALSE(DecodeTaxCode("RSSMRA85T10A562T", nullptr, nullptr, &birth, today));
}

TEST(TaxCodes, Age) {
  // AgeFromTaxCode takes no current day, unlike DecodeTaxCode, so the clock must supply it for the
  // choice of century.
  ScopedClock clock(QDate(2026, 6, 1));
  // Born 10/12/1985.
  const QString code = "RSSMRA85T10A562S";
  struct Case { QDate at; int age; } cases[] = {
      {QDate(2011, 12, 10), 25},  // the birthday itself: not yet
      {QDate(2011, 12, 11), 26},
      {QDate(2011, 1, 1), 25},
      {QDate(1985, 12, 9), 0},
      {QDate(1985, 12, 10), 0},
      {QDate(), 0}};
  for (const auto& c : cases) EXPECT_EQ(AgeFromTaxCode(code, c.at), c.age) << c.at.toString().toStdString();
  EXPECT_EQ(AgeFromTaxCode("06363391001", QDate(2011, 1, 1)), 0);
  EXPECT_EQ(AgeFromTaxCode("RSSMRA05T10A562A", QDate(2026, 1, 1)), 20);  // born 2005
  // Born 29/02/1984 ("RSSMRA84B29A562?"): in a year without the 29th the
  // birthday is the 28th.
  QString leap = "RSSMRA84B29A562";
  // Tries the letters until one passes as the check letter. The size test after the loop stops the
  // case if none did.
  for (char c = 'A'; c <= 'Z'; ++c)
    if (CheckTaxCode(leap + c)) {
      leap += c;
      break;
    }
  ASSERT_EQ(leap.size(), 16);
  // The age rises only on the day after the birthday: on 28/02/2011 it is still 26, and in 2012
  // the 29th exists and the change waits for 1 March.
  EXPECT_EQ(AgeFromTaxCode(leap, QDate(2011, 2, 28)), 26);
  EXPECT_EQ(AgeFromTaxCode(leap, QDate(2011, 3, 1)), 27);
  EXPECT_EQ(AgeFromTaxCode(leap, QDate(2012, 2, 29)), 27);
  EXPECT_EQ(AgeFromTaxCode(leap, QDate(2012, 3, 1)), 28);
}

TEST(TaxCodes, Codline) {
  // The year counts by its last two digits, so 11 and 2011 give the same line, and a ninth
  // character of the second code is ignored. A piece of the wrong length, an empty kind or a
  // negative amount gives an empty line.
  struct Case { const char* c4; const char* c8; const char* year; const char* c2; const char* kind; double amount; const char* line; } cases[] = {
      {"1234", "12345678", "11", "01", "1", 1234.56, "12345678111011258"},
      {"1234", "12345678", "2011", "01", "1", 1234.99, "12345678111011258"},  // cents dropped
      {"9876", "876543219", "2010", "22", "6", 5555, "87654321101226931"},  // kind 6 ignores the amount
      {"9876", "87654321", "2010", "22", "6", 0, "87654321101226931"},
      {"123", "12345678", "11", "01", "1", 1, ""},
      {"1234", "1234567", "11", "01", "1", 1, ""},
      {"1234", "12345678", "011", "01", "1", 1, ""},
      {"1234", "12345678", "11", "1", "1", 1, ""},
      {"1234", "12345678", "11", "01", "", 1, ""},
      {"1234", "12345678", "11", "01", "1", -1, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(CalcCodline(c.c4, c.c8, c.year, c.c2, c.kind, c.amount), QString(c.line)) << c.c4 << " " << c.year;
}
