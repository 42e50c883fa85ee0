/*
 * Checks the database connection on a real SQLite file: binding values, reporting errors, the
 * added SQL functions and nested transactions. Two connections share the file; a does most of the
 * writing, and b shows what has really been committed, since it cannot see a's pending rows.
 * Nested begins, commits and rollbacks move a depth counter, and in the default mode only the
 * outermost step decides for the whole transaction.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/sql_statement.h"

namespace crv {
namespace {

// Gives each test a fresh database file with an empty table T and two open connections. A failed
// assertion in SetUp keeps the test body from running.
class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("db.sqlite");
    // The second argument lets Open create the file. Connection b opens without it, so a must come
    // first.
    ASSERT_TRUE(a.Open(path, true)) << a.LastError().toStdString();
    ASSERT_TRUE(a.Execute("CREATE TABLE T (COD TEXT COLLATE NOCASE PRIMARY KEY, N INTEGER)"));
    ASSERT_TRUE(b.Open(path));
  }
  int Count(TMAdoConnection& c) { return c.SelectValue("SELECT COUNT(*) FROM T").toInt(); }
  // Writes through a only. COD is a primary key that ignores letter case, so codes must differ by
  // more than case within a test.
  bool Insert(const QString& cod) { return a.Execute("INSERT INTO T VALUES (?, 1)", {cod}); }

  // Declared before the connections and so destroyed after them: the folder is removed once both
  // have let go of the file.
  QTemporaryDir dir;
  QString path;
  TMAdoConnection a, b;
};

TEST_F(ConnectionTest, OpenRefusesMissingFileAndSetsPragmas) {
  TMAdoConnection c;
  EXPECT_FALSE(c.Open(dir.filePath("missing.sqlite")));
  EXPECT_FALSE(c.Connected());
  // SQLite creates a missing file by default; a refused open must not leave an empty database
  // behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("missing.sqlite")));
  EXPECT_EQ(a.SelectValue("PRAGMA journal_mode").toString(), "delete");
  // In SQLite 2 means FULL, which waits for the disk at the critical moments of a commit.
  EXPECT_EQ(a.SelectValue("PRAGMA synchronous").toInt(), 2);
  EXPECT_EQ(a.SelectValue("PRAGMA foreign_keys").toInt(), 1);
  EXPECT_NE(a.ConnectionName(), b.ConnectionName());
}

TEST_F(ConnectionTest, BoundValuesKeepQuotes) {
  ASSERT_TRUE(Insert("D'ANGELO"));
  ASSERT_TRUE(Insert("say \"hi\""));
  ASSERT_TRUE(Insert("X"));
  // The lower-case text finds D'ANGELO because the column compares without case, and the bound
  // apostrophe needs no doubling.
  ASSERT_TRUE(a.Execute("UPDATE T SET N = 5 WHERE COD = ?", {"d'angelo"}));
  EXPECT_EQ(a.RowsAffected(), 1);
  QList<QVariantList> rows;
  ASSERT_TRUE(a.Select("SELECT COD, N FROM T WHERE N = ?", {5}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), "D'ANGELO");
  EXPECT_EQ(a.SelectValue("SELECT N FROM T WHERE COD = ?", {"say \"hi\""}).toInt(), 1);
}

// Texts are stored as they are written, whatever their letters: an empty
// text stays a text (never NULL), accents and signs outside Latin-1 come
// back unchanged and are counted as characters.
TEST_F(ConnectionTest, TextsBindAsTheyAreWritten) {
  ASSERT_TRUE(a.Execute("CREATE TABLE S (S TEXT)"));
  // A null QString comes first, since it is the one that could easily be bound as NULL.
  const QStringList texts = {QString(), "", "SOCIETA' ÀÈÌÒÙ", QString::fromUtf8("€ “virgolette” 😀")};
  for (const QString& text : texts) ASSERT_TRUE(a.Execute("INSERT INTO S VALUES (?)", {text}));
  QList<QVariantList> rows;
  ASSERT_TRUE(a.Select("SELECT S, typeof(S), length(S) FROM S ORDER BY rowid", {}, &rows));
  ASSERT_EQ(rows.size(), texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i][1].toString(), "text");
    EXPECT_EQ(rows[i][0].toString(), texts[i].isNull() ? QString("") : texts[i]);
  }
  // One sign, a blank, a quote, ten letters, a quote, a blank and the emoji make 16. The emoji
  // takes two UTF-16 units, which would give 17.
  EXPECT_EQ(rows[3][2].toInt(), 16) << "characters, not bytes nor UTF-16 units";
}

TEST_F(ConnectionTest, ErrorsAreReported) {
  EXPECT_FALSE(a.Execute("INSERT INTO NOPE VALUES (1)"));
  EXPECT_TRUE(a.LastError().contains("NOPE"));
  // Starts true so that the test sees SelectValue set it to false.
  bool ok = true;
  a.SelectValue("SELECT X FROM NOPE", {}, &ok);
  EXPECT_FALSE(ok);
  // Two placeholders and one value: the call must fail instead of storing NULL for the missing
  // one.
  EXPECT_FALSE(a.Execute("INSERT INTO T VALUES (?, ?)", {"only one"}));
}

TEST_F(ConnectionTest, DatesBindAsIsoText) {
  ASSERT_TRUE(a.Execute("CREATE TABLE D (D TEXT)"));
  ASSERT_TRUE(a.Execute("INSERT INTO D VALUES (?), (?), (?), (?)",
                        {QDate(2010, 7, 1), QDateTime(QDate(2010, 7, 2), QTime(0, 0)),
                         QDateTime(QDate(2010, 7, 3), QTime(8, 30, 5)), QDate()}));
  QList<QVariantList> rows;
  ASSERT_TRUE(a.Select("SELECT D FROM D ORDER BY rowid", {}, &rows));
  EXPECT_EQ(rows[0][0].toString(), "2010-07-01");
  // A time of midnight is dropped, so such a value is stored just like a plain date. A null date
  // becomes NULL, unlike a null text.
  EXPECT_EQ(rows[1][0].toString(), "2010-07-02");
  EXPECT_EQ(rows[2][0].toString(), "2010-07-03 08:30:05");
  EXPECT_FALSE(rows[3][0].isValid());
}

TEST_F(ConnectionTest, JetFunctions) {
  struct Case {
    const char* expr;
    QVariant expected;
  } cases[] = {
      {"YEAR('2010-07-01')", 2010},
      {"MONTH('2010-07-01 10:00:00')", 7},
      {"DAY('2010-07-31')", 31},
      {"YEAR(NULL)", QVariant()},
      {"YEAR('not a date')", QVariant()},
      {"INT(-8.4)", -9.0},
      {"FIX(-8.4)", -8.0},
      {"INT(8.9)", 8.0},
      {"INT(7)", 7},
      {"INT(NULL)", QVariant()},
      {"INT(1234.5678 * 100) / 100", 1234.56},
      {"iif(1 > 0, 'a', 'b')", "a"},
      {"iif(NULL, 'a', 'b')", "b"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    QVariant v = a.SelectValue(QStringLiteral("SELECT ") + c.expr, {}, &ok);
    ASSERT_TRUE(ok) << c.expr << ": " << a.LastError().toStdString();
    // An invalid expected value stands for NULL.
    if (!c.expected.isValid()) {
      EXPECT_FALSE(v.isValid()) << c.expr;
    } else if (c.expected.typeId() == QMetaType::Double) {
      // INT of a real must stay a real: 123456.0 / 100 gives 1234.56, while with an integer 123456
      // SQLite would divide whole numbers and give 1234.
      EXPECT_EQ(v.typeId(), QMetaType::Double) << c.expr;
      EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << c.expr;
    } else {
      EXPECT_EQ(v.toString(), c.expected.toString()) << c.expr;
    }
  }
  // Date functions work on every connection, not only the first one.
  EXPECT_EQ(b.SelectValue("SELECT YEAR('2011-06-30')").toInt(), 2011);
}

// Each script runs on connection a, writing one row before each step; the
// second connection then counts what was committed.
TEST_F(ConnectionTest, NestingDecidesAtTheOutermostLevel) {
  struct Case {
    const char* script;  // B begin, C commit, R rollback
    int visible;
    bool lastStepOk;
  } cases[] = {
      // An inner rollback makes the outermost commit roll everything back
      // and fail: no half document survives.
      {"BBRC", 0, false},
      {"BBBRCC", 0, false},
      {"BBCR", 0, true},
      {"BC", 1, true},
      {"BR", 0, true},
      {"BBBCCC", 5, true},
      // The flag does not outlive its transaction.
      {"BBRRBC", 2, true},
  };
  // Runs on across the cases, so no code is inserted twice.
  int n = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(a.Execute("DELETE FROM T"));
    for (const char* p = c.script; *p; ++p) {
      bool ok = *p == 'B' ? a.BeginNested() : *p == 'C' ? a.CommitNested() : a.RollbackNested();
      // Every step but the last must succeed; only the last may be expected to fail.
      ASSERT_EQ(ok, p[1] ? true : c.lastStepOk) << c.script;
      // A row follows each step except the last. In BBRRBC the first three rows are rolled back,
      // the fourth falls between the transactions and is kept at once, and the fifth is committed,
      // which makes 2.
      if (p[1]) {
        ASSERT_TRUE(Insert(QString::number(++n)));
      }
    }
    EXPECT_FALSE(a.InTransaction()) << c.script;
    EXPECT_EQ(a.NestingDepth(), 0) << c.script;
    EXPECT_EQ(Count(b), c.visible) << c.script;
  }
}

TEST_F(ConnectionTest, CommitAllEndsEveryLevel) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(Insert("A"));
  ASSERT_TRUE(a.CommitNested());
  ASSERT_TRUE(a.CommitNested());
  EXPECT_EQ(Count(b), 0);  // still pending after two of three levels
  // One level is still open here, so two more begins bring the depth to 3.
  ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(a.BeginNested());
  EXPECT_EQ(a.NestingDepth(), 3);
  EXPECT_TRUE(a.CommitAll());
  EXPECT_FALSE(a.InTransaction());
  EXPECT_EQ(a.NestingDepth(), 0);
  EXPECT_EQ(Count(b), 1);

  ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(Insert("B"));
  EXPECT_TRUE(a.RollbackAll());
  EXPECT_FALSE(a.InTransaction());
  EXPECT_EQ(Count(b), 1);
}

TEST_F(ConnectionTest, StepsWithoutTransactionLeaveDepthAlone) {
  // Steps with nothing open succeed and do nothing. A depth below zero would make the next begin
  // look like an inner level.
  EXPECT_TRUE(a.CommitNested());
  EXPECT_TRUE(a.RollbackNested());
  EXPECT_EQ(a.NestingDepth(), 0);
  EXPECT_TRUE(a.CommitAll());
}

TEST_F(ConnectionTest, AutoMultiTransactionIsFrozenWhileOpen) {
  ASSERT_TRUE(a.BeginNested());
  // Ignored while a transaction is open, since levels already begun under one rule could not be
  // ended under the other.
  a.SetAutoMultiTransaction(true);
  EXPECT_FALSE(a.AutoMultiTransaction());
  ASSERT_TRUE(a.RollbackNested());
  a.SetAutoMultiTransaction(true);
  EXPECT_TRUE(a.AutoMultiTransaction());
  // In this mode an inner rollback undoes its own level only.
  ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(Insert("OUTER"));
  ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(Insert("INNER"));
  // Removes INNER alone, so the outer commit still succeeds and leaves one row.
  ASSERT_TRUE(a.RollbackNested());
  ASSERT_TRUE(a.CommitNested());
  EXPECT_FALSE(a.InTransaction());
  EXPECT_EQ(Count(b), 1);
}

TEST_F(ConnectionTest, ForeignTransactionIsJoined) {
  // The transaction is begun by plain SQL, outside the depth counter. BeginNested joins it as
  // level 1, and the matching commit then ends it for good.
  ASSERT_TRUE(a.Execute("BEGIN"));
  ASSERT_TRUE(a.BeginNested());
  EXPECT_EQ(a.NestingDepth(), 1);
  ASSERT_TRUE(Insert("A"));
  ASSERT_TRUE(a.CommitNested());
  EXPECT_FALSE(a.InTransaction());
  EXPECT_EQ(Count(b), 1);
}

TEST_F(ConnectionTest, CloseRollsBackAnOpenTransaction) {
  ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(Insert("LOST"));
  a.Close();
  EXPECT_FALSE(a.Connected());
  EXPECT_EQ(Count(b), 0);
  ASSERT_TRUE(a.Open(path));
  EXPECT_EQ(Count(a), 0);
  // The two levels left open must not carry over to the reopened connection.
  EXPECT_EQ(a.NestingDepth(), 0);
}

TEST_F(ConnectionTest, CloseFinalizesLiveStatements) {
  ASSERT_TRUE(Insert("A"));
  // The statement outlives the connection's closing while it stands on a row. After Close it must
  // report itself invalid and refuse to step, not touch a handle that no longer exists.
  SqlStatement st(a, "SELECT COD FROM T");
  ASSERT_TRUE(st.Bind({}));
  ASSERT_TRUE(st.Step());
  a.Close();
  EXPECT_FALSE(st.IsValid());
  EXPECT_FALSE(st.Step());
}

// A commit that the engine refuses (the other station still reads) is
// reported, and the whole transaction is undone rather than left half-open.
TEST_F(ConnectionTest, RefusedCommitIsReportedAndRolledBack) {
  ASSERT_TRUE(Insert("OLD"));
  // Keeps the wait for the lock short, as the commit below is bound to be refused.
  a.SetBusyTimeout(50);
  // A reader's transaction: b holds a shared lock until it ends.
  ASSERT_TRUE(b.Execute("BEGIN"));
  // The read matters: BEGIN alone takes no lock in SQLite, the first SELECT does.
  ASSERT_EQ(Count(b), 1);
  ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(Insert("NEW"));
  // With a rollback journal a writer cannot finish its commit while another connection holds a
  // shared lock.
  EXPECT_FALSE(a.CommitNested());
  EXPECT_FALSE(a.LastError().isEmpty());
  EXPECT_FALSE(a.InTransaction());
  EXPECT_EQ(a.NestingDepth(), 0);
  // Ends the reader's transaction, so that the counts below look at the file anew: OLD is there
  // and NEW is gone.
  ASSERT_TRUE(b.Execute("COMMIT"));
  EXPECT_EQ(Count(b), 1);
  EXPECT_EQ(Count(a), 1);
}

TEST_F(ConnectionTest, TwoConnectionsSeeOnlyCommittedWork) {
  ASSERT_TRUE(a.BeginNested());
  ASSERT_TRUE(Insert("A"));
  EXPECT_EQ(Count(a), 1);
  EXPECT_EQ(Count(b), 0);
  ASSERT_TRUE(a.CommitNested());
  EXPECT_EQ(Count(b), 1);
  // The roles are swapped: b can write because a's transaction has ended, and its undone delete
  // leaves the row for both.
  ASSERT_TRUE(b.BeginNested());
  ASSERT_TRUE(b.Execute("DELETE FROM T"));
  ASSERT_TRUE(b.RollbackNested());
  EXPECT_EQ(Count(a), 1);
  EXPECT_EQ(Count(b), 1);
}

}  // namespace
}  // namespace crv
