/*
 * Covers finding returns in a folder, picking values out of data records by code, and reading
 * records and layouts one at a time. The search tests write small files to a temporary folder and
 * compare the listed lines after Search has put them in a fixed form. The extraction test works on
 * records in memory, while the reader tests open a file and call Next until the wanted record is
 * current, since a layout is read against that record.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "taxlinks/engine/name_values.h"
#include "taxlinks/engine/telematic_fixture.h"
#include "taxlinks/engine/telematic_reader.h"

namespace crv::test {
namespace {

const QString kTaxCode = QStringLiteral("RSSMRA70A01H501U");

class TelematicSearchTest : public ::testing::Test {
 protected:
  QString Path(const QString& relative) const { return dir.filePath(relative); }
  // A telematic file of one return of the taxpayer (5700 bytes).
  QStringList OneReturn(const QString& model = QStringLiteral("UNI"), const QString& yy = QStringLiteral("02")) {
    // The B record starts at byte 1900, which is the offset the search lists for such a file.
    return {ARecord(model, yy), BRecord(kTaxCode), ZRecord()};
  }
  QStringList Search(const QString& path, bool optimised, bool subFolders, const QString& taxCode = QString(),
                     const QString& model = QString(), const QString& yy = QString()) {
    QStringList list;
    // Optional filters left empty do not narrow the search.
    TelematicReader::SearchTelematicFiles(path, list, subFolders, taxCode, model, yy, optimised);
    // A listed line holds path, year and offset in padded columns. The columns are trimmed and the
    // temporary folder cut off with its slash, giving for example "sub/f.txt;02;1900".
    for (QString& line : list) line = line.section(';', 0, 0).trimmed().mid(dir.path().size() + 1) + ";" +
                                      line.section(';', 1, 1).trimmed() + ";" + line.section(';', 2, 2).trimmed();
    // Folders are not read in a promised order, so the lines are sorted before comparing.
    list.sort();
    return list;
  }
  QTemporaryDir dir;
};

TEST_F(TelematicSearchTest, CandidatesFollowTheExtensionRule) {
  for (const char* name : {"a.txt", "b.dat", "c.de", "d.x", "noext", "e.ex", "sub/f.txt"})
    WriteTelFile(Path(QLatin1String(name)), OneReturn());
  struct Case {
    bool optimised, subFolders;
    QStringList expected;
  };
  // The optimised search keeps txt, a one-letter extension and no extension, and leaves out dat,
  // de and ex; without it all six files of the folder are listed. The flag for subfolders alone
  // decides on sub/f.txt.
  const Case cases[] = {
      {true, true, {"a.txt;02;1900", "d.x;02;1900", "noext;02;1900", "sub/f.txt;02;1900"}},
      {true, false, {"a.txt;02;1900", "d.x;02;1900", "noext;02;1900"}},
      {false, false,
       {"a.txt;02;1900", "b.dat;02;1900", "c.de;02;1900", "d.x;02;1900", "e.ex;02;1900", "noext;02;1900"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(dir.path(), c.optimised, c.subFolders), c.expected) << c.optimised << c.subFolders;
    EXPECT_EQ(Search(dir.path() + "/", c.optimised, c.subFolders), c.expected) << "con la barra finale";
  }
  EXPECT_EQ(Search(dir.path() + "/*", true, false), cases[1].expected);
}

TEST_F(TelematicSearchTest, ReturnsAreListedByTaxpayerModelAndYear) {
  QStringList records = OneReturn();
  // The inserts give A, B, C, B of ALTRO, B, Z. The B records therefore start at 1900, 5700 and
  // 7600, the offsets expected below.
  records.insert(2, DataRecord('C', kTaxCode, "00000001", {}));
  records.insert(3, BRecord("ALTRO"));
  records.insert(4, BRecord(kTaxCode));
  WriteTelFile(Path("two.txt"), records);
  WriteTelFile(Path("u50.txt"), OneReturn("U50", "01"));
  QStringList shortFile = OneReturn();
  // One byte less than A, B and Z need. The file otherwise matches the first search below, so its
  // absence there is due to the size.
  shortFile.last().chop(1);  // 5699 bytes
  WriteTelFile(Path("short.txt"), shortFile);
  EXPECT_EQ(Search(dir.path(), true, false, kTaxCode, "UNI", "02"),
            (QStringList{"two.txt;02;1900", "two.txt;02;7600"}));
  // With no year given, the return of 01 is listed too.
  EXPECT_EQ(Search(dir.path(), true, false, kTaxCode, "U50"), QStringList{"u50.txt;01;1900"});
  EXPECT_EQ(Search(dir.path(), true, false, "ALTRO"), QStringList{"two.txt;02;5700"});
  EXPECT_TRUE(Search(dir.path(), true, false, kTaxCode, "UNI", "03").isEmpty());
  // The list is not emptied first.
  QStringList list{"riga"};
  TelematicReader::SearchTelematicFiles(dir.path(), list, false, "ALTRO", {}, {}, true);
  // The line already there and the one return of ALTRO.
  EXPECT_EQ(list.size(), 2);
}

// Both records are run over the same list of codes, so a case shows what a second value does to
// the first: added, subtracted or ignored.
TEST(TelematicExtractTest, CodesFollowTheirOptions) {
  const QString first = DataRecord('C', kTaxCode, "00000001", {{"RE001001", "1000"}, {"RE002001", "7"}});
  const QString second = DataRecord('C', kTaxCode, "00000002", {{"RE001001", "500"}, {"RE002001", "9"}});
  struct Case {
    const char* line;
    // Lines standing before the code in the list, where an IF option looks up its condition.
    QStringList held;
    const char* expected;
  };
  // INC gives 1000 + 500 and DEC 1000 - 500, as plain numbers. Without an option the first
  // record's value stays, with its 16 columns of padding. An IF needs its name held with the value
  // in capitals: "s" in the option matches a held "S" but not a held "s". RE0010 is just the start
  // of a code in the record and does not match.
  const Case cases[] = {
      {"RE001001/INC=", {}, "1500"},
      {"RE001001/DEC=", {}, "500"},
      {"RE001001=", {}, "            1000"},
      {"RE001001/IF,K,S=", {"K=S"}, "            1000"},
      {"RE001001/if,k,s=", {"k=S"}, "            1000"},
      {"RE001001/if,k,s=", {"k=s"}, ""},
      {"RE001001/IF,K,S=", {"K=N"}, ""},
      {"RE0010=", {}, ""},
      {"RE999999=", {}, ""},
  };
  for (const Case& c : cases) {
    QStringList codes = c.held;
    codes << QLatin1String(c.line);
    // Values are written into the list itself, so the order of the records matters and the second
    // call sees the result of the first.
    for (const QString& record : {first, second}) TelematicReader::ExtractByCodes(record, codes, 8, 16);
    EXPECT_EQ(LineValue(codes.last()), QLatin1String(c.expected)) << c.line;
  }
}

// Takes over the temporary folder and path helper under a suite name of its own.
class TelematicFileTest : public TelematicSearchTest {};

TEST_F(TelematicFileTest, FrontispieceLayoutReadsTheBRecord) {
  WriteTelFile(Path("r.txt"), {ARecord("UNI", "02"), BRecord(kTaxCode, {{60, "ROSSI"}, {80, "1"}}), ZRecord()});
  TelematicReader reader;
  ASSERT_TRUE(reader.Open(Path("r.txt")).Ok());
  bool atEnd = false;
  ASSERT_TRUE(reader.Next(&atEnd).Ok());
  // The second Next makes the B record current; one call fewer and the layout would be applied to
  // A.
  ASSERT_TRUE(reader.Next(&atEnd).Ok());
  // Blanks around the parts of a line are ignored, but the value keeps its full width: 8 columns
  // from 60 give "ROSSI" and three blanks. The "@ " stays in the name.
  WriteLines(Path("UNI02B.TEL"), {"2,16,AN,CODFISC", " 60 , 8 ,AN, COGNOME ", "80,1,N,@ PARAM"});
  QStringList list;
  ASSERT_TRUE(reader.ReadTelLayout(Path("UNI02B.TEL"), list).Ok());
  EXPECT_EQ(list, (QStringList{"CODFISC=" + kTaxCode, "COGNOME=ROSSI   ", "@ PARAM=1"}));
  // A layout that does not exist is no error.
  EXPECT_TRUE(reader.ReadTelLayout(Path("missing.TEL"), list).Ok());
  // The good first line comes before the bad one, so the empty list below shows that a refusal
  // hands over nothing, not even what was read already.
  WriteLines(Path("bad.TEL"), {"2,16,AN,CODFISC", "x,1,AN,NOME"});
  QStringList untouched;
  const Outcome bad = reader.ReadTelLayout(Path("bad.TEL"), untouched);
  EXPECT_FALSE(bad.Ok());
  EXPECT_TRUE(bad.Message().contains("bad.TEL, riga 2")) << bad.Message().toStdString();
  EXPECT_TRUE(untouched.isEmpty());
}

TEST_F(TelematicFileTest, DamagedRecordsAreNamedByRecordAndOffset) {
  QStringList records{ARecord("UNI", "02"), BRecord(kTaxCode), ZRecord()};
  // The third record starts at 3800 and has 1895 bytes left.
  records[2].chop(5);
  WriteTelFile(Path("torn.txt"), records);
  TelematicReader reader;
  ASSERT_TRUE(reader.Open(Path("torn.txt")).Ok());
  bool atEnd = false;
  ASSERT_TRUE(reader.Next(&atEnd).Ok());
  ASSERT_TRUE(reader.Next(&atEnd).Ok());
  const Outcome torn = reader.Next(&atEnd);
  ASSERT_FALSE(torn.Ok());
  // Records are counted from 1 and offsets from 0: the third record starts at 2 * 1900.
  EXPECT_TRUE(torn.Message().contains("record 3 (posizione 3800)")) << torn.Message().toStdString();
  // 1901 lies inside the file but is not a multiple of 1900, so no record starts there.
  EXPECT_FALSE(reader.Seek(1901).Ok());
}

}  // namespace
}  // namespace crv::test
