// Look-ups grouped into short read transactions: one snapshot and one lock
// for a group, the others free to commit between groups, and a caller's
// own transaction left to commit whole.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/short_reads.h"

namespace crv {
namespace {

class ShortReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("db.sqlite");
    ASSERT_TRUE(a.Open(path, true)) << a.LastError().toStdString();
    ASSERT_TRUE(a.Execute("CREATE TABLE T (COD TEXT PRIMARY KEY)"));
    ASSERT_TRUE(b.Open(path));
    b.SetBusyTimeout(50);
  }
  int CountOn(TMAdoConnection& db) { return db.SelectValue("SELECT COUNT(*) FROM T").toInt(); }

  QTemporaryDir dir;
  TMAdoConnection a, b;
};

TEST_F(ShortReadsTest, AGroupOfReadsSeesOneStateAndOthersCommitBetweenGroups) {
  {
    ShortReads reads(a, 2);
    ASSERT_TRUE(reads.Next());
    EXPECT_EQ(CountOn(a), 0);
    // The group holds its read: another workstation cannot commit now.
    EXPECT_FALSE(b.Execute("INSERT INTO T VALUES ('DURING')"));
    ASSERT_TRUE(reads.Next());
    EXPECT_EQ(CountOn(a), 0);
    // The third read starts a new group, which reads nothing before it is
    // told to: the others commit in between, and the group sees it.
    ASSERT_TRUE(reads.Next());
    ASSERT_TRUE(b.Execute("INSERT INTO T VALUES ('BETWEEN')")) << b.LastError().toStdString();
    EXPECT_EQ(CountOn(a), 1);
    EXPECT_FALSE(b.Execute("INSERT INTO T VALUES ('DURING')"));
  }
  // Gone, it holds nothing.
  EXPECT_FALSE(a.InTransaction());
  EXPECT_TRUE(b.Execute("INSERT INTO T VALUES ('AFTER')")) << b.LastError().toStdString();
  EXPECT_EQ(CountOn(a), 2);
}

// Inside a write, the groups only nest: ending them (whichever way the
// reader leaves) must not cost the write its commit.
TEST_F(ShortReadsTest, InsideACallersWriteTheWriteStillCommitsWhole) {
  NestedTransaction write(a);
  ASSERT_TRUE(write.Began());
  ASSERT_TRUE(a.Execute("INSERT INTO T VALUES ('HEADER')"));
  {
    ShortReads reads(a, 1);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(reads.Next());
      EXPECT_EQ(CountOn(a), 1);  // the write's own row
    }
  }
  ASSERT_TRUE(a.InTransaction());
  ASSERT_TRUE(a.Execute("INSERT INTO T VALUES ('TRAILER')"));
  ASSERT_TRUE(write.Commit().Ok());
  EXPECT_EQ(CountOn(b), 2);
}

}  // namespace
}  // namespace crv
