/*
 * Loads scheduling items from a temporary database and checks which weeks and months receive sums
 * and marks. The fixture creates a SCADENZE table, gives the grid a query runner and the year
 * 2024, and prepares one item; each test adds an expression or conditions and starts the load with
 * SetQActive or RefreshItems. Results are read by year index, month and week, index 1 being 2024.
 * Load failures arrive as SchedulingQueryError.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "framework/statusgrid_grid.h"
#include "framework/statusgrid_sql_runner.h"

using namespace crv;

namespace {

class StatusGridSql : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("KV-0001.MDB"), true)) << db.LastError().toStdString();
    ASSERT_TRUE(db.Execute("CREATE TABLE SCADENZE (CONTO TEXT COLLATE NOCASE, DATASCAD TEXT, "
                           "SALDORATA REAL, STATO TEXT)"));
    // The 7th and 8th lie on either side of a week boundary, and the 31st is the last day of week
    // 4. The other rows bring a time of day, another account, the years before and after, and a
    // zero amount.
    const QVariantList rows[] = {
        {"C-0001", "2024-01-07", 100.0, "D"}, {"C-0001", "2024-01-08", 50.0, "D"},
        {"C-0001", "2024-01-31", 25.0, "R"},  {"C-0001", "2024-03-15 10:30:00", 10.0, "D"},
        {"C-0002", "2024-01-08", 999.0, "D"}, {"C-0001", "2023-12-31", 7.0, "D"},
        {"C-0001", "2025-02-01", 5.0, "D"},   {"C-0001", "2024-06-16", 0.0, "D"}};
    for (const QVariantList& r : rows)
      ASSERT_TRUE(db.Execute("INSERT INTO SCADENZE VALUES (?, ?, ?, ?)", r));
    grid.SetQueryRunner(&runner);
    grid.SetAnno(2024);
    item = grid.Items().Add();
    item->SetCod("SCAD");
    item->SetQTableName("SCADENZE");
    item->SetQFieldDate("DATASCAD");
    // Lower case on purpose: the NOCASE collation of CONTO makes it match C-0001.
    item->SetQParams({{":CONTO", "c-0001"}});
  }

  QTemporaryDir dir;
  TMAdoConnection db;
  // Members are destroyed in reverse order, so the grid goes before the runner it points to, and
  // the connection before the directory holding its database.
  SchedulingSqlRunner runner{db};
  SchedulingGrid grid;
  Tsch_item* item = nullptr;
};

}  // namespace

TEST_F(StatusGridSql, WeeklySumsOfTheYear) {
  item->SetQExpr("SALDORATA");
  item->SetQWhereExpr("CONTO = :CONTO");
  item->SetQActive(true);
  EXPECT_DOUBLE_EQ(item->GetWeekValue(1, 1, 1), 100);  // the 7th
  EXPECT_DOUBLE_EQ(item->GetWeekValue(1, 1, 2), 50);   // the 8th, other account left out
  EXPECT_DOUBLE_EQ(item->GetWeekValue(1, 1, 4), 25);   // the 31st
  EXPECT_DOUBLE_EQ(item->GetWeekValue(1, 3, 2), 10);   // a time of day does not matter
  EXPECT_EQ(item->GetMonthMark(1, 1), kMarkProv);
  EXPECT_EQ(item->GetMonthMark(1, 6), kMarkProv);      // a row summing to 0 still marks
  EXPECT_EQ(item->GetMonthMark(1, 12), kMarkNone);     // 2023 is another year
  EXPECT_EQ(item->GetMonthMark(1, 2), kMarkNone);      // and so is 2025
}

TEST_F(StatusGridSql, MarkConditionsAndTwoYears) {
  grid.SetQueryConnection(&db);
  grid.SetNrAnni(2);
  item->SetQWhereDef("CONTO = :CONTO AND STATO = 'D'");
  item->SetQWhereRich("CONTO = :CONTO AND STATO = 'R'");
  grid.RefreshItems();
  EXPECT_EQ(item->GetWeekMark(1, 1, 1), kMarkDef);
  EXPECT_EQ(item->GetWeekMark(1, 1, 4), kMarkRich);
  // January has rows of both kinds, D and R; the month shows kMarkRich although its first week is
  // kMarkDef.
  EXPECT_EQ(item->GetMonthMark(1, 1), kMarkRich);
  EXPECT_EQ(item->GetMonthMark(1, 3), kMarkDef);
  EXPECT_EQ(item->GetMonthMark(2, 2), kMarkDef);
  EXPECT_EQ(item->GetMonthMark(2, 1), kMarkNone);
}

TEST_F(StatusGridSql, ConditionWithOrStaysInsideTheYear) {
  // AND binds tighter than OR, so without brackets one branch could escape the year limits. The
  // row of 2023-12-31 has STATO D and would then mark December.
  item->SetQWhereDef("STATO = 'D' OR STATO = 'X'");
  item->SetQActive(true);
  EXPECT_EQ(item->GetMonthMark(1, 12), kMarkNone);
}

TEST_F(StatusGridSql, ValuesInConditionsAreBoundNotSpliced) {
  // A value holding a quote is harmless: it is never part of the SQL text.
  item->SetQParams({{":CONTO", "x' OR '1'='1"}});
  item->SetQWhereDef("CONTO = :CONTO");
  item->SetQActive(true);
  EXPECT_TRUE(item->HasNoMarks(1, 0));
}

TEST_F(StatusGridSql, BadConditionAndMissingValueAreErrors) {
  item->SetQWhereDef("NOSUCHFIELD = 1");
  EXPECT_THROW(item->SetQActive(true), SchedulingQueryError);
  EXPECT_FALSE(grid.Updating());
  item->SetQWhereDef("CONTO = :ALTRO");
  EXPECT_THROW(item->SetQActive(true), SchedulingQueryError);
  item->SetQWhereDef("CONTO = :CONTO");
  // The same item loads after two failed attempts, so a failure must not leave it counted as
  // already active.
  EXPECT_NO_THROW(item->SetQActive(true));
  EXPECT_FALSE(item->HasNoMarks(1, 1));
}

TEST_F(StatusGridSql, RunsOnTheWindowsQueryObject) {
  TMAdoQuery query;
  grid.SetQuery(&query);
  EXPECT_EQ(grid.Query(), &query);
  item->SetQWhereDef("CONTO = :CONTO");
  // A query not yet connected: the load reports it.
  EXPECT_THROW(item->SetQActive(true), SchedulingQueryError);
  query.SetConnection(&db);
  item->SetQActive(true);
  EXPECT_EQ(item->GetMonthMark(1, 1), kMarkDef);
  // Detaching leaves no runner at all, not the one from SetUp, and the grid lets go of the local
  // query before it is destroyed.
  grid.SetQuery(nullptr);
  EXPECT_EQ(grid.QueryRunner(), nullptr);
}
