/*
 * Checks the conversion between stored bytes and Unicode text, in both directions and for two code
 * pages. Small tables of bytes and code points drive the single-character tests, and the last test
 * takes a whole text through a file and back. Characters a code page lacks must turn into a
 * question mark instead of failing.
 */
#include "platform/codepage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace crv;

TEST(CodePage, Windows1252Bytes) {
  struct Case { char byte; char16_t unicode; } cases[] = {
      {'\x80', 0x20AC},  // euro sign
      {'\xE0', 0x00E0},  // a grave
      {'\xE8', 0x00E8},  // e grave
      {'\x92', 0x2019},  // right single quote
      {'\x81', 0x0081},  // undefined byte keeps its value both ways
      {'A', 'A'}};
  for (const auto& c : cases) {
    QString s = DecodeText(QByteArray(1, c.byte));
    // Stops the test here if nothing was decoded, because the next line reads the first character.
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].unicode(), c.unicode) << int(uint8_t(c.byte));
    EXPECT_EQ(EncodeText(s), QByteArray(1, c.byte));
  }
}

TEST(CodePage, Utf8WhenValidElseWindows1252) {
  struct Case {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"Attivit\xC3\xA0", QString::fromUtf8("Attivit\u00e0")},
      {"\xEF\xBB\xBF\xE2\x82\xAC 5", QString::fromUtf8("\u20ac 5")},  // the mark is dropped
      {"Attivit\xE0", QString::fromUtf8("Attivit\u00e0")},
      {"\x80 5 \x92", QString::fromUtf8("\u20ac 5 \u2019")},
      {"caff\xC3", QString::fromUtf8("caff\u00c3")},  // a sequence cut at the end
      {"plain", "plain"},
  };
  // The whole text falls back to Windows-1252 as soon as one sequence is not valid UTF-8. In the
  // case cut at the end, C3 announces a second byte that never comes, so it is read as a character
  // of its own.
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8OrAnsi(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(CodePage, Cp850Bytes) {
  struct Case { char byte; char16_t unicode; } cases[] = {
      {'\x85', 0x00E0}, {'\x8A', 0x00E8}, {'\x97', 0x00F9}, {'\xB3', 0x2502}, {'z', 'z'}};
  for (const auto& c : cases) {
    QString s = DecodeText(QByteArray(1, c.byte), CodePage::Cp850);
    EXPECT_EQ(s[0].unicode(), c.unicode);
    EXPECT_EQ(EncodeText(s, CodePage::Cp850), QByteArray(1, c.byte));
  }
  // The euro sign is not in code page 850.
  EXPECT_EQ(EncodeText(QString(QChar(0x20AC)), CodePage::Cp850), QByteArray("?"));
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(EncodeText(QString::fromUtf8("a\u4E2Db")), QByteArray("a?b"));
  // This character takes two UTF-16 units, a surrogate pair, yet must give one question mark, not
  // two.
  EXPECT_EQ(EncodeText(QString::fromUtf8("x\U0001F600y")), QByteArray("x?y"));
}

TEST(CodePage, FileRoundTrip) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.txt");
  const QString text = QString::fromUtf8("Società Più € 10\r\n");
  ASSERT_TRUE(WriteTextFile(path, text));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Read back as raw bytes: each accented letter and the euro sign take one byte, and the line end
  // stays as written.
  EXPECT_EQ(f.readAll(), QByteArray("Societ\xE0 Pi\xF9 \x80 10\r\n"));
  QString back;
  ASSERT_TRUE(ReadTextFile(path, back));
  EXPECT_EQ(back, text);
  EXPECT_FALSE(ReadTextFile(dir.filePath("missing.txt"), back));
}
