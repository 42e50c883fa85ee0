#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/short_reads.h"

namespace crv {
namespace {

class NestedTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("db.sqlite");
    ASSERT_TRUE(a.Open(path, true)) << a.LastError().toStdString();
    ASSERT_TRUE(a.Execute("CREATE TABLE T (COD TEXT PRIMARY KEY)"));
    ASSERT_TRUE(b.Open(path));
    b.SetBusyTimeout(50);
  }
  int Count() { return b.SelectValue("SELECT COUNT(*) FROM T").toInt(); }
  int CountOnA() { return a.SelectValue("SELECT COUNT(*) FROM T").toInt(); }
  bool Insert(const QString& cod) { return a.Execute("INSERT INTO T VALUES (?)", {cod}); }

  QTemporaryDir dir;
  TMAdoConnection a, b;
};

TEST_F(NestedTransactionTest, ScopeRollsBackUnlessCommitted) {
  {
    NestedTransaction tx(a);
    ASSERT_TRUE(tx.Began());
    ASSERT_TRUE(Insert("LOST"));
  }
  EXPECT_FALSE(a.InTransaction());
  EXPECT_EQ(Count(), 0);
  {
    NestedTransaction tx(a);
    ASSERT_TRUE(Insert("KEPT"));
    EXPECT_TRUE(tx.Commit().Ok());
  }
  EXPECT_EQ(Count(), 1);
}

// A writer that fails inside another writer's scope: the outer commit must
// not keep the rows written around the failed part.
TEST_F(NestedTransactionTest, FailedInnerScopeFailsTheOuterCommit) {
  NestedTransaction outer(a);
  ASSERT_TRUE(Insert("HEADER"));
  {
    NestedTransaction inner(a);
    ASSERT_TRUE(Insert("LINE"));
  }  // gave up without committing
  ASSERT_TRUE(Insert("TRAILER"));
  Outcome committed = outer.Commit();
  EXPECT_FALSE(committed.Ok());
  EXPECT_FALSE(committed.Message().isEmpty());
  EXPECT_FALSE(a.InTransaction());
  EXPECT_EQ(Count(), 0);

  // The next document starts clean.
  NestedTransaction next(a);
  ASSERT_TRUE(Insert("NEXT"));
  EXPECT_TRUE(next.Commit().Ok());
  EXPECT_EQ(Count(), 1);
}

// A try inside a document (does this row go in?) is a savepoint: its failure
// undoes only its own rows, also those of a writer that gave up inside it,
// and the document still commits whole. Committed, its rows stay.
TEST_F(NestedTransactionTest, SavepointLevelUndoesOnlyItsOwnWork) {
  NestedTransaction outer(a);
  ASSERT_TRUE(Insert("HEADER"));
  {
    NestedTransaction attempt(a, TransactionStart::Savepoint);
    ASSERT_TRUE(attempt.Began());
    ASSERT_TRUE(Insert("TRY"));
    {
      NestedTransaction writer(a);
      ASSERT_TRUE(Insert("HALF"));
    }  // gave up inside the try
    EXPECT_TRUE(attempt.Rollback());
  }
  {
    NestedTransaction attempt(a, TransactionStart::Savepoint);
    ASSERT_TRUE(Insert("KEPT"));
    EXPECT_TRUE(attempt.Commit().Ok());
  }
  EXPECT_TRUE(a.InTransaction());
  EXPECT_TRUE(outer.Commit().Ok());
  EXPECT_EQ(b.SelectValue("SELECT group_concat(COD, ' ') FROM (SELECT COD FROM T ORDER BY COD)").toString(),
            QStringLiteral("HEADER KEPT"));
}

// The outermost level holds the write lock from its start: another
// workstation cannot begin writing meanwhile, so it never reads rows that
// are about to change and then fails with "database is locked".
TEST_F(NestedTransactionTest, OutermostLevelTakesTheWriteLockAtOnce) {
  NestedTransaction tx(a);
  ASSERT_TRUE(tx.Began());
  EXPECT_FALSE(b.Execute("BEGIN IMMEDIATE"));
  EXPECT_TRUE(tx.Commit().Ok());
  EXPECT_TRUE(b.Execute("BEGIN IMMEDIATE"));
  EXPECT_TRUE(b.Execute("ROLLBACK"));
}

TEST_F(NestedTransactionTest, RefusedCommitIsAFailureWithTheReason) {
  ASSERT_TRUE(b.Execute("BEGIN"));
  ASSERT_EQ(b.SelectValue("SELECT COUNT(*) FROM T").toInt(), 0);  // b holds a read lock
  a.SetBusyTimeout(50);
  NestedTransaction tx(a);
  ASSERT_TRUE(tx.Began());
  ASSERT_TRUE(Insert("A"));
  Outcome committed = tx.Commit();
  EXPECT_FALSE(committed.Ok());
  EXPECT_FALSE(committed.Message().isEmpty());
  EXPECT_FALSE(a.InTransaction());
  ASSERT_TRUE(b.Execute("ROLLBACK"));
  EXPECT_EQ(Count(), 0);
}

// Look-ups grouped into short read transactions (ShortReads): one state
// and one lock for a group, the others free to commit between groups.
TEST_F(NestedTransactionTest, AGroupOfShortReadsSeesOneStateAndOthersCommitBetweenGroups) {
  {
    ShortReads reads(a, 2);
    ASSERT_TRUE(reads.Next());
    EXPECT_EQ(CountOnA(), 0);
    // The group holds its read: another workstation cannot commit now.
    EXPECT_FALSE(b.Execute("INSERT INTO T VALUES ('DURING')"));
    ASSERT_TRUE(reads.Next());
    EXPECT_EQ(CountOnA(), 0);
    // The third read starts a new group, which reads nothing before it is
    // told to: the others commit in between, and the group sees it.
    ASSERT_TRUE(reads.Next());
    ASSERT_TRUE(b.Execute("INSERT INTO T VALUES ('BETWEEN')")) << b.LastError().toStdString();
    EXPECT_EQ(CountOnA(), 1);
    EXPECT_FALSE(b.Execute("INSERT INTO T VALUES ('DURING')"));
  }
  // Gone, it holds nothing.
  EXPECT_FALSE(a.InTransaction());
  EXPECT_TRUE(b.Execute("INSERT INTO T VALUES ('AFTER')")) << b.LastError().toStdString();
  EXPECT_EQ(CountOnA(), 2);
}

// Inside a write, the groups only nest: ending them must not cost the
// write its commit.
TEST_F(NestedTransactionTest, ShortReadsInsideAWriteLeaveItToCommitWhole) {
  NestedTransaction write(a);
  ASSERT_TRUE(write.Began());
  ASSERT_TRUE(Insert("HEADER"));
  {
    ShortReads reads(a, 1);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(reads.Next());
      EXPECT_EQ(CountOnA(), 1);  // the write's own row
    }
  }
  ASSERT_TRUE(a.InTransaction());
  ASSERT_TRUE(Insert("TRAILER"));
  ASSERT_TRUE(write.Commit().Ok());
  EXPECT_EQ(Count(), 2);
}

}  // namespace
}  // namespace crv
