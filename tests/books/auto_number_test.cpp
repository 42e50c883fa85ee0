/*
 * Checks how numbers are handed out from AUTONUM, where a row is one number of a group and USATO
 * tells whether it is taken. The tests draw numbers from a fresh company database in a temporary
 * folder and compare the answers with the rows left behind. An empty CESPITI group continues from
 * the asset codes; a group with rows continues from its highest number, unless its first row was
 * given back.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "books/auto_number.h"
#include "data/ado_connection.h"
#include "data/schema/base_schemas.h"
#include "support/schema_tables.h"

using namespace crv;

namespace {

// The numbering groups of a company (AUTONUM), the assets' codes beside.
class AutoNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(db_.Open(dir_.filePath("KV-0001.MDB"), true)) << db_.LastError().toStdString();
    ASSERT_TRUE(test::CreateSchemaTables(db_, CompanyBaseSchema(), {"AUTONUM", "CESPITINEW"}));
  }
  QList<QVariantList> AutonumRows() {
    QList<QVariantList> rows;
    db_.Select("SELECT IDGROUP, ID, USATO FROM AUTONUM ORDER BY IDGROUP, ID", {}, &rows);
    return rows;
  }

  QTemporaryDir dir_;
  TMAdoConnection db_;
};

TEST_F(AutoNumberTest, FirstAssetNumberFollowsTheAssetCodes) {
  EXPECT_EQ(NextAutoNumber(db_, "CESPITI"), 1);  // no asset yet
  EXPECT_EQ(AutonumRows(), (QList<QVariantList>{{"CESPITI", 1, "X"}}));

  db_.Execute("DELETE FROM AUTONUM");
  // The highest numeric code is 12, so 13 comes next; ABCD does not count.
  db_.Execute("INSERT INTO CESPITINEW (COD) VALUES ('0007'), ('0012'), ('ABCD')");
  EXPECT_EQ(NextAutoNumber(db_, "CESPITI"), 13);
  // The asset codes still end at 12: 14 comes from the row written for 13.
  EXPECT_EQ(NextAutoNumber(db_, "CESPITI"), 14);
  // Other groups start from 1.
  db_.Execute("DELETE FROM AUTONUM");
  EXPECT_EQ(NextAutoNumber(db_, "ALTRO"), 1);
}

TEST_F(AutoNumberTest, GivenBackFirstNumberIsReused) {
  EXPECT_EQ(NextAutoNumber(db_, "CESPITI"), 1);
  EXPECT_EQ(NextAutoNumber(db_, "CESPITI"), 2);
  EXPECT_EQ(NextAutoNumber(db_, "CESPITI"), 3);
  ReleaseAutoNumber(db_, "CESPITI", 1);
  // Giving a number back keeps its row and empties USATO.
  EXPECT_EQ(AutonumRows()[0][2].toString(), "");
  EXPECT_EQ(NextAutoNumber(db_, "CESPITI"), 1);
  EXPECT_EQ(AutonumRows()[0][2].toString(), "X");
  // Only the first row is looked at for reuse.
  ReleaseAutoNumber(db_, "CESPITI", 2);
  EXPECT_EQ(NextAutoNumber(db_, "CESPITI"), 4);
  MarkAutoNumberUsed(db_, "CESPITI", 2);
  EXPECT_EQ(AutonumRows()[1][2].toString(), "X");
}

TEST_F(AutoNumberTest, AutoNumberText) {
  db_.Execute("INSERT INTO AUTONUM (IDGROUP, ID, USATO) VALUES ('CESPITI', 11, 'X'), ('CESPITI', 12344, 'X')");
  // 12344 + 1 = 12345 does not fit four digits, and the last four are kept.
  EXPECT_EQ(NextAutoNumberText(db_, "CESPITI", 4), "2345");
  db_.Execute("DELETE FROM AUTONUM WHERE ID > 11");
  EXPECT_EQ(NextAutoNumberText(db_, "CESPITI", 4), "0012");
  db_.Execute("DROP TABLE AUTONUM");
  // Without its table the text is empty, and no transaction may stay open.
  EXPECT_EQ(NextAutoNumberText(db_, "CESPITI", 4), "");
  EXPECT_EQ(db_.NestingDepth(), 0);
}

TEST_F(AutoNumberTest, AutoNumberJoinsTheCallersTransaction) {
  ASSERT_TRUE(db_.BeginNested());
  EXPECT_EQ(NextAutoNumber(db_, "CESPITI"), 1);
  // The number was drawn inside the caller's transaction, so the rollback takes its row away too.
  ASSERT_TRUE(db_.RollbackNested());
  EXPECT_TRUE(AutonumRows().isEmpty());
}

}  // namespace
