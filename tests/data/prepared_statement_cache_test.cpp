// The statements Prepared keeps per connection: a text is found again
// however it was made (a literal, a text kept, a text built afresh for each
// use), and a text never finds another text's statement, even when it is
// built where an earlier text lay.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/prepared_statements.h"

namespace crv {
namespace {

class PreparedStatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("cache.sqlite"), true)) << db.LastError().toStdString();
  }
  // The single value the statement reads, as text.
  QString ReadOne(const QString& sql) {
    Prepared read(db, sql);
    if (!read.Query({}) || !read.Row()) return "failed: " + read.Error();
    return read.Value(0).toString();
  }
  QTemporaryDir dir;
  TMAdoConnection db;
};

TEST_F(PreparedStatementCacheTest, TextsBuiltAfreshForEachUseRunTheirOwnStatements) {
  // Texts of one length, each built and dropped in turn: the allocator
  // gives a new text the place of one just dropped.
  for (int k = 0; k < 300; ++k) {
    const int n = k * 7 % 10;
    const QString sql = QStringLiteral("SELECT %1").arg(n);
    ASSERT_EQ(ReadOne(sql), QString::number(n)) << "use " << k;
  }
  // A literal and the same text built at run time share one statement.
  const QString built = QStringLiteral("SELECT ") + QString::number(42);
  EXPECT_EQ(ReadOne(QStringLiteral("SELECT 42")), "42");
  EXPECT_EQ(ReadOne(built), "42");
  EXPECT_EQ(ReadOne(QStringLiteral("SELECT 42")), "42");
}

TEST_F(PreparedStatementCacheTest, ARefusedTextLeavesTheKeptStatementsServing) {
  const QString kept = QStringLiteral("SELECT 'kept'");
  EXPECT_EQ(ReadOne(kept), "kept");
  EXPECT_EQ(ReadOne(QStringLiteral("SELECT 'literal'")), "literal");
  {
    Prepared wrong(db, QStringLiteral("SELEC 1"));
    EXPECT_FALSE(wrong.Query({}));
    EXPECT_FALSE(wrong.Error().isEmpty());
  }
  EXPECT_EQ(ReadOne(kept), "kept");
  EXPECT_EQ(ReadOne(QStringLiteral("SELECT 'literal'")), "literal");
  // The same text refused again is prepared again, and refused again.
  Prepared again(db, QStringLiteral("SELEC 1"));
  EXPECT_FALSE(again.Query({}));
}

TEST_F(PreparedStatementCacheTest, AReopenedConnectionPreparesItsTextsAfresh) {
  ASSERT_TRUE(db.Execute("CREATE TABLE T (N INTEGER)"));
  ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (1)"));
  const QString count = QStringLiteral("SELECT count(*) FROM T");
  EXPECT_EQ(ReadOne(count), "1");
  db.Close();
  ASSERT_TRUE(db.Open(dir.filePath("other.sqlite"), true)) << db.LastError().toStdString();
  ASSERT_TRUE(db.Execute("CREATE TABLE T (N INTEGER)"));
  EXPECT_EQ(ReadOne(count), "0");
  EXPECT_EQ(ReadOne(QStringLiteral("SELECT count(*) FROM T")), "0");
}

}  // namespace
}  // namespace crv
