/*
 * Checks the small text helpers: slicing, replacing, splitting into fields, converting accents,
 * and reading and writing numbers. Number texts follow the shared formats and decimal codes the
 * shared company decimals, so the tests set what they need before calling. The edge cases fix what
 * callers get for bad input, mostly an empty text or zero instead of an error.
 */
#include <limits>
#include "common/formats.h"
#include "common/text_routines.h"

#include <gtest/gtest.h>

using namespace crv;

TEST(TextRoutines, Slicing) {
  EXPECT_EQ(StrLeft("ABC", 2), "AB");
  EXPECT_EQ(StrLeft("", 2), "");
  EXPECT_EQ(StrRight("ABC", 5), "ABC");
  EXPECT_EQ(StrRight("ABCDEF", 2), "EF");
  // Positions count from 1, and a count of 0 means up to the end of the text.
  EXPECT_EQ(StrMid("ABCDEF", 3, 0), "CDEF");
  EXPECT_EQ(StrMid("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(StrMid("ABC", 5, 1), "");
  EXPECT_EQ(TextBefore(" AB - CD ", "-"), "AB");
  EXPECT_EQ(TextAfter(" AB - CD ", "-"), "CD");
  // Without the separator the whole text counts as the part before it, still trimmed.
  EXPECT_EQ(TextBefore(" AB ", "-"), "AB");
  EXPECT_EQ(TextAfterChar("K=V", '='), "V");
  EXPECT_EQ(TrimText(QString("\t a b\r\n")), "a b");
  EXPECT_EQ(Replicate("", '-', 3), "---");
  EXPECT_EQ(Replicate("x", '0', 0), "x");
  EXPECT_EQ(PadLeft("12", '0', 5), "00012");
  // Padding never cuts: a text already longer than the width comes back whole.
  EXPECT_EQ(PadLeft("123456", '0', 5), "123456");
}

TEST(TextRoutines, ReplaceAll) {
  // The search goes on after each replaced piece: in aaa the first two letters become b and the
  // single a left over no longer matches.
  struct Case { const char* text; const char* searched; const char* replacement; const char* expected; } cases[] = {
      {"aXa", "a", "aa", "aaXaa"},   // replaced text is not searched again
      {"aaa", "aa", "b", "ba"},
      {"abc", "", "z", "abc"},       // empty searched text changes nothing
      {"a'b'c", "'", "''", "a''b''c"},
      {"xyx", "x", "", "y"},
      {"ABC", "b", "Z", "ABC"},      // letter case counts
  };
  for (const auto& c : cases) {
    QString t = c.text;
    ReplaceAllText(t, c.searched, c.replacement);
    EXPECT_EQ(t, QString(c.expected)) << c.text;
    // StrReplaceAll works on its own copy and must give the same result as ReplaceAllText.
    QString u = c.text;
    StrReplaceAll(u, c.searched, c.replacement);
    EXPECT_EQ(u, t);
  }
}

TEST(TextRoutines, SeparatedFields) {
  const QString t = "A;B;;D";
  EXPECT_EQ(CountFields(t, ';'), 4);
  // Fields are separators plus one, so an empty text still has one field, an empty one.
  EXPECT_EQ(CountFields("", ';'), 1);
  struct Case { int index; const char* field; } cases[] = {{0, "A"}, {1, "B"}, {2, ""}, {3, "D"}, {4, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(GetField(t, ';', c.index), QString(c.field)) << c.index;
  EXPECT_EQ(GetField(" a ; b ", ';', 1), "b");
}

TEST(TextRoutines, CsvFields) {
  // A separator inside quotes does not split, and the outer quotes are removed with the blanks
  // around them.
  struct Case { const char* text; int index; const char* field; } cases[] = {
      {"\"A;1\";B", 0, "A;1"},
      {"\"A;1\";B", 1, "B"},
      {"\"A;1\";B", 2, ""},
      {" \"x\" ;y", 0, "x"},
      {"\";b", 0, ";b"},          // odd quotes: the rest is one field
      {"\";b", 1, ""},
      {"\";\"", 0, ";"},
      {"\"\"", 0, ""},
      {"\";x", 5, ""},
      {"a\"b\"c;d", 0, "a\"b\"c"},  // inner quotes kept
      {"\"", 0, ""},                // lone quote
  };
  for (const auto& c : cases) EXPECT_EQ(GetCsvField(c.text, ';', c.index), QString(c.field)) << c.text << " " << c.index;
  // The CSV count stops at the first empty field: A;;C gives 1, where counting separators would
  // give 3. An empty text gives 0, unlike CountFields.
  struct Count { const char* text; int n; } counts[] = {{"A;;C", 1}, {"A;B;C", 3}, {"", 0}, {"\"A;1\";B", 2}};
  for (const auto& c : counts) EXPECT_EQ(CountCsvFields(c.text, ';'), c.n) << c.text;
}

TEST(TextRoutines, Accents) {
  // DOS bytes as a Windows-1252 decode shows them.
  const QString dos = QString("citt") + QChar(0x2026) + " perch" + QChar(0x201A) + " caff" + QChar(0x0160) +
                      " cos" + QChar(0x008D) + " per" + QChar(0x2022) + " pi" + QChar(0x2014) + QChar(0xF0);
  const QString ansi = QString::fromUtf8("città perché caffè così però più ");
  EXPECT_EQ(OemToAnsiAccents(dos), ansi);
  EXPECT_EQ(AnsiToOemAccents(QString::fromUtf8("città")), QString("citt") + QChar(0x2026));
  // The same DOS byte may arrive undecoded: 0x85 as it stands gives the same letter as 0x2026, its
  // Windows-1252 form.
  EXPECT_EQ(OemToAnsiAccents(QString(QChar(0x85))), QString::fromUtf8("à"));
  EXPECT_EQ(OemToAnsiAccents("   "), "   ");
}

TEST(TextRoutines, NumbersAndValues) {
  SetItalianFormats();
  // With the comma as decimal sign 1.5 is not a number and gives 0. So do nan, the infinities and
  // 1e400, which overflows a double, so the result is always finite here.
  struct Case { const char* text; double value; } cases[] = {
      {" 12,5 ", 12.5}, {"-3", -3}, {"1.5", 0}, {"abc", 0}, {"", 0}, {"1e3", 1000},
      {"nan", 0}, {"inf", 0}, {"-inf", 0}, {"1e400", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloatSafe(c.text), c.value) << c.text;
  SetSqlFormats();
  EXPECT_DOUBLE_EQ(StrToFloatSafe("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatSafe("1,5"), 0);
  // The formats are shared and outlive the test, so the SQL ones must not stay behind.
  SetItalianFormats();
  EXPECT_EQ(CurrentFormats().decimalSeparator, QChar(','));

  EXPECT_TRUE(IntToBool(-1));
  EXPECT_FALSE(IntToBool(0));
  // True becomes -1, so comparing the result with 1 would miss it.
  EXPECT_EQ(BoolToInt(true), -1);
  EXPECT_EQ(BoolToInt(false), 0);
  EXPECT_TRUE(IsFieldEmpty(QVariant()));
  EXPECT_TRUE(IsFieldEmpty(QVariant(0)));
  EXPECT_TRUE(IsFieldEmpty(QVariant(0.0)));
  EXPECT_TRUE(IsFieldEmpty(QVariant(QString())));
  // The number 0 counts as empty, but the text 0 does not.
  EXPECT_FALSE(IsFieldEmpty(QVariant(QString("0"))));
  EXPECT_FALSE(IsFieldEmpty(QVariant(2.5)));
  EXPECT_EQ(CliForKind("C-000001"), 1);
  EXPECT_EQ(CliForKind("F-000001"), 2);
  EXPECT_EQ(CliForKind("01-02-03"), 0);
  // Both start at 9 so that an output left unwritten shows up.
  int q = 9, r = 9;
  DivMod(-7, 2, q, r);
  // The quotient is cut towards zero and the remainder takes the sign of the dividend: -3 * 2 - 1
  // = -7.
  EXPECT_EQ(q, -3);
  EXPECT_EQ(r, -1);
  DivMod(7, 0, q, r);
  EXPECT_EQ(q, 0);
  // The quotient an int cannot hold saturates instead of trapping.
  DivMod(std::numeric_limits<int>::min(), -1, q, r);
  EXPECT_EQ(q, std::numeric_limits<int>::max());
  // The exact quotient would be 2147483648, one above the largest int. With the quotient held at
  // 2147483647 the remainder must be -1, and the sum is done in 64 bits so that it cannot overflow
  // itself.
  EXPECT_EQ(qint64(q) * -1 + r, qint64(std::numeric_limits<int>::min()));
}

TEST(TextRoutines, CompanyDecimalsByCode) {
  CompanyDecimals saved = CurrentCompanyDecimals();
  // Four different values, so that a code reading the wrong field is noticed. A digit stands for
  // itself and an unknown code gives 0.
  CurrentCompanyDecimals() = {2, 3, 4, 1, true};
  struct Case { const char* code; int n; } cases[] = {{"I", 2}, {"D", 3}, {"L", 4}, {"Q", 1}, {"5", 5}, {"x", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(NrDecFromCode(c.code), c.n) << c.code;
  CurrentCompanyDecimals() = saved;
}

TEST(TextRoutines, GlobalValues) {
  // Needs a store in which this name has not been set yet. Names ignore letter case, so the second
  // write below replaces the first.
  EXPECT_EQ(GetGlobalValue("MOD740"), "");
  SetGlobalValue("MOD740", "X");
  SetGlobalValue("mod740", "Y");
  EXPECT_EQ(GetGlobalValue("MOD740"), "Y");
}

TEST(TextRoutines, FormatNumberText) {
  SetItalianFormats();
  // Halves round away from zero, so -1234.5 gives -1.235. A value that rounds to zero loses its
  // minus sign, and a carry can add a thousands separator, as 999.995 does.
  struct Case { double value; int decimals; bool thousands; const char* text; } cases[] = {
      {1234567.891, 2, true, "1.234.567,89"}, {1234567.891, 2, false, "1234567,89"}, {-1234.5, 0, true, "-1.235"},
      {0.005, 2, true, "0,01"}, {123, 0, true, "123"}, {-0.001, 2, true, "0,00"}, {999.995, 2, true, "1.000,00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatNumberText(c.value, c.decimals, c.thousands), QString(c.text)) << c.value;
}
