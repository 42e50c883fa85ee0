/*
 * Builds 1900-character study records from short layout lines and compares the result piece by
 * piece. A test parses its lines into a layout, puts named values into a FakeStudyFields and hands
 * both to a positional writer or a coded one. Positional lines say where a value goes; coded lines
 * yield items of 17 characters, a six-character code and eleven of value. Layout positions count
 * from 1 while mid() counts from 0, so the offsets in the expectations sit one lower.
 */
#include "taxlinks/engine/study_records.h"

#include <gtest/gtest.h>

#include "taxlinks/engine/study_layout.h"
#include "taxlinks/engine/fake_study_fields.h"

namespace crv {
namespace {

using test::FakeStudyFields;
using test::RecordOf;

// Order matters: a section marker, a line end or a remembered sign slot acts on the lines after
// it, so the list is appended first to last.
SectorStudyLayout Layout(const QStringList& lines) {
  SectorStudyLayout layout;
  for (const QString& l : lines) layout << ParseLayoutLine(l);
  return layout;
}

TEST(StudyRecords, PlacingAFieldKeepsTheRecordAt1900) {
  // D turns 31122010 into 20101231, N fills with zeros on the left, and X gives 1 for a capital X
  // but 0 for a small one. AN trims before it pads or cuts, while NOTRIM keeps leading blanks. In
  // the last case four characters from 1898 would end at 1901, so nothing is placed and three
  // blanks remain.
  const struct {
    const char* value;
    int position, length;
    const char* type;
    const char* placed;
  } cases[] = {
      {"31122010", 10, 8, "D", "20101231"}, {"123", 10, 8, "N", "00000123"},  {"X", 10, 1, "X", "1"},
      {"x", 10, 1, "X", "0"},               {"", 10, 1, "X", "0"},            {"  ab ", 10, 4, "AN", "ab  "},
      {"  ab ", 10, 4, "NOTRIM", "  ab"},   {"ABCDEFG", 10, 3, "AN", "ABC"},  {"", 10, 3, "N", "000"},
      {"12", 10, 4, "ALTRO", "12  "},       {"", 10, 8, "D", "        "},     {"1234", 1898, 4, "N", "   "},
  };
  for (const auto& c : cases) {
    QString record = BlankStudyRecord();
    PutRecordField(record, QString::fromUtf8(c.value), c.position, QLatin1String(c.type), c.length);
    EXPECT_EQ(record.size(), 1900) << c.value;
    EXPECT_EQ(record.mid(c.position - 1, QByteArray(c.placed).size()), QString::fromUtf8(c.placed))
        << c.value << " " << c.type;
  }
  QString record = BlankStudyRecord();
  PutRecordField(record, "Z", 0, "AN", 1);  // outside the record: not placed
  PutRecordField(record, "ZZ", 1900, "AN", 2);
  EXPECT_EQ(record, BlankStudyRecord());
}

TEST(StudyRecords, NumbersAreWrittenInTheGeneralFormat) {
  EXPECT_EQ(StudyNumberText(12.345 * 100), "1234,5");
  EXPECT_EQ(StudyNumberText(700), "700");
  double v = 0;
  EXPECT_TRUE(ReadStudyNumber(" -12,5 ", &v));
  EXPECT_EQ(v, -12.5);
  for (const char* bad : {"", "1.234", "12a", "--1"}) EXPECT_FALSE(ReadStudyNumber(bad, &v)) << bad;
}

class PositionalRecord : public ::testing::Test {
 protected:
  // The run's model year is separate from the year of the fields: @ANNOMOD below still yields
  // 2010, not 2005.
  void SetUp() override { fields.run.modelYear = QStringLiteral("2005"); }
  // Checks the length even when the build is refused, so a failed build must leave a full-size
  // record too. Without an outcome pointer a refusal goes unreported.
  QString Build(const QStringList& lines, bool results = false, Outcome* outcome = nullptr) {
    QString record;
    const Outcome built = BuildLayoutRecord("S", record, fields, results, Layout(lines));
    if (outcome) *outcome = built;
    EXPECT_EQ(record.size(), 1900);
    return record;
  }
  FakeStudyFields fields;
};

TEST_F(PositionalRecord, SourcesAndFormats) {
  fields.values = {{"RIC", "12,345"}, {"CF", "RSSMRA70A01H501U"}, {"DIC", "A"}, {"OK", "SI"},
                   {"NO", "NO"},      {"ES", "CONGRUO"},          {"BOX", "X"}, {"D", "31122010"},
                   {"RES", "77"},     {"SI", "SI"}};
  // RIC 12,345 with /00 is multiplied by 100 and fills eight places as 001234,5; DIC A becomes 10.
  // Through /SI, SI gives 0 and NO gives 1. The arrow line reads the name after the arrow, hence
  // 077, while #RES stays 000 because results are switched off. @NEWLINE ends the section, so DOPO
  // must not appear.
  const QString r = Build({
      "1,1,AN,=\"S\"",          // the marker writes its letter
      "2,16,AN,CF",             "18,8,N,RIC/00",          "26,4,AN,\"LIT\"",      "30,3,N,@SKIP",
      "33,4,N,@ANNOMOD",        "37,2,N,DIC",             "39,1,N,OK/SI",         "40,1,N,NO/SI",
      "41,1,N,ES/ESITO",        "42,1,N,BOX",             "43,1,AN,BOX/X1",       "44,8,D,D",
      "52,3,N,etichetta->RES",  "55,3,N,#RES",            "58,1,N,SI",            "1898,1,AN,\"A\"",
      "1899,2,AN,@NEWLINE",     "60,5,AN,\"DOPO\"",
  });
  EXPECT_EQ(r, RecordOf({{1, "SRSSMRA70A01H501U001234,5LIT 00020101001011201012310770000"}, {1898, "A\r\n"}}))
      << r.left(70).toStdString();
}

TEST_F(PositionalRecord, ResultsOnlyWithTheSwitch) {
  fields.values = {{"RICRIF", "55"}};
  // With the switch off a # line still fills its place with zeros, so the fields behind it keep
  // their positions.
  EXPECT_EQ(Build({"1,1,AN,=\"S\"", "2,4,N,#RICRIF"}, false).mid(1, 4), "0000");
  EXPECT_EQ(Build({"1,1,AN,=\"S\"", "2,4,N,#RICRIF"}, true).mid(1, 4), "0055");
}

TEST_F(PositionalRecord, TheSignGoesToTheRememberedSlot) {
  const struct {
    const char* value;
    const char* sign;
    const char* field;
  } cases[] = {{"-12,5", "1", "00001250"}, {"7", "0", "00000700"}, {"", "0", "00000000"}, {"0", "0", "00000000"}};
  for (const auto& c : cases) {
    fields.values = {{"V", QString::fromUtf8(c.value)}};
    // SEGNO_VAL reserves position 10; the later /SEGNO line puts the sign there and writes the
    // amount unsigned, times 100. So -12,5 gives 1 and 00001250.
    const QString r = Build({"1,1,AN,=\"S\"", "10,1,N,SEGNO_VAL", "20,8,N,V/SEGNO"});
    EXPECT_EQ(r.mid(9, 1), QLatin1String(c.sign)) << c.value;
    EXPECT_EQ(r.mid(19, 8), QLatin1String(c.field)) << c.value;
  }
  fields.values = {{"V", "-3"}};
  // With no slot remembered the minus is dropped and the amount still written. SEGNO2 scales by
  // 1000 and SEGNO by 100: -3 becomes 3000 and 300.
  const QString noSlot = Build({"1,1,AN,=\"S\"", "20,8,N,V/SEGNO2", "30,8,N,V/SEGNO"});
  EXPECT_EQ(noSlot.mid(19, 8), "00003000");
  EXPECT_EQ(noSlot.mid(29, 8), "00000300");
}

TEST_F(PositionalRecord, SectionsAndRefusals) {
  fields.values = {{"A", "1"}, {"B", "2"}, {"N", "abc"}};
  // Each marker opens a section. Asking for T must skip the S lines, and a letter without a
  // section, like X below, succeeds with a blank record.
  const QStringList twoSections{"1,1,AN,=\"S\"", "2,1,N,A", "3,2,AN,@NEWLINE", "1,1,AN,=\"T\"", "2,1,N,B"};
  QString t;
  ASSERT_TRUE(BuildLayoutRecord("T", t, fields, false, Layout(twoSections)).Ok());
  EXPECT_EQ(t.left(2), "T2");
  EXPECT_EQ(Build(twoSections).left(4), "S1\r\n");
  QString none;
  ASSERT_TRUE(BuildLayoutRecord("X", none, fields, false, Layout(twoSections)).Ok());
  EXPECT_EQ(none, BlankStudyRecord());
  Outcome outcome = Outcome::Success();
  Build({"1,1,AN,=\"S\"", "2,4,N,N/00"}, false, &outcome);
  EXPECT_FALSE(outcome.Ok());
  EXPECT_TRUE(outcome.Message().contains("abc"));
}

TEST(CodedRecords, ItemsAndRecordsOf105) {
  FakeStudyFields fields;
  fields.run.modelYear = QStringLiteral("2005");
  fields.values = {{"CODFISC", "RSSMRA70A01H501U"}, {"CODATT", "52110"}, {"NRMOD", "01"}};
  QStringList lines;
  // 105 items fill a record exactly: they start at 101 and take 17 places each, so the last one
  // ends at 1885.
  for (int i = 1; i <= 105; ++i) {
    const QString name = QStringLiteral("F%1").arg(i);
    fields.values[name] = QString::number(i);
    lines << QStringLiteral("C%1,8,N,%2").arg(i, 5, 10, QLatin1Char('0')).arg(name);
  }
  // None of these five adds an item: a missing value, blanks, a plain 0, @SKIP, and a result with
  // the switch off.
  lines << "EMPTY1,8,N,E1" << "EMPTY2,8,AN,E2" << "ZERO01,8,N,Z1" << "SKIP01,8,N,@SKIP" << "RES001,8,N,#RICRIF";
  fields.values["E2"] = "   ";
  fields.values["Z1"] = "0";
  QString out;
  int count = 0;
  ASSERT_TRUE(WriteCodedRecords("T", out, fields, Layout(lines), QString(), false, &count).Ok());
  // The 105th item closes its record and the next is opened even though nothing follows, so the
  // second is framed but holds no items.
  ASSERT_EQ(count, 2);
  ASSERT_EQ(out.size(), 3800);
  const QString first = out.left(1900), second = out.mid(1900);
  const QString header = "T" + QString("RSSMRA70A01H501U") + "00000001";
  EXPECT_EQ(first.left(25), header);
  EXPECT_EQ(first.mid(89, 11), "52110201001");
  EXPECT_EQ(first.mid(100, 17), "C00001   00000001");
  EXPECT_EQ(first.mid(100 + 17 * 104, 17), "C00105   00000105");
  EXPECT_EQ(first.right(3), "A\r\n");
  EXPECT_EQ(second, RecordOf({{1, header}, {90, "52110201001"}, {1898, "A\r\n"}}));
}

TEST(CodedRecords, ValueFormsOfTheOlderWriter) {
  FakeStudyFields fields;
  fields.run.modelYear = QStringLiteral("2003");
  fields.values = {{"T", "UN TESTO PIU' LUNGO"}, {"Z", "0,00"}, {"NEG", "-5"}, {"POS", "8"}};
  QString out;
  int count = 0;
  // Here /SEGNO writes the sign itself, 001 for -5, and /POS the amount without it, 005; in the
  // positional writer /SEGNO gives the amount. Text is cut at eleven characters even where the
  // layout allows 20. 0,00 makes an item although a plain 0 makes none.
  ASSERT_TRUE(WriteCodedRecords("T", out, fields,
                                Layout({"AAAAAA,20,AN,T", "BBBBBB,4,N,Z", "CCCCCC,3,N,NEG/SEGNO", "DDDDDD,3,N,NEG/POS",
                                        "EEEEEE,3,N,POS/POS", "FFFFFF,4,N,lab->POS", "GGGGGG,4,AN,\"LIT\"",
                                        "HHHHHH,4,N,@ANNOMOD"}),
                                QString(), false, &count)
                  .Ok());
  const QString items = out.mid(100, 17 * 8);
  EXPECT_EQ(items, "AAAAAAUN TESTO PIBBBBBB       0,00CCCCCC        001DDDDDD        005EEEEEE        008"
                   "FFFFFF       0008GGGGGGLIT        HHHHHH       2010");
}

TEST(CodedRecords, HeadersByKindAndModelYear) {
  FakeStudyFields fields("MODN", "2010");
  fields.values = {{"UNI", "3"}, {"IMPR", "X"}, {"DIC", "2"}, {"ESCL", "1"}, {"EURO", "X"},
                   {"MP1", "X"}, {"MA1", ""},   {"MP2", "44"}};
  auto secondary = std::make_shared<FakeStudyFields>("MODN2", "2010");
  secondary->values = {{"RICRIF", "1000"},  {"RICAMM", "900"},     {"ALIME", "12,5"},    {"IVARIF", "200"},
                       {"IVAAMM", "180"},   {"ESITO", "CONGRUO"},  {"IR.COD.01", "7"},   {"IR.CALC.01", "SI"},
                       {"IR.COER.01", "NO"}, {"IR.VALORE.01", "-1,5"}, {"IR.MIN.01", "1"}, {"IR.MAX.01", "2"},
                       {"IR.CALC.02", "FORSE"}};
  fields.secondaries["MODN2"] = secondary;
  const struct {
    const char* year;
    const char* kind;
    // One-based place of the first item; it moves with the length of the header, for R from 327 in
    // 2003 to 475 in 2007.
    int firstItem;
    // In the 2003 R row, 12,5 becomes 1250. From 240 the code 7 is followed by 011: SI gives 0, NO
    // gives 1 and the minus of -1,5 gives 1, with 150, 100 and 200 behind them.
    QList<QPair<int, QString>> parts;
  } cases[] = {
      {"2001", "Q", 122, {{101, "000 00  1000000000044"}}},
      {"2002", "Q", 111, {{95, "20020210001000  "}}},
      {"2001", "R", 104, {{101, "031"}}},
      {"2003", "R", 327,
       {{95, "2003  "}, {191, "00000001000000000009001250000000002000000000018007"}, {240, QString("7 ") + "011" + "00000150" + "00000100" + "00000200"}}},
      {"2005", "R", 390, {{95, "20050"}, {191, "0000000100000000000900125000000000200000000001800"}, {240, "007011"}}},
      {"2007", "R", 475, {{95, "20070"}, {240, "007011"}, {270, "000  "}}},
  };
  for (const auto& c : cases) {
    fields.run.modelYear = QLatin1String(c.year);
    QString out;
    int count = 0;
    ASSERT_TRUE(WriteCodedRecords(c.kind, out, fields, Layout({"ITEM01,2,N,DIC"}), "CODICE", true, &count).Ok());
    for (const auto& [position, text] : c.parts)
      EXPECT_EQ(out.mid(position - 1, text.size()), text) << c.year << c.kind << " at " << position;
    EXPECT_EQ(out.mid(c.firstItem - 1, 17), "ITEM01         02") << c.year << c.kind;
    EXPECT_EQ(out.left(25), QString(c.kind) + "CODICE          00000001") << c.year;
  }
}

TEST(CodedRecords, TheNewerFormFramesOnlyStudies) {
  FakeStudyFields fields;
  fields.run.modelYear = QStringLiteral("2008");
  fields.values = {{"CODFISC", "RSSMRA70A01H501U"}, {"CODAT07", "521100"}, {"NRMOD", "01"}, {"NEG", "-12,5"},
                   {"POS", "7"},  {"S1", "SI"},  {"S2", "NO"},   {"S3", ""},      {"E1", "NON CONGRUO"},
                   {"B", "X"},    {"R", "3"},    {"P", "1,5"}};
  // NEG sends SGNVAL ahead of VAL001 and uses the slot up, so VAL002 finds none and adds no item.
  // SI comes out as 0 and is dropped, while NO and NON CONGRUO appear as 1. #R is written although
  // this call has no results switch.
  const SectorStudyLayout layout = Layout({"SGNVAL,1,N,SEGNO_VAL", "VAL001,8,N,NEG/SEGNO", "VAL002,8,N,POS/SEGNO",
                                           "SI0001,1,N,S1/SI", "SI0002,1,N,S2/SI", "SI0003,1,N,S3/SI",
                                           "ES0001,1,N,E1/ESITO", "BOX001,1,N,B/X1", "RES001,3,N,#R",
                                           "PER001,4,N,P/00"});
  QString out;
  int count = 0;
  ASSERT_TRUE(WriteCodedRecordsT("T", out, fields, layout, &count).Ok());
  EXPECT_EQ(out.left(25), "TRSSMRA70A01H501U00000001");
  // CODAT07 has six digits where CODATT has five, which moves the first item from 101 to 102.
  EXPECT_EQ(out.mid(89, 12), "521100201001");
  // The sign item comes first and is spent; "0" values give no item.
  EXPECT_EQ(out.mid(101, 17 * 7),
            "SGNVAL          1VAL001   00001250SI0002          1ES0001          1BOX001          1"
            "RES001        003PER001       0150");
  EXPECT_EQ(out.mid(101 + 17 * 7, 17).trimmed(), "");
  EXPECT_EQ(out.right(3), "A\r\n");
  FakeStudyFields modm("MODM", "2010");
  modm.run.modelYear = QStringLiteral("2008");
  modm.values = {{"X", "5"}};
  // A Q record gets no frame in this form, and its # line leaves no item, unlike #R in the T
  // record.
  ASSERT_TRUE(WriteCodedRecordsT("Q", out, modm, Layout({"QQQQQQ,2,N,X", "RRRRRR,2,N,#X"}), &count).Ok());
  EXPECT_EQ(out, RecordOf({{111, "QQQQQQ         05"}}));
}

TEST(FramingRecords, NotesHeaderAndTrailer) {
  FakeStudyFields fields("SG44U", "2004");
  fields.values = {{"CODFISC", "RSSMRA70A01H501U"}, {"CODATT", "52110"}, {"CODAT07", "521100"},
                   {"NRMOD", "02"},  {"NOTE.1", "uno"}, {"NOTE.9", "nove"}, {"NOTE.16", "sedici"}};
  QString note;
  BuildNoteRecord(note, fields);
  // Notes take eleven places each from 101, and empty ones close up: NOTE.9 directly follows
  // NOTE.1.
  EXPECT_EQ(note, RecordOf({{1, "XRSSMRA70A01H501U00000001"}, {90, "52110200402uno        nove       sedici"},
                            {1898, "A\r\n"}}));
  BuildNoteRecord07(note, fields);
  EXPECT_EQ(note.mid(89, 13), "521100200402u");
  FakeStudyFields older("SG44U", "2003");
  older.values = fields.values;
  BuildNoteRecord(note, older);
  EXPECT_EQ(note.mid(100, 20).trimmed(), "uno        nove");  // no NOTE.10-16 before 2004
  QString header;
  BuildStudyHeader(header, "RSSMRA70A01H501U", "ROSSI MARIO");
  EXPECT_EQ(header, RecordOf({{1, "0ROSSI MARIO"}, {62, "RSSMRA70A01H501U"}, {1898, "A\r\n"}}));
  BuildStudyTrailer(header, "RSSMRA70A01H501U", "ROSSI MARIO");
  EXPECT_EQ(header.left(1), "9");
  fields.values["COGNOME"] = "ROSSI";
  fields.values["NOME"] = "MARIO";
  EXPECT_EQ(TaxpayerName(fields), "ROSSI MARIO");
}

}  // namespace
}  // namespace crv
