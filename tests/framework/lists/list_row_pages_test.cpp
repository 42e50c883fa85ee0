// The pages of a long list: the rows keep the query's order (ties
// included) across pages and evicted pages, running totals run across page
// boundaries, and the rows stay with the engine, not in the process.
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "data/ado_connection.h"
#include "data/lists/list_row_pages.h"
#include "framework/lists/list_rows_model.h"

namespace crv {
namespace {

// More rows than the cached pages hold, so pages are read, dropped and read again.
constexpr int kRows = ListRowPages::kPageRows * (ListRowPages::kCachedPages + 4) + 17;

class ListRowPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.Open(dir.filePath("ditta.db"), true));
    ASSERT_TRUE(db.Execute("CREATE TABLE MOVIM (ID INTEGER PRIMARY KEY, GRUPPO TEXT, IMPORTO REAL)"));
    ASSERT_TRUE(db.BeginNested());
    // Only seven distinct groups: the order has long runs of ties.
    for (int i = 1; i <= kRows; ++i)
      ASSERT_TRUE(db.Execute("INSERT INTO MOVIM VALUES (?,?,?)", {i, QString("G%1").arg(i * 7919 % 7), (i % 13) * 0.5}));
    ASSERT_TRUE(db.CommitNested());
  }
  int TempTables() {
    return db.SelectValue("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'table'").toInt();
  }
  QTemporaryDir dir;
  TMAdoConnection db;
};

TEST_F(ListRowPagesTest, EveryRowOnceInOrderWhateverTheReadingOrder) {
  ListRowPages pages;
  QString error;
  ASSERT_TRUE(pages.Load(&db, "SELECT MOVIM.ID, MOVIM.GRUPPO FROM MOVIM WHERE 0=0 AND (GRUPPO <> ?)\nORDER BY GRUPPO",
                         {"G3"}, {}, &error))
      << error.toStdString();
  const int expected = db.SelectValue("SELECT COUNT(*) FROM MOVIM WHERE GRUPPO <> 'G3'").toInt();
  ASSERT_EQ(pages.Count(), expected);
  EXPECT_EQ(pages.FieldNames(), QStringList({"ID", "GRUPPO"}));

  // Read backwards (every page evicted and read again), then forwards.
  QList<int> backwards(pages.Count());
  for (int r = pages.Count() - 1; r >= 0; --r) backwards[r] = pages.Value(r, 0).toInt();
  QList<int> forwards;
  QString lastGroup;
  for (int r = 0; r < pages.Count(); ++r) {
    forwards << pages.Value(r, 0).toInt();
    const QString group = pages.Value(r, 1).toString();
    EXPECT_LE(lastGroup, group) << "row " << r;
    lastGroup = group;
  }
  EXPECT_EQ(forwards, backwards);
  EXPECT_EQ(QSet<int>(forwards.begin(), forwards.end()).size(), expected);
  QList<int> scanned;
  pages.Scan(0, [&](int, const QVariantList& v) {
    scanned << v.value(0).toInt();
    return true;
  });
  EXPECT_EQ(scanned, forwards);
  EXPECT_TRUE(pages.Row(-1).isEmpty());
  EXPECT_TRUE(pages.Row(pages.Count()).isEmpty());
}

TEST_F(ListRowPagesTest, RunningTotalsCrossPageBoundaries) {
  ListRowPages pages;
  QString error;
  ASSERT_TRUE(pages.Load(&db, "SELECT MOVIM.ID, MOVIM.IMPORTO FROM MOVIM ORDER BY ID", {}, {2}, &error));
  QList<double> expected;
  double sum = 0;
  for (int i = 1; i <= kRows; ++i) expected << (sum += (i % 13) * 0.5);
  // A far page first: its total must not depend on the pages read before.
  for (int r : {kRows - 1, ListRowPages::kPageRows * 3 + 5, 0, ListRowPages::kPageRows - 1, ListRowPages::kPageRows})
    EXPECT_DOUBLE_EQ(pages.Value(r, 1).toDouble(), expected.at(r)) << "row " << r;
  int checked = 0;
  pages.Scan(ListRowPages::kPageRows * 2 + 3, [&](int row, const QVariantList& v) {
    EXPECT_DOUBLE_EQ(v.value(1).toDouble(), expected.at(row)) << "row " << row;
    return ++checked < 600;
  });
  EXPECT_EQ(checked, 600);
}

TEST_F(ListRowPagesTest, ModelFindsRowsOnFarPagesAndLeavesNoTableBehind) {
  {
    ListRowsModel model;
    TObjRec def;
    QString error;
    ASSERT_TRUE(model.Load(def, &db, "SELECT MOVIM.ID, MOVIM.GRUPPO FROM MOVIM ORDER BY ID DESC", {}, {}, &error));
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(model.LocateExact("ID", 1), kRows - 1);
    EXPECT_EQ(model.LocatePartial({"GRUPPO", "ID"}, {"g", "12"}, 0), model.LocateExact("ID", 1299));
    EXPECT_EQ(model.LocatePartial({"NESSUNO"}, {"x"}), -1);
    ASSERT_TRUE(model.Load(def, &db, "SELECT MOVIM.ID FROM MOVIM WHERE ID < ?", {3}, {}, &error));
    EXPECT_EQ(model.rowCount(), 2);
    // The first query's rows went with it; two rows stay in memory, no table.
    EXPECT_EQ(TempTables(), 0);
    EXPECT_FALSE(model.Load(def, &db, "SELECT NESSUNA FROM MOVIM", {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(model.rowCount(), 0);
  }
  EXPECT_EQ(TempTables(), 0);
}

TEST_F(ListRowPagesTest, AListThatFitsTheCachedPagesNeedsNoTableAndReadsTheSame) {
  constexpr int kFits = ListRowPages::kPageRows * ListRowPages::kCachedPages;
  struct Case {
    int rows;
    int tables;
  } cases[] = {{kFits, 0}, {kFits + 1, 1}, {ListRowPages::kPageRows + 1, 0}, {0, 0}};
  for (const Case& c : cases) {
    ListRowPages pages;
    QString error;
    ASSERT_TRUE(pages.Load(&db, "SELECT ID, IMPORTO FROM MOVIM WHERE ID <= ? ORDER BY ID", {c.rows}, {2}, &error))
        << error.toStdString();
    EXPECT_EQ(pages.Count(), c.rows);
    EXPECT_EQ(TempTables(), c.tables) << c.rows;
    double sum = 0;
    int next = 0;
    pages.Scan(0, [&](int row, const QVariantList& v) {
      EXPECT_EQ(row, next++);
      EXPECT_EQ(v[0].toInt(), row + 1);
      sum += ((row + 1) % 13) * 0.5;
      EXPECT_DOUBLE_EQ(v[1].toDouble(), sum) << c.rows << " row " << row;
      return true;
    });
    EXPECT_EQ(next, c.rows);
    if (c.rows > 0) EXPECT_DOUBLE_EQ(pages.Value(c.rows - 1, 1).toDouble(), sum);
    EXPECT_EQ(pages.Row(c.rows), QVariantList());
  }
}

TEST_F(ListRowPagesTest, ClosedConnectionEndsThePagesQuietly) {
  ListRowPages pages;
  QString error;
  ASSERT_TRUE(pages.Load(&db, "SELECT ID FROM MOVIM", {}, {}, &error));
  db.Close();
  EXPECT_TRUE(pages.Row(kRows - 1).isEmpty());  // never read, and no longer readable
  pages.Clear();
  EXPECT_EQ(pages.Count(), 0);
}

}  // namespace
}  // namespace crv
