/*
 * Checks the layout of printed text: spreading blanks to fill a width, wrapping at blanks, and
 * writing amounts in Italian words. Wrapping can justify the lines it cuts, and HundredsInWords is
 * also tested alone on groups of up to three digits.
 */
#include "common/text_layout.h"

#include <gtest/gtest.h>

using namespace crv;

TEST(TextLayout, JustifyLine) {
  // The text is trimmed first, then the missing blanks are shared among the gaps with the
  // remainder to the last: 5 characters in 8 leave 3 blanks, one for the first gap and two for the
  // second. A single word has no gap and is not padded.
  struct Case { const char* text; int width; const char* expected; } cases[] = {
      {"A B C", 9, "A   B   C"}, {"A B C", 8, "A  B   C"}, {"  word  ", 10, "word"},
      {" long text ", 4, "long text"}, {"A  B", 5, "A   B"}};
  for (const auto& c : cases) EXPECT_EQ(JustifyLine(c.text, c.width), QString(c.expected)) << c.text;
}

TEST(TextLayout, WrapText) {
  QStringList lines{"old"};
  WrapText("il gatto e la volpe", 9, &lines, false);
  // The old content of the list is replaced. The ninth character is itself a blank, so it stays at
  // the end of the first line.
  EXPECT_EQ(lines, QStringList({"il gatto ", "e la", "volpe"}));
  // The break is the last blank within the width: a word that ends exactly
  // at the width moves to the next line.
  WrapText("il gatto e la volpe", 8, &lines, false);
  EXPECT_EQ(lines, QStringList({"il", "gatto e ", "la volpe"}));
  WrapText("abcdefghij kl", 4, &lines, false);
  EXPECT_EQ(lines, QStringList({"abcd", "efgh", "ij", "kl"}));  // a long word is cut
  WrapText("aa bb cc dd", 6, &lines, true);
  // The last line is not justified; spread to six it would have two blanks between the words.
  EXPECT_EQ(lines, QStringList({"aa  bb", "cc dd"}));
  WrapText("short", 10, &lines, true);
  EXPECT_EQ(lines, QStringList({"short"}));
  WrapText("x", 10, nullptr, true);  // no list: nothing happens
}

TEST(TextLayout, AmountInWords) {
  // Cents are cut, not rounded, so 10.999 gives 99. Zero has no word before the slash, and
  // negative amounts or those from 1e12 up give an empty text.
  struct Case { double amount; const char* words; } cases[] = {
      {1234567890, "UNMILIARDODUECENTOTRENTAQUATTROMILIONICINQUECENTOSESSANTASETTEMILAOTTOCENTONOVANTA/00"},
      {1000, "MILLE/00"}, {2001.5, "DUEMILAUNO/50"}, {1000000, "UNMILIONE/00"}, {0, "/00"}, {0.1, "/10"},
      {21, "VENTUNO/00"}, {100, "CENTO/00"}, {10.999, "DIECI/99"}, {1234.5, "MILLEDUECENTOTRENTAQUATTRO/50"},
      {2000000000, "DUEMILIARDI/00"}, {17, "DICIASSETTE/00"}, {19017.19, "DICIANNOVEMILADICIASSETTE/19"}, {999999999999.99,
       "NOVECENTONOVANTANOVEMILIARDINOVECENTONOVANTANOVEMILIONINOVECENTONOVANTANOVEMILANOVECENTONOVANTANOVE/99"},
      {-1, ""}, {1e12, ""}};
  for (const auto& c : cases) EXPECT_EQ(AmountInWords(c.amount), QString(c.words)) << c.amount;
}

TEST(TextLayout, HundredsInWords) {
  struct Case { const char* digits; const char* words; } cases[] = {
      {"0", ""}, {"1", "UNO"}, {"28", "VENTIOTTO"}, {"31", "TRENTAUNO"}, {"101", "CENTOUNO"}, {"121", "CENTOVENTUNO"},
      {"200", "DUECENTO"}, {"019", "DICIANNOVE"}, {"117", "CENTODICIASSETTE"}, {"999", "NOVECENTONOVANTANOVE"}, {"x", ""}};
  for (const auto& c : cases) EXPECT_EQ(HundredsInWords(c.digits), QString(c.words)) << c.digits;
}
