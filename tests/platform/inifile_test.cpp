/*
 * Checks the INI code at two levels: on text held in memory through IniFile, and on files through
 * the ReadIni, WriteIni and EraseIni functions, which take the path with each call. Lookups ignore
 * the case of section and key names, while sectionNames and text give back the spelling that was
 * stored. The in-memory tests start from Parse and touch no file; the others work in a temporary
 * folder of their own.
 */
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace crv;

namespace {
IniFile Parse(const char* text) {
  IniFile ini;
  ini.setText(QString::fromUtf8(text));
  return ini;
}
}  // namespace

TEST(IniFile, ReadsWithoutRegardToCase) {
  IniFile ini = Parse(
      "; comment\r\n"
      "[Connect]\r\n"
      "IdStation = 1A2B3C4D \r\n"
      "CODDITTA=\"0001\"\r\n"
      "DES=' spaced '\r\n"
      "PATH=c:\\dati\\x\r\n"
      "EMPTY=\r\n"
      "[other]\r\n"
      "idstation=second\r\n");
  struct Case { const char* section; const char* key; const char* expected; } cases[] = {
      {"CONNECT", "IDSTATION", "1A2B3C4D"},
      {"connect", "idstation", "1A2B3C4D"},
      {"CONNECT", "CODDITTA", "0001"},   // enclosing quotes removed
      {"CONNECT", "DES", " spaced "},     // what is inside the quotes is kept
      {"CONNECT", "PATH", "c:\\dati\\x"}, // no escapes
      {"CONNECT", "EMPTY", ""},
      {"OTHER", "IDSTATION", "second"},
      {"CONNECT", "MISSING", "dflt"},
      {"NOSECTION", "IDSTATION", "dflt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.readString(c.section, c.key, "dflt"), QString(c.expected)) << c.section << "." << c.key;
  EXPECT_TRUE(ini.keyExists("connect", "empty"));
  EXPECT_EQ(ini.sectionNames(), QStringList({"Connect", "other"}));
}

TEST(IniFile, FirstOfDuplicateSectionsAndKeysCounts) {
  // [a] names the same section as [A], so nothing below the second header can be reached: K stays
  // 1, and J, which only the second one has, gives the default instead of 4.
  IniFile ini = Parse("[A]\nK=1\nK=2\n[a]\nK=3\nJ=4\n");
  EXPECT_EQ(ini.readString("A", "K"), "1");
  EXPECT_EQ(ini.readString("A", "J", "none"), "none");
}

TEST(IniFile, ReadsIntegers) {
  // Leading digits count and the rest is dropped, so 12abc gives 12. A key that is present but
  // holds no number gives 0; the default 99 is for a missing key alone.
  IniFile ini = Parse("[S]\nA=42\nB=-7\nC=12abc\nD=abc\nE= +3 \nF=\n");
  struct Case { const char* key; int expected; } cases[] = {
      {"A", 42}, {"B", -7}, {"C", 12}, {"D", 0}, {"E", 3}, {"F", 0}, {"MISSING", 99}};
  for (const auto& c : cases) EXPECT_EQ(ini.readInteger("s", c.key, 99), c.expected) << c.key;
}

TEST(IniFile, ReadsWholeSectionInOrder) {
  IniFile ini = Parse("[LIST]\nFLD1=A,B\n;note\nFLD2 = C \nnot a key\n[NEXT]\nX=1\n");
  const auto entries = ini.readSection("list");
  // The note and the line without an equals sign are skipped, which leaves two of the four lines.
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0], IniFile::Entry("FLD1", "A,B"));
  EXPECT_EQ(entries[1], IniFile::Entry("FLD2", "C"));
  EXPECT_TRUE(ini.readSection("none").isEmpty());
}

TEST(IniFile, WritingKeepsOtherContent) {
  IniFile ini = Parse("; keep me\r\n[CONNECT]\r\nIDSTATION=OLD\r\n\r\n[Other]\r\nX=1\r\n");
  ini.writeString("connect", "idstation", "NEW");
  ini.writeString("CONNECT", "CODDITTA", "0002");
  ini.writeInteger("Third", "N", 5);
  // A replaced value keeps the key's old spelling, a new key goes after the last key of its
  // section and before the blank line, and a new section is set off by a blank line of its own.
  EXPECT_EQ(ini.text(),
            "; keep me\r\n[CONNECT]\r\nIDSTATION=NEW\r\nCODDITTA=0002\r\n\r\n[Other]\r\nX=1\r\n"
            "\r\n[Third]\r\nN=5\r\n");
}

TEST(IniFile, EraseKeyAndSection) {
  IniFile ini = Parse("[A]\nK=1\nJ=2\n[B]\nK=3\n");
  EXPECT_TRUE(ini.eraseKey("a", "k"));
  EXPECT_FALSE(ini.eraseKey("a", "k"));
  EXPECT_TRUE(ini.eraseSection("B"));
  EXPECT_FALSE(ini.eraseSection("B"));
  EXPECT_EQ(ini.text(), "[A]\nJ=2\n");
}

TEST(IniFile, FileFunctionsRoundTripInWindows1252) {
  QTemporaryDir dir;
  const QString path = dir.filePath("USER001.LOK");
  // A file that does not exist reads like one without the key: the default comes back.
  EXPECT_EQ(ReadIniString(path, "CONNECT", "IDSTATION", "none"), "none");
  ASSERT_TRUE(WriteIniString(path, "CONNECT", "IDSTATION", "ABCD1234"));
  ASSERT_TRUE(WriteIniString(path, "CONNECT", "DES", QString::fromUtf8("Società €")));
  ASSERT_TRUE(WriteIniInteger(path, "CONNECT", "N", -12));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // One byte a character: the accented letter is E0 and the euro sign 80, where UTF-8 would take
  // two and three bytes.
  EXPECT_EQ(f.readAll(), QByteArray("[CONNECT]\r\nIDSTATION=ABCD1234\r\nDES=Societ\xE0 \x80\r\nN=-12\r\n"));
  f.close();
  EXPECT_EQ(ReadIniString(path, "connect", "des"), QString::fromUtf8("Società €"));
  EXPECT_EQ(ReadIniInteger(path, "CONNECT", "N"), -12);
  EXPECT_EQ(ReadIniSectionNames(path), QStringList{"CONNECT"});
  EXPECT_EQ(ReadIniSection(path, "CONNECT").size(), 3);
  ASSERT_TRUE(EraseIniKey(path, "CONNECT", "N"));
  // The default 7 shows that the key is gone; a value left empty would read as 0.
  EXPECT_EQ(ReadIniInteger(path, "CONNECT", "N", 7), 7);
  ASSERT_TRUE(EraseIniSection(path, "CONNECT"));
  EXPECT_TRUE(ReadIniSectionNames(path).isEmpty());
}

TEST(IniFile, UnwritableFileReportsFailure) {
  QTemporaryDir dir;
  EXPECT_FALSE(WriteIniString(dir.filePath("no/such/folder/x.ini"), "A", "B", "C"));
}
