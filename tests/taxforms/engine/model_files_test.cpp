/*
 * Writes a tiny quadro into a temporary folder and checks its files from both sides: as raw bytes
 * at literal offsets, and through the reader. The literal offsets matter because a writer and a
 * reader that changed together would still agree with each other. The refusal cases damage one
 * file at a time and compare the whole message, file and offset included. Separate checks cover
 * single field and comment records, files that are absent, and the list of holidays.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/mbf.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/support/quadro_fixture.h"

namespace crv {
namespace {

class ModelFiles : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteQuadro(test::TinyQuadroText(), dir_.path()); }
  QString File(const char* ext) const { return dir_.path() + QStringLiteral("/QT") + QLatin1String(ext); }
  // Without an argument the result is dropped and only the outcome counts. The name is passed in
  // lower case although File builds QT in capitals, so these reads also depend on the reader
  // folding the case.
  Outcome Read(QuadroModelFiles* files = nullptr) {
    QuadroModelFiles local;
    bool present = false;
    return ReadQuadroModelFiles(dir_.path(), QStringLiteral("qt"), files ? files : &local, &present);
  }
  QTemporaryDir dir_;
};

TEST_F(ModelFiles, TheWriterLaysTheRecordsOutAsTheReaderExpects) {
  const QByteArray def = test::FileBytes(File(".DEF"));
  ASSERT_EQ(def.size(), 248);
  EXPECT_EQ(def.at(0), '*');
  EXPECT_EQ(def.mid(1, 8), QByteArray("QT      "));
  EXPECT_EQ(def.mid(9, 15), QByteArray("QUADRO DI PROVA"));
  EXPECT_EQ(ReadWord(def, 49), 48);
  EXPECT_EQ(ReadByte(def, 153), 1);
  EXPECT_EQ(ReadWord(def, 155), 48);
  EXPECT_EQ(def.mid(157, 7), QByteArray("DATI   "));
  EXPECT_EQ(ReadWord(def, 168), 33);  // the banner-only program
  EXPECT_EQ(ReadWord(def, 172), 1);
  EXPECT_EQ(def.mid(174, 8), QByteArray("QT      "));

  const QByteArray mod = test::FileBytes(File(".MOD"));
  ASSERT_EQ(mod.size(), 9 * 128);
  const QByteArray line6 = mod.mid(5 * 128, 128);  // " Numero ... Data" with fields 3 and 4
  // A length byte followed by 78 characters fills offsets 0 to 78, so the field count comes at 79
  // and the field numbers from 81, two bytes each. Twenty numbers end at offset 120, just before
  // the section word at 121, and a count of 21 is refused below.
  EXPECT_EQ(uint8_t(line6.at(0)), 78);
  EXPECT_EQ(line6.mid(1, 8), QByteArray(" Numero "));
  EXPECT_EQ(ReadWord(line6, 79), 2);
  EXPECT_EQ(ReadWord(line6, 81), 3);
  EXPECT_EQ(ReadWord(line6, 83), 4);
  EXPECT_EQ(ReadWord(line6, 121), 2);
  // The cast is needed where char is signed: 196 would otherwise compare as -60.
  EXPECT_EQ(uint8_t(mod.at(2 * 128 + 1)), 196);  // the OEM horizontal line

  const QByteArray cmp = test::FileBytes(File(".CMP"));
  ASSERT_EQ(cmp.size(), 6 * 128);
  const QByteArray amount = cmp.mid(128, 128);
  EXPECT_EQ(ReadWord(amount, 1), 10);
  EXPECT_EQ(amount.at(3), '#');
  EXPECT_EQ(ReadWord(amount, 4), 12);
  EXPECT_EQ(ReadWord(amount, 6), 2);
  EXPECT_EQ(ReadWord(amount, 38), 11);
  EXPECT_EQ(amount.at(46), 1);
  EXPECT_EQ(amount.mid(48, 20), QByteArray("IMPORTO             "));
  EXPECT_EQ(ReadWord(amount, 70), 5);
  EXPECT_EQ(ReadByte(amount, 124), 5);
  EXPECT_EQ(amount.at(125), 'X');
}

// Bit 4 turns the C of bit 2 into V, and source 3 turns the A of bit 64 into M. Bits 1 and 128
// alone leave the plain X.
TEST_F(ModelFiles, KindLettersAndStorageTypes) {
  const struct {
    int attributes, source;
    char kind;
  } kinds[] = {{0, 0, 'X'}, {2, 0, 'C'}, {2 | 4, 0, 'V'}, {16, 0, 'D'}, {32, 0, 'E'}, {64, 0, 'A'},
               {64, 3, 'M'}, {1, 0, 'X'}, {128, 0, 'X'}};
  for (const auto& k : kinds) EXPECT_EQ(KindLetterOf(k.attributes, k.source), QLatin1Char(k.kind)) << k.attributes;
  const struct {
    char type;
    int storage, bytes;
  } types[] = {{'%', 3, 2}, {'!', 4, 4}, {'#', 5, 8}, {'R', 14, 0}, {'D', 6, 8}, {'A', 6, 8}, {'X', 6, 8}};
  for (const auto& t : types) {
    TFieldRecord f;
    f.SetTypeChar(QLatin1Char(t.type));
    // The length decides the stored size only for the types that are not numbers: % stays at 2
    // bytes and ! at 4 in spite of the 8 set here, and R stores nothing.
    f.SetLength(8);
    f.SetStorageType(StorageTypeOf(f.TypeChar()));
    EXPECT_EQ(f.StorageType(), t.storage) << t.type;
    EXPECT_EQ(f.StoredBytes(), t.bytes) << t.type;
  }
}

TEST_F(ModelFiles, FieldRecordsCarryTheirMaximumAsAnMbfDouble) {
  TFieldRecord f;
  f.SetMaximum(1000.0);
  const TMbfDouble mbf = DoubleToMbf(1000.0);
  // The maximum takes offsets 114 to 121, exponent byte last. 1000 is 1.953125 times 2^9, so
  // offset 120 holds 0x7A and offset 121 holds 0x8A.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(uint8_t(f.Bytes().at(114 + i)), mbf[i]);
  EXPECT_EQ(f.Maximum(), 1000.0);
}

TEST_F(ModelFiles, AnIntactQuadroReads) {
  QuadroModelFiles files;
  const Outcome read = Read(&files);
  ASSERT_TRUE(read.Ok()) << read.Message().toStdString();
  EXPECT_EQ(files.header.Title(), QStringLiteral("QUADRO DI PROVA"));
  EXPECT_EQ(files.lines.size(), 9);
  EXPECT_EQ(files.fields.size(), 6);
  EXPECT_EQ(files.fields.at(3).Name(), QStringLiteral("DATA"));
}

// A damaged model file refuses the whole open, naming the file and where.
TEST_F(ModelFiles, DamagedFilesAreRefusedWithTheirOffset) {
  const QByteArray def = test::FileBytes(File(".DEF")), mod = test::FileBytes(File(".MOD")),
                   cmp = test::FileBytes(File(".CMP"));
  // The bytes come in by value, so changing the copy leaves def, mod and cmp intact for the other
  // cases.
  auto withWord = [](QByteArray bytes, int offset, int value) {
    WriteWord(bytes, offset, value);
    return bytes;
  };
  // One line more than the 2048 accepted; the refusal points at the start of the extra line.
  QByteArray manyLines;
  for (int i = 0; i < 2049; ++i) manyLines += mod.left(128);
  QByteArray manySections;
  // One line for each section from 1 to 129. The 129th is the first too many, so the offset is its
  // section word, 128 * 128 + 121 = 16505.
  for (int s = 1; s <= 129; ++s) manySections += withWord(mod.left(128), 121, s);
  // The damaged file and the refused one are kept apart because a field is checked against the
  // record size in the header. An 8-byte amount at position 11 reaches 18, so shrinking the record
  // to 15 in the .DEF is reported against the .CMP.
  const struct {
    const char* file;
    QByteArray bytes;
    const char* refusedFile;
    qint64 offset;
  } cases[] = {
      {".DEF", def.left(100), ".DEF", 100},
      {".DEF", withWord(def, 49, -5), ".DEF", 49},
      {".DEW", QByteArray(300, '\0'), ".DEW", 300},
      {".MOD", mod + QByteArray(5, ' '), ".MOD", 9 * 128},
      {".MOD", withWord(mod, 5 * 128 + 79, 21), ".MOD", 5 * 128 + 79},
      {".MOD", withWord(mod, 5 * 128 + 79, -1), ".MOD", 5 * 128 + 79},
      {".MOD", withWord(mod, 6 * 128 + 121, 4), ".MOD", 6 * 128 + 121},  // section 4 before 3
      {".MOD", withWord(mod, 0 * 128 + 121, 2), ".MOD", 0 * 128 + 121},  // no heading first
      {".MOD", withWord(mod, 8 * 128 + 121, 2), ".MOD", 8 * 128 + 121},  // section 2 again after 3
      {".MOD", manyLines, ".MOD", 2048 * 128},
      {".MOD", manySections, ".MOD", 128 * 128 + 121},
      {".CMP", cmp.left(200), ".CMP", 128},
      {".CMP", withWord(cmp, 128 + 38, 45), ".CMP", 128 + 38},  // an amount past the 48-byte record
      {".DEF", withWord(def, 49, 15), ".CMP", 128 + 38},        // the record shrunk under it
  };
  for (const auto& c : cases) {
    test::PutFileBytes(File(c.file), c.bytes);
    EXPECT_EQ(Read().Message(), InvalidModelFileMessage(File(c.refusedFile), c.offset)) << c.file << " " << c.offset;
    test::WriteQuadro(test::TinyQuadroText(), dir_.path());  // intact again
    // Left in place, the .DEW of its own case would go on being refused in the cases after it.
    QFile::remove(File(".DEW"));
  }
}

TEST_F(ModelFiles, MissingFilesLeaveTheQuadroEmpty) {
  QFile::remove(File(".MOD"));
  QuadroModelFiles files;
  // Starts as true, so the false expected below can only come from the reader. A missing .MOD
  // means no quadro, yet is not an error; a missing .CMP leaves a quadro without fields.
  bool present = true;
  EXPECT_TRUE(ReadQuadroModelFiles(dir_.path(), QStringLiteral("QT"), &files, &present).Ok());
  EXPECT_FALSE(present);
  test::WriteQuadro(test::TinyQuadroText(), dir_.path());
  QFile::remove(File(".CMP"));
  EXPECT_TRUE(ReadQuadroModelFiles(dir_.path(), QStringLiteral("QT"), &files, &present).Ok());
  EXPECT_TRUE(present);
  EXPECT_TRUE(files.fields.isEmpty());
  EXPECT_EQ(LoadDefHeaderFrom(dir_.path(), QStringLiteral("NONE")).Bytes(), QByteArray(248, '\0'));
}

TEST_F(ModelFiles, CommentRecordsAndTheirRefusals) {
  THelpRecord help;
  help.SetHelpLine(QStringLiteral("Importo versato"));
  help.SetTopic(30);
  EXPECT_EQ(help.Bytes().at(0), '*');
  EXPECT_EQ(help.Bytes().at(1), 15);
  EXPECT_EQ(ReadWord(help.Bytes(), 122), 30);
  EXPECT_EQ(help.Bytes().mid(124), QByteArray(15, '\0'));
  test::PutFileBytes(File(".CMG"), help.Bytes() + help.Bytes());
  QList<THelpRecord> records;
  ASSERT_TRUE(ReadCommentFile(File(".CMG"), &records).Ok());
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records.at(1).HelpLine(), QStringLiteral("Importo versato"));
  test::PutFileBytes(File(".CMG"), help.Bytes() + help.Bytes().left(50));
  // A comment record is 139 bytes, so the cut second one is reported at its start. The refusal
  // also empties the list, which still held two records from the read before.
  EXPECT_EQ(ReadCommentFile(File(".CMG"), &records).Message(), InvalidModelFileMessage(File(".CMG"), 139));
  EXPECT_TRUE(records.isEmpty());
}

// Lines are day, month, year. A day that does not exist, such as 31 February, and a line of text
// are skipped without losing the dates after them.
TEST(HolidayFile, DatesAndNotDates) {
  QTemporaryDir dir;
  test::PutFileBytes(dir.filePath(QStringLiteral("FESTE.11")), "01012011\r\n31022011\r\nPasqua\r\n25042011\r\n");
  EXPECT_EQ(ReadHolidayFile(dir.filePath(QStringLiteral("FESTE.11"))),
            (QList<QDate>{QDate(2011, 1, 1), QDate(2011, 4, 25)}));
}

}  // namespace
}  // namespace crv
