// Random balanced books through the journal writer: after any sequence of
// posts and deletes the balances equal the sums recomputed from the
// journal, and no statement of a post or a delete scans a posting table.
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "posting_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Runs generated entries through the journal writer and checks the books from two sides. One test
// posts, deletes and rewrites entries at random, then compares the stored balances with sums taken
// from the journal. The other records the SQL of a single post and delete and reads the query plan
// of the recorded statements. Both build their generator from accounts_, which SetUp must have
// filled first.
class BalancedBooksTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    ASSERT_TRUE(SeedBookAccounts(Db(), 40, 60, &accounts_));
  }
  // The header goes in first: iddoc starts at 0 and the first WithEdit has to fill it in, so that
  // the lines land on the same document. Both edits share one transaction, committed only if both
  // succeed; a failure returns 0, which the callers assert against.
  qint64 PostGenerated(const GeneratedEntry& e) {
    NestedTransaction tx(Db());
    qint64 iddoc = 0;
    Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
      return WriteGiocon(edit, e.description, e.centre, QString(), e.date);
    });
    if (r)
      r = test::WithEdit(Company(), iddoc,
                         [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); });
    if (r) r = tx.Commit();
    EXPECT_TRUE(r) << r.Message().toStdString();
    return r ? iddoc : 0;
  }
  BookAccounts accounts_;
};

TEST_F(BalancedBooksTest, BalancesFollowPostsAndDeletes) {
  BalancedBookGenerator generator(accounts_, Company().YearStart(), Company().YearEnd(), 20110615, 0.1);
  std::vector<qint64> posted;
  for (int i = 0; i < 500; ++i) {
    // Below(n) also serves as an index further down, so it gives 0 to n-1 and the argument here
    // runs from 2 to 6.
    const qint64 iddoc = PostGenerated(generator.Next(2 + generator.Below(5)));
    ASSERT_GT(iddoc, 0);
    posted.push_back(iddoc);
  }
  // Lines before the fiscal year are in the journal and in no balance.
  ASSERT_GT(Count("MOVCON", "DATREG < '2011-01-01'"), 0);
  // Without these two counts the comparison could pass without having met a date outside the year.
  ASSERT_GT(Count("MOVCON", "DATREG > '2011-12-31'"), 0);
  for (int i = 0; i < 250; ++i) {
    const int k = generator.Below(int(posted.size()));
    ASSERT_TRUE(test::WithEdit(Company(), posted[k], [&](DocumentEdit& edit) { return DeleteGiocon(edit); }));
    // A deleted document must not be drawn again; 500 posts less 250 deletes leave the 250 headers
    // counted next.
    posted.erase(posted.begin() + k);
  }
  EXPECT_EQ(Count("GIOCON"), 250);
  // A rewrite: the old lines off, the header again, new lines on.
  for (int i = 0; i < 20; ++i) {
    qint64 iddoc = posted[generator.Below(int(posted.size()))];
    const GeneratedEntry e = generator.Next(3);
    NestedTransaction tx(Db());
    // DeleteMovconRows is told only the document, not which lines, so it has to run before the new
    // ones are written.
    ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteMovconRows(edit); }));
    ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
      return WriteGiocon(edit, e.description, e.centre, QString(), e.date);
    }));
    ASSERT_TRUE(test::WithEdit(
        Company(), iddoc, [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); }));
    ASSERT_TRUE(tx.Commit());
  }
  const QStringList differences = CompareBalancesWithJournal(Db(), Company().YearStart());
  EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 10).join("\n").toStdString();
  // The books balance: debit and credit of every posted entry agree.
  EXPECT_EQ(Value("SELECT count(*) FROM (SELECT IDDOC FROM MOVCON GROUP BY IDDOC "
                  "HAVING round(sum(DARE) - sum(AVERE), 4) <> 0)")
                .toInt(),
            0);
}

// The statements sqlite runs, in the text they were prepared with.
int CollectStatement(unsigned kind, void* context, void* statement, void* text) {
  if (kind != SQLITE_TRACE_STMT) return 0;
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  if (sql) static_cast<std::set<std::string>*>(context)->insert(sql);
  return 0;
}

TEST_F(BalancedBooksTest, NoStatementOfAPostOrDeleteScansAPostingTable) {
  BalancedBookGenerator generator(accounts_, Company().YearStart(), Company().YearEnd(), 7);
  for (int i = 0; i < 30; ++i) ASSERT_GT(PostGenerated(generator.Next()), 0);
  std::set<std::string> statements;
  sqlite3_trace_v2(Db().Handle(), SQLITE_TRACE_STMT, CollectStatement, &statements);
  const qint64 iddoc = PostGenerated(generator.Next(5));
  ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteGiocon(edit); }));
  // The trace stops before the loop below, whose EXPLAIN statements would otherwise be added to
  // the set being walked.
  sqlite3_trace_v2(Db().Handle(), 0, nullptr, nullptr);
  // An empty set would let the loop pass without checking anything.
  ASSERT_GT(statements.size(), 8u);
  // SQLite's plan says SEARCH for a keyed lookup and SCAN for a walk through a whole table or
  // index.
  const QRegularExpression scan(
      "\\bSCAN (GIOCON|MOVCON|MOVIVA|RIGIVA|SALDI|SALDICENTRO|DESCONTI|FLAGVALUE|PROGSEZ|IDDOC)\\b");
  for (const std::string& sql : statements) {
    if (sql.rfind("--", 0) == 0 || sql.rfind("BEGIN", 0) == 0 || sql.rfind("COMMIT", 0) == 0 ||
        sql.rfind("ROLLBACK", 0) == 0)
      continue;
    sqlite3_stmt* stmt = nullptr;
    const std::string explain = "EXPLAIN QUERY PLAN " + sql;
    ASSERT_EQ(sqlite3_prepare_v2(Db().Handle(), explain.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // Column 3 of EXPLAIN QUERY PLAN holds the readable detail; parameters can stay unbound, as
      // the statement itself is not run.
      const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
      EXPECT_FALSE(scan.match(detail).hasMatch()) << sql << "\n  " << detail.toStdString();
    }
    sqlite3_finalize(stmt);
  }
}

}  // namespace
}  // namespace crv::test
