// The reader of the other package's record file and the settings file of
// its import: what each field reads as, the records a size holds, and the
// mapping of causals and VAT codes.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "exchange/engine/external_entry_file.h"
#include "exchange/engine/impext_settings.h"
#include "exchange/external_records.h"
#include "platform/codepage.h"

namespace crv::test {
namespace {

// Two groups of tests build their own input: fixed-width records, parsed straight from bytes or
// written to disk and opened through the reader, and key=value settings that are loaded, saved and
// looked up. Tests that need a file make their own temporary folder, so they share no state. This
// helper reuses one name and truncates it, which lets a loop write ever shorter files. Its QFile
// closes on return, so the bytes are on disk before a reader opens the returned path.
QString Write(QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath(QStringLiteral("in.txt"));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  return path;
}

TEST(ExternalEntryFile, TheSizeGivesTheRecordsAndAShortTailIsKeptApart) {
  QTemporaryDir dir;
  const QByteArray two = ExternalFile({ExternalRecord(), ExternalRecord()});
  // A record takes 7001 bytes: the count is the size divided by 7001 and the tail is the
  // remainder. So 14001 bytes give one record and 7000 left over, and 7000 bytes give no record
  // but still open without an error, as an empty file does.
  const struct {
    int size, records;
    qint64 tail;
  } cases[] = {{14002, 2, 0}, {14001, 1, 7000}, {7000, 0, 7000}, {0, 0, 0}};
  for (const auto& c : cases) {
    ExternalEntryFile file;
    QString error;
    ASSERT_TRUE(file.Open(Write(dir, two.left(c.size)), &error)) << error.toStdString();
    EXPECT_EQ(file.Count(), c.records) << c.size;
    EXPECT_EQ(file.Tail(), c.tail) << c.size;
  }
  // An absent file, unlike an empty one, is a failure and carries the message meant for the user.
  ExternalEntryFile missing;
  QString error;
  EXPECT_FALSE(missing.Open(dir.filePath(QStringLiteral("none.txt")), &error));
  EXPECT_EQ(error, QString::fromUtf8("Non è stato possibile aprire il file origine .."));
}

TEST(ExternalEntryFile, FieldsReadAsTheirKind) {
  ExternalRecord r;
  r.name = QString::fromUtf8("  CAFFÈ ROMA SNC  ");
  r.vatNumber = QStringLiteral("00000000000");
  r.taxCode = QStringLiteral("RSSMRA80A01F205X");
  r.natural = QStringLiteral("S");
  r.country = QStringLiteral("SMR");
  r.series = QStringLiteral("00");
  r.date = QStringLiteral("31022026");  // no date: the second one counts
  r.date2 = QStringLiteral("28022026");
  r.number = QStringLiteral("  123");
  // Amounts are whole hundredths, so 100050 reads as 1000.50 and 22011 as 220.11. The line in the
  // middle is empty on purpose, to show that it keeps its place between two used ones.
  r.lines = {{100050, "020", 22011}, {0, "000", 0}, {500, "010", 0}};
  r.payment = QStringLiteral("000");
  TRecTrasf t;
  ParseSourceRecord(r.Bytes(), 1, true, t);
  EXPECT_EQ(t.RAGSOC, QString::fromUtf8("CAFFÈ ROMA SNC"));
  EXPECT_EQ(t.PIVA, QString());
  EXPECT_EQ(t.CODFISC, QStringLiteral("RSSMRA80A01F205X"));
  EXPECT_EQ(t.PFISICA, QStringLiteral("S"));
  EXPECT_EQ(t.STATO, QStringLiteral("SMR"));
  // A series of zeros means no series and reads as empty, as do the "000" VAT and payment codes
  // below.
  EXPECT_EQ(t.SERIE, QString());
  EXPECT_EQ(t.DATDOC.date, QDate(2026, 2, 28));
  EXPECT_EQ(t.NRDOC, 123);
  EXPECT_EQ(t.iva[0].IMP.amount, Currency::FromDouble(1000.50));
  EXPECT_EQ(t.iva[0].IVA.amount, Currency::FromDouble(220.11));
  EXPECT_EQ(t.iva[1].CODIVA, QString());
  // The count runs up to the last used line, so the empty second line is included and the result
  // is 3, not 2.
  EXPECT_EQ(t.NRALIQ, 3);
  // The three lines add up to the total: 1000.50 + 220.11 + 5.00 = 1225.61.
  EXPECT_EQ(t.TOTFATT.amount, Currency::FromDouble(1225.61));
  EXPECT_EQ(t.CAUPAG, QString());
  EXPECT_TRUE(t.problems.empty());
  EXPECT_EQ(t.others.size(), 29);
}

TEST(ExternalEntryFile, EachRecordCountsItsOwnVatLines) {
  QTemporaryDir dir;
  ExternalRecord five, three;
  five.lines = {{100, "020", 22}, {100, "020", 22}, {100, "020", 22}, {100, "020", 22}, {100, "020", 22}};
  // The last line has a tax of 5 but no code and no taxable amount; that is enough to make it
  // count, so this record has 3 lines.
  three.lines = {{100, "020", 22}, {0, "", 0}, {0, "", 5}};
  ExternalEntryFile file;
  QString error;
  ASSERT_TRUE(file.Open(Write(dir, ExternalFile({five, three})), &error));
  // The same target serves both reads. The five lines of the first record must not linger in the
  // count of the second, and the shorter record comes second to show it.
  TRecTrasf t;
  ASSERT_TRUE(file.Read(1, t, true, &error));
  EXPECT_EQ(t.NRALIQ, 5);
  ASSERT_TRUE(file.Read(2, t, true, &error));
  EXPECT_EQ(t.NRALIQ, 3);
  // Records are numbered from 1, so 3 is past the end of this two-record file and the read fails.
  EXPECT_FALSE(file.Read(3, t, true, &error));
}

TEST(ExternalEntryFile, FieldsThatDoNotReadAreNamedWithTheirPlace) {
  const struct {
    const char* name;
    void (*damage)(ExternalRecord&);
    const char* field;
    // Offsets count from the start of the file, not of the record: the second record begins at
    // 7001, so its date is reported at 7001 + 379 = 7380 and its number at 7396. When both dates
    // fail, there is one problem, not two. Blank fields are no problem at all.
    qint64 offset;  // in the second record
  } cases[] = {
      {"sound record", [](ExternalRecord&) {}, "", 0},
      {"blank date and number", [](ExternalRecord& r) { r.date = ""; r.number = ""; }, "", 0},
      {"no date at all", [](ExternalRecord& r) { r.date = "3l022026"; r.date2 = "99999999"; }, "data documento",
       7001 + 379},
      {"number", [](ExternalRecord& r) { r.number = "12A"; }, "numero documento", 7001 + 395},
  };
  for (const auto& c : cases) {
    ExternalRecord r;
    c.damage(r);
    TRecTrasf t;
    // The bytes hold a single record; the 2 only tells the parser which position to report it at.
    ParseSourceRecord(r.Bytes(), 2, true, t);
    if (!*c.field) {
      EXPECT_TRUE(t.problems.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(t.problems.size(), 1u) << c.name;
    EXPECT_EQ(t.problems[0].field, QString::fromLatin1(c.field)) << c.name;
    EXPECT_EQ(t.problems[0].offset, c.offset) << c.name;
  }
  // Letters in an amount: not a number, noted.
  QByteArray bytes = ExternalRecord().Bytes();
  // Three bytes replace three, so the record keeps its length and the later fields stay in place.
  // In the first record the offset in the file equals the offset in the record, hence 722 below.
  bytes.replace(722, 3, "1X3");
  TRecTrasf t;
  ParseSourceRecord(bytes, 1, true, t);
  ASSERT_EQ(t.problems.size(), 1u);
  EXPECT_EQ(t.problems[0].field, QStringLiteral("totale documento"));
  EXPECT_EQ(t.problems[0].offset, 722);
  EXPECT_TRUE(t.TOTFATT.amount.IsZero());
}

TEST(ImportSettings, AMissingFileGivesTheDefaultsAndStaysMissing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(kImportSettingsFile));
  ImportSettings s;
  QString error;
  // Loading succeeds without a file: the pairs come from the defaults and the activity code from
  // the argument. Nothing is written, so only an explicit save creates the file.
  ASSERT_TRUE(LoadImportSettings(path, QStringLiteral("00002"), &s, &error));
  EXPECT_EQ(s.causals[0].CAUORIG, "001");
  EXPECT_EQ(s.causals[1].CAUORIG, "011");
  EXPECT_EQ(s.causals[2].CAUORIG, "012");
  EXPECT_EQ(s.vatCodes[0].IVAORIG, "020");
  EXPECT_EQ(s.CODATT, "00002");
  EXPECT_FALSE(QFile::exists(path));
}

TEST(ImportSettings, SavedInKeyOrderAndReadBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(kImportSettingsFile));
  ImportSettings s = DefaultImportSettings(QStringLiteral("00001"));
  s.CARTELLA = QString::fromUtf8("C:\\Società");
  s.causals[5].SEZ = QStringLiteral("B");
  s.vatCodes[5].IVADEST = QStringLiteral("22");
  ASSERT_TRUE(SaveImportSettings(path, s));
  QString text;
  ASSERT_TRUE(ReadTextFile(path, text));
  const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 33);
  EXPECT_EQ(lines[0], QString::fromUtf8("CARTELLA=C:\\Società"));
  EXPECT_EQ(lines[3], QStringLiteral("CAUORIG_01=001"));
  EXPECT_EQ(lines[20], QStringLiteral("SEZ_06=B"));
  EXPECT_EQ(lines[21], QStringLiteral("IVAORIG_01=020"));
  EXPECT_EQ(lines[32], QStringLiteral("IVADEST_06=22"));
  ImportSettings back;
  QString error;
  // The code passed here differs from the saved one, so the comparison below also proves that a
  // value in the file wins over the argument.
  ASSERT_TRUE(LoadImportSettings(path, QStringLiteral("99999"), &back, &error)) << error.toStdString();
  for (const QString& key : s.Keys()) EXPECT_EQ(back.Value(key), s.Value(key)) << key.toStdString();
}

TEST(ImportSettings, ALineThatDoesNotParseNamesFileAndLine) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(kImportSettingsFile));
  // The three ways to fail are a line without an equals sign, a pair number beyond the sixth, and
  // an empty key.
  for (const char* bad : {"CARTELLA\r\n", "CAUORIG_07=001\r\n", "=001\r\n"}) {
    ASSERT_TRUE(WriteTextFile(path, QStringLiteral("CODATT=00001\r\n") + QLatin1String(bad)));
    ImportSettings s;
    s.CODATT = QStringLiteral("kept");
    QString error;
    EXPECT_FALSE(LoadImportSettings(path, QString(), &s, &error)) << bad;
    EXPECT_TRUE(error.contains(path) && error.contains(QStringLiteral("riga 2"))) << error.toStdString();
    // The first line was good and set this very field, yet the caller's value survives: a failed
    // load must leave the target untouched.
    EXPECT_EQ(s.CODATT, QStringLiteral("kept"));
  }
}

TEST(ImportSettings, TheFirstPairWithTheCodeDecides) {
  ImportSettings s;
  // This pair has the code but no target, and it still ends the search. So "001" stays unmapped
  // although the next pair gives FA, and its section is the default A, not B.
  s.causals[0] = {QStringLiteral("001"), QString(), QString()};
  s.causals[1] = {QStringLiteral("001"), QStringLiteral("FA"), QStringLiteral("B")};
  s.causals[2] = {QStringLiteral("011"), QStringLiteral("FV"), QString()};
  // A code of zeros stands for no causal, so even a pair that names it must not map it.
  s.causals[3] = {QStringLiteral("000"), QStringLiteral("FV"), QString()};
  s.vatCodes[0] = {QStringLiteral("020"), QStringLiteral("22")};
  s.vatCodes[1] = {QStringLiteral("020"), QStringLiteral("10")};
  const struct {
    const char* code;
    bool mapped;
    const char* causal;
    const char* section;
  } causals[] = {{"001", false, "", "A"}, {"011", true, "FV", "A"}, {"000", false, "", ""},
                 {"   ", false, "", ""}, {"099", false, "", ""}};
  for (const auto& c : causals) {
    EXPECT_EQ(IsCausalMapped(s, c.code), c.mapped) << c.code;
    EXPECT_EQ(MapCausal(s, c.code), QLatin1String(c.causal)) << c.code;
    EXPECT_EQ(MapSection(s, c.code), QLatin1String(c.section)) << c.code;
  }
  const struct {
    const char* code;
    bool mapped;
    const char* vat;
  } vats[] = {{"020", true, "22"}, {"000", true, ""}, {"", true, ""}, {"021", false, ""}};
  for (const auto& v : vats) {
    EXPECT_EQ(IsVatCodeMapped(s, v.code), v.mapped) << v.code;
    EXPECT_EQ(MapVatCode(s, v.code), QLatin1String(v.vat)) << v.code;
  }
}

}  // namespace
}  // namespace crv::test
