/*
 * Pins down the text helpers on literal values: padding, splitting at a separator, the number at
 * the end of a name, and amounts spelled in Italian. The helpers share no state; only CutToken
 * changes the string it is given.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "invoicing/engine/doc_text_helpers.h"

using namespace crv;

TEST(DocTextHelpers, Padding) {
  EXPECT_EQ(PadLeftWith("7", '0', 3), "007");
  EXPECT_EQ(PadRightWith("AB", ' ', 5), "AB   ");
  const QString thirty(30, 'x');
  // Padding only lengthens: a text of 30 characters asked for at 25 comes back whole, not cut.
  EXPECT_EQ(PadRightWith(thirty, ' ', 25), thirty);
  EXPECT_EQ(PadLeftWith(thirty, '-', 25), thirty);
  EXPECT_EQ(SpaceString(60), QString(60, ' '));
  EXPECT_EQ(SpaceString(0), "");
}

TEST(DocTextHelpers, Tokens) {
  QString text = "abc";
  // With no separator left the whole text is the token and the source ends up empty.
  EXPECT_EQ(CutToken(text, ','), "abc");
  EXPECT_EQ(text, "");
  text = "27,80,15";
  EXPECT_EQ(CutToken(text, ','), "27");
  EXPECT_EQ(text, "80,15");

  struct Case {
    const char* text;
    int count;
  } counts[] = {{"27,80", 2}, {"27,,80", 1}, {"", 0}, {"27", 1}, {",27", 0}, {"27,80,", 2}};
  // Counting stops at the first empty token, so "27,,80" gives 1 and ",27" gives 0.
  for (const Case& c : counts) EXPECT_EQ(CountTokens(c.text, ','), c.count) << c.text;

  // Positions start at 0, and one past the end gives an empty text.
  EXPECT_EQ(TokenAt("a,b", ',', 2), "");
  EXPECT_EQ(TokenAt("a, b ,c", ',', 1), " b ");
  EXPECT_EQ(TokenAt("a,b", ',', 0), "a");
  EXPECT_EQ(TokenAt("a,b,", ',', 2), "");
}

TEST(DocTextHelpers, TrailingNumber) {
  struct Case {
    const char* text;
    int number;
  } cases[] = {{"Campo12", 12}, {"x007", 7}, {"Campo", 0}, {"12", 0}, {"", 0}, {"SCA3", 3}, {"Campo5SCA3", 3}, {"3a", 0}};
  // Digits count only after some other character: "12" gives 0, while "Campo5SCA3" gives its last
  // run, 3.
  for (const Case& c : cases) EXPECT_EQ(TrailingNumber(c.text), c.number) << c.text;
}

TEST(DocTextHelpers, AmountsInWords) {
  struct Case {
    qint64 amount;
    const char* words;
  } cases[] = {
      {1234567, "UNMILIONEDUECENTOTRENTAQUATTROMILACINQUECENTOSESSANTASETTE"},
      {2000001, "DUEMILIONIUNO"},
      {21000, "VENTUNOMILA"},
      {1000, "MILLE"},
      {1000000000, "UNMILIARDO"},
      {1234000000, "UNMILIARDODUECENTOTRENTAQUATTROMILIONI"},
      {17, "DICIASSETTE"},
      {19019, "DICIANNOVEMILADICIANNOVE"},
      {28, "VENTIOTTO"},
      {31, "TRENTAUNO"},
      {180, "CENTOOTTANTA"},
      {0, ""},
      // Digits beyond twelve are not spelled.
      {5000000000001, "UNO"},
  };
  for (const Case& c : cases) EXPECT_EQ(DocAmountInWords(c.amount), QString(c.words)) << c.amount;
  EXPECT_EQ(DocHundredsInWords("017"), "DICIASSETTE");
  EXPECT_EQ(DocHundredsInWords("0"), "");
  EXPECT_EQ(DocHundredsInWords("100"), "CENTO");
  EXPECT_EQ(DocHundredsInWords("999"), "NOVECENTONOVANTANOVE");
  EXPECT_EQ(DocHundredsInWords("abc"), "");
}
