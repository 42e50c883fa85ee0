// The values a walk over a table reads: each row's text and numbers as the
// database holds them, whatever the rows before left in the record buffers,
// and values a caller took earlier keep what they held.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/ado_table.h"

namespace crv {
namespace {

// UTF-8 bytes of the TXT column, row by row in key order; nullptr is NULL.
const char* const kWalkTexts[] = {
    "abc",
    "abcdef",                // longer than the row before
    "ab",                    // shorter
    "",
    nullptr,
    "citt\xC3\xA0",          // accented letter
    "\xE2\x82\xACuro",       // three-byte character
    "\xF0\x9D\x84\x9E clef", // four bytes: two UTF-16 units
    "\xEF\xBB\xBF" "bom",    // a byte order mark is kept, as QString::fromUtf8 keeps it
    "\xFFx",                 // not UTF-8
    "abc",
    "0123456789012345678901234567890123456789012345678901234567890123456789",
    "z",                     // far shorter than the buffer the row before left
    "0123456789012345678901234567890123456789012345678901234567890123456789",
    "abc",
};

const QString kKeyTails[] = {QString(), QStringLiteral("xx"), QStringLiteral("\u00e0")};

class TableWalkValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("v.sqlite"), true));
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE VALORI (COD TEXT(80) COLLATE NOCASE, NR INTEGER, TXT TEXT(80), N INTEGER,"
        " R DOUBLE, CONSTRAINT \"PrimaryKey\" PRIMARY KEY (COD, NR))"));
    // The key's text changes length too, so the place the cursor keeps
    // (its copy of the key) is rewritten with every kind of text.
    for (int i = 0; i < int(std::size(kWalkTexts)); ++i) {
      const QVariant text = kWalkTexts[i] ? QVariant(QByteArray(kWalkTexts[i])) : QVariant();
      ASSERT_TRUE(db.Execute("INSERT INTO VALORI (COD, NR, TXT) VALUES (?, ?, CAST(? AS TEXT))",
                             {QStringLiteral("K%1").arg(i, 2, 10, QChar('0')) + kKeyTails[i % 3], i, text}));
    }
    table.SetTableName("VALORI");
    table.SetIndexName("PrimaryKey");
  }

  static QString ExpectedText(int row) { return kWalkTexts[row] ? QString::fromUtf8(kWalkTexts[row]) : QString(); }

  QTemporaryDir dir;
  TMAdoConnection db;
  TMAdoTable table{&db};
};

TEST_F(TableWalkValuesTest, EveryRowReadsItsOwnTextAndEarlierCopiesKeepTheirs) {
  table.Open();
  for (int pass = 0; pass < 2; ++pass) {  // the second walk finds the buffers the first one left
    QStringList taken;
    QVariantList takenValues;
    int row = 0;
    for (table.First(); !table.Eof(); table.Next(), ++row) {
      ASSERT_LT(row, int(std::size(kWalkTexts)));
      TField* txt = table.FieldByName("TXT");
      EXPECT_EQ(txt->IsNull(), kWalkTexts[row] == nullptr) << "row " << row;
      EXPECT_EQ(txt->AsString(), ExpectedText(row)) << "row " << row;
      EXPECT_EQ(table.FieldByName("NR")->AsInteger(), row);
      taken << txt->AsString();
      takenValues << txt->Value();
    }
    ASSERT_EQ(row, int(std::size(kWalkTexts)));
    for (int i = 0; i < row; ++i) {
      EXPECT_EQ(taken[i], ExpectedText(i)) << "copy of row " << i;
      EXPECT_EQ(takenValues[i].toString(), ExpectedText(i)) << "value of row " << i;
    }
  }
}

// A walk whose read-ahead is dropped at every step goes on from the key the
// cursor kept: the same rows in the same order.
TEST_F(TableWalkValuesTest, AWalkStartedAgainAtEveryStepGoesOnFromTheKeptKey) {
  table.Open();
  QStringList keys;
  for (table.First(); !table.Eof(); table.Next()) keys << table.FieldByName("COD")->AsString();
  QStringList again;
  for (table.First(); !table.Eof() && again.size() <= keys.size(); table.Next()) {
    again << table.FieldByName("COD")->AsString();
    table.Invalidate();
  }
  EXPECT_EQ(again, keys);
  EXPECT_EQ(keys.size(), int(std::size(kWalkTexts)));
}

// A zero and a NULL stay apart in integer and real columns; text in a
// number column reads as the number it begins with.
TEST_F(TableWalkValuesTest, NullsZerosAndTextInNumberColumns) {
  struct Case {
    QVariant n, r;  // as written
    bool nNull, rNull;
    int asInteger;
    double asFloat;
  } cases[] = {
      {0, 0.0, false, false, 0, 0.0},
      {QVariant(), QVariant(), true, true, 0, 0.0},
      {7, -1.5, false, false, 7, -1.5},
      {QStringLiteral("12 pezzi"), QStringLiteral("2.5 kg"), false, false, 12, 2.5},
      {QVariant(), 0.0, true, false, 0, 0.0},
      {0, QVariant(), false, true, 0, 0.0},
  };
  ASSERT_TRUE(db.Execute("DELETE FROM VALORI"));
  for (int i = 0; i < int(std::size(cases)); ++i)
    ASSERT_TRUE(db.Execute("INSERT INTO VALORI (COD, NR, N, R) VALUES ('A', ?, ?, ?)", {i, cases[i].n, cases[i].r}));
  table.Open();
  int row = 0;
  for (table.First(); !table.Eof(); table.Next(), ++row) {
    const Case& c = cases[row];
    EXPECT_EQ(table.FieldByName("N")->IsNull(), c.nNull) << "row " << row;
    EXPECT_EQ(table.FieldByName("R")->IsNull(), c.rNull) << "row " << row;
    EXPECT_EQ(table.FieldByName("N")->AsInteger(), c.asInteger) << "row " << row;
    EXPECT_DOUBLE_EQ(table.FieldByName("R")->AsFloat(), c.asFloat) << "row " << row;
  }
  EXPECT_EQ(row, int(std::size(cases)));
}

}  // namespace
}  // namespace crv
