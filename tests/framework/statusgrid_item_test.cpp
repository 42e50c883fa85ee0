/*
 * Tests a grid over one or more years in which an active item has a row, and its months and weeks
 * hold marks and values. These are first set by hand, then loaded: an item's settings become SQL
 * and parameters, go through the runner set on the grid, and come back as sums keyed by month and
 * week. A canned runner stands in for the database and records each query with its year. Runner
 * and query settings must be in place before QActive is set or LoadData is called, as these start
 * the load.
 */
#include <gtest/gtest.h>

#include "framework/statusgrid_grid.h"
#include "framework/statusgrid_query.h"

using namespace crv;

namespace {

// Records every query; answers by a key the test picks out of the SQL.
class CannedRunner : public SchedulingQueryRunner {
 public:
  // The year is taken from the bound start date, not from the SQL, so one fragment can have
  // different answers for different years. The first fragment, in key order, that occurs in the
  // SQL and has rows for the year wins. With no match the result is empty, like a query that finds
  // nothing.
  SchedulingWeekSums Run(const QString& sql, const QVariantMap& params) override {
    queries << sql;
    years << params.value(kSchedulingFromParam).toDate().year();
    for (auto it = answers.begin(); it != answers.end(); ++it)
      if (sql.contains(it.key()) && it.value().contains(years.last()))
        return it.value().value(years.last());
    return {};
  }
  // fragment of the SQL -> year -> rows
  QMap<QString, QMap<int, SchedulingWeekSums>> answers;
  QStringList queries;
  QList<int> years;
};

// Each row is month, week, value; month and week are packed into one key.
SchedulingWeekSums Weeks(std::initializer_list<std::tuple<int, int, double>> rows) {
  SchedulingWeekSums s;
  for (const auto& [m, w, v] : rows) s.insert(SchedulingWeekKey(m, w), v);
  return s;
}

// Holds what the loading tests share: runner, year, table and date field. Each test adds the
// expression or the conditions that make a query.
struct Fixture {
  SchedulingGrid grid;
  CannedRunner runner;
  Tsch_item* item;
  Fixture() {
    grid.SetQueryRunner(&runner);
    grid.SetAnno(2024);
    item = grid.Items().Add();
    item->SetQTableName("SCADENZE");
    item->SetQFieldDate("DATASCAD");
  }
};

}  // namespace

// Two leading columns, then 17 per year and one between years: 2 + 17 = 19, 2 + 17 + 1 + 17 = 37,
// 2 + 3 * 17 + 2 = 55. With VisColTrim off a year takes 13. The number of years is held between 1
// and 3, so 5 gives 3 and 0 gives 1.
TEST(StatusGridGrid, NrAnniRebuildsColumns) {
  SchedulingGrid grid;
  EXPECT_EQ(grid.ColCount(), 19);
  EXPECT_EQ(grid.RowCount(), 2);
  grid.SetNrAnni(5);
  EXPECT_EQ(grid.NrAnni(), 3);
  EXPECT_EQ(grid.ColCount(), 55);
  grid.SetNrAnni(0);
  EXPECT_EQ(grid.NrAnni(), 1);
  grid.SetNrAnni(2);
  EXPECT_EQ(grid.ColCount(), 37);
  grid.SetVisColTrim(false);
  EXPECT_EQ(grid.ColCount(), 2 + 13 + 1 + 13);
  EXPECT_EQ(grid.ColumnOfMonth(2, 1), 2 + 13 + 1);
}

// Items start at row 2, below two rows that belong to none. An inactive item stays in the
// collection with row -1, and the active ones are numbered without gaps, so b comes back at row 2
// while a and c are off.
TEST(StatusGridGrid, DeactivatingAMiddleItemMovesTheNextUp) {
  SchedulingGrid grid;
  Tsch_item* a = grid.Items().Add();
  Tsch_item* b = grid.Items().Add();
  Tsch_item* c = grid.Items().Add();
  EXPECT_EQ(a->Row(), 2);
  EXPECT_EQ(b->Row(), 3);
  EXPECT_EQ(c->Row(), 4);
  EXPECT_EQ(grid.RowCount(), 5);
  b->SetActive(false);
  EXPECT_EQ(b->Row(), -1);
  EXPECT_EQ(c->Row(), 3);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.ItemAtRow(3), c);
  a->SetActive(false);
  c->SetActive(false);
  EXPECT_EQ(grid.RowCount(), 2);
  b->SetActive(true);
  EXPECT_EQ(b->Row(), 2);
  // Deleting an active item takes its row away first.
  grid.Items().Delete(1);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.ItemAtRow(2), nullptr);
}

// The first item starts at level 0 with no marker, the second at level 1. Levels are cut at 5, so
// 9 becomes 5. Lookup goes by the current code and is case-sensitive.
TEST(StatusGridGrid, ItemDefaults) {
  SchedulingGrid grid;
  Tsch_item* first = grid.Items().Add();
  Tsch_item* second = grid.Items().Add();
  EXPECT_EQ(first->nrLiv(), 0);
  EXPECT_EQ(first->Marker(), "");
  EXPECT_EQ(second->nrLiv(), 1);
  EXPECT_EQ(second->Marker(), ">");
  second->SetnrLiv(9);
  EXPECT_EQ(second->nrLiv(), 5);
  EXPECT_EQ(second->Marker(), ">");
  EXPECT_EQ(first->GetDisplayName(), "Tsch_item");
  first->SetCod("SCAD");
  EXPECT_EQ(first->Title(), "SCAD");
  EXPECT_EQ(first->GetDisplayName(), "SCAD");
  first->SetCod("MOV");
  EXPECT_EQ(first->Title(), "SCAD");  // a title once set stays
  EXPECT_EQ(grid.FindItem("MOV"), first);
  EXPECT_EQ(grid.FindItem("mov"), nullptr);
  EXPECT_EQ(grid.FindItem("NONE"), nullptr);
}

// The arguments are year and month, and a month of 0 or -1 asks about the whole year. A mark in
// month 3 therefore shows up for (1, 3) and (1, 0) but not for (1, 4). The item's type picks what
// is examined: a graph bar reports no marks although both the month and the week mark are still
// set.
TEST(StatusGridGrid, HasNoMarks) {
  SchedulingGrid grid;
  Tsch_item* item = grid.Items().Add();
  EXPECT_TRUE(item->HasNoMarks(0, 3));
  EXPECT_TRUE(item->HasNoMarks(1, 0));
  item->SetMonthMark(1, 3, kMarkDef);
  EXPECT_FALSE(item->HasNoMarks(1, 3));
  EXPECT_TRUE(item->HasNoMarks(1, 4));
  EXPECT_FALSE(item->HasNoMarks(1, 0));
  EXPECT_TRUE(item->HasNoMarks(0, 3));
  item->SetTipo(sch_prog);
  EXPECT_TRUE(item->HasNoMarks(1, 3));  // progress rows look at the weeks
  item->SetWeekMark(1, 3, 2, kMarkProv);
  EXPECT_FALSE(item->HasNoMarks(1, 3));
  EXPECT_FALSE(item->HasNoMarks(1, -1));
  item->SetTipo(sch_graphBar);
  EXPECT_TRUE(item->HasNoMarks(1, 3));
  EXPECT_TRUE(item->HasNoMarks(1, 0));
}

// A value above the scale raises it to 1.2 times that value: 1000 against 500 gives 1200. The
// later -300 neither raises nor lowers it.
TEST(StatusGridGrid, LargeValueRaisesTheGraphScale) {
  SchedulingGrid grid;
  grid.SetMaxvalGraph(500);
  Tsch_item* item = grid.Items().Add();
  item->SetWeekValue(1, 1, 1000, 1);
  EXPECT_DOUBLE_EQ(grid.MaxvalGraph(), 1200);
  item->SetWeekValue(1, 1, -300, 2);
  EXPECT_DOUBLE_EQ(grid.MaxvalGraph(), 1200);
}

TEST(StatusGridGrid, PreviousWeekValueFollowsTheWeekBefore) {
  SchedulingGrid grid;
  Tsch_item* item = grid.Items().Add();
  // SetWeekValue takes year, month, value, week, while the getters take year, month, week. A month
  // has four weeks, so week 1 of month 2 follows week 4 of month 1, and the first week of year 2
  // follows month 12. The very first week has nothing before it and gives 0.
  item->SetWeekValue(1, 2, 100, 1);
  item->SetWeekValue(1, 1, 40, 4);
  EXPECT_DOUBLE_EQ(item->GetPrevWeekValue(1, 2, 1), 40);
  // Week 2 kept its value 0 and still starts where week 1 ends.
  EXPECT_DOUBLE_EQ(item->GetPrevWeekValue(1, 2, 2), 100);
  EXPECT_DOUBLE_EQ(item->GetPrevWeekValue(1, 1, 1), 0);
  item->SetWeekValue(1, 12, 70, 4);
  EXPECT_DOUBLE_EQ(item->GetPrevWeekValue(2, 1, 1), 70);
}

// An expression alone is not enough: with no runner, table or date field the switch stays off, and
// no error is raised.
TEST(StatusGridLoad, NothingWithoutAQuery) {
  SchedulingGrid grid;
  Tsch_item* item = grid.Items().Add();
  item->SetQExpr("IMPORTO");
  item->SetQActive(true);
  EXPECT_TRUE(item->HasNoMarks(1, 0));
  EXPECT_FALSE(item->QActive());
}

// With an expression and no condition, one query gives both values and marks. Each week that has a
// row gets kMarkProv, even for a negative sum, and its month takes the mark over. The largest
// value, 150, sets the scale to 180.
TEST(StatusGridLoad, ValueQueryGivesMarksAndValues) {
  Fixture f;
  f.item->SetQExpr("IMPORTO");
  f.runner.answers["SUM(IMPORTO)"][2024] = Weeks({{1, 2, 150}, {3, 4, -20}});
  f.item->SetQActive(true);
  ASSERT_EQ(f.runner.queries.size(), 1);
  EXPECT_EQ(f.item->GetWeekMark(1, 1, 2), kMarkProv);
  EXPECT_EQ(f.item->GetWeekMark(1, 1, 1), kMarkNone);
  EXPECT_EQ(f.item->GetMonthMark(1, 1), kMarkProv);
  EXPECT_EQ(f.item->GetMonthMark(1, 2), kMarkNone);
  EXPECT_EQ(f.item->GetMonthMark(1, 3), kMarkProv);
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(1, 1, 2), 150);
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(1, 3, 4), -20);
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(1, 2, 1), 0);
  EXPECT_DOUBLE_EQ(f.grid.MaxvalGraph(), 180);
}

// One query runs per year, in order, because year 2 starts from the total year 1 ends with: 100 +
// 50 = 150, then 150 + 10 = 160.
TEST(StatusGridLoad, RunningTotalCarriesIntoTheNextYear) {
  Fixture f;
  f.grid.SetNrAnni(2);
  f.item->SetQExpr("IMPORTO");
  f.item->SetQExprType(sch_QExprProg);
  f.runner.answers["SUM(IMPORTO)"][2024] = Weeks({{2, 1, 100}, {11, 3, 50}});
  f.runner.answers["SUM(IMPORTO)"][2025] = Weeks({{1, 2, 10}});
  f.item->LoadData();
  EXPECT_EQ(f.runner.years, (QList<int>{2024, 2025}));
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(1, 1, 4), 0);
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(1, 2, 1), 100);
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(1, 7, 2), 100);  // weeks without rows keep the total
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(1, 12, 4), 150);
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(2, 1, 1), 150);
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(2, 1, 2), 160);
  // A new load starts the total again.
  f.item->LoadData();
  // A total left over from the first load would give 160 + 150 + 10 = 320 here.
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(2, 1, 2), 160);
}

// Each condition runs as its own query, and a row marks its week even when its value is 0. Week 2
// of month 5 is in both answers and ends as kMarkRich, which also wins for the month over the
// kMarkDef of week 1.
TEST(StatusGridLoad, LaterConditionsOverrideEarlierOnes) {
  Fixture f;
  f.item->SetQWhereDef("SALDORATA<>0");
  f.item->SetQWhereRich("INSOLUTO<>0");
  f.runner.answers["SALDORATA<>0"][2024] = Weeks({{5, 1, 0}, {5, 2, 0}, {6, 3, 0}});
  f.runner.answers["INSOLUTO<>0"][2024] = Weeks({{5, 2, 0}});
  f.item->SetMonthMark(1, 9, kMarkDef);  // an old mark is cleared by the load
  f.item->SetQActive(true);
  EXPECT_EQ(f.runner.queries.size(), 2);
  EXPECT_EQ(f.item->GetWeekMark(1, 5, 1), kMarkDef);
  EXPECT_EQ(f.item->GetWeekMark(1, 5, 2), kMarkRich);
  EXPECT_EQ(f.item->GetMonthMark(1, 5), kMarkRich);
  EXPECT_EQ(f.item->GetMonthMark(1, 6), kMarkDef);
  EXPECT_EQ(f.item->GetMonthMark(1, 9), kMarkNone);
}

// Once a condition is set, rows of the value query no longer give marks: month 1 has the value 10
// but stays unmarked.
TEST(StatusGridLoad, ConditionsDecideMarksWhenAValueIsAlsoSummed) {
  Fixture f;
  f.item->SetQExpr("IMPORTO");
  f.item->SetQWhereProv("PROVV='X'");
  f.runner.answers["SUM(IMPORTO)"][2024] = Weeks({{1, 1, 10}, {2, 1, 20}});
  f.runner.answers["PROVV='X'"][2024] = Weeks({{2, 1, 0}});
  f.item->SetQActive(true);
  EXPECT_EQ(f.item->GetMonthMark(1, 1), kMarkNone);
  EXPECT_EQ(f.item->GetMonthMark(1, 2), kMarkProv);
  EXPECT_DOUBLE_EQ(f.item->GetWeekValue(1, 1, 1), 10);
}

TEST(StatusGridLoad, QueryErrorReachesTheCallerAndPaintingResumes) {
  struct Failing : SchedulingQueryRunner {
    SchedulingWeekSums Run(const QString&, const QVariantMap&) override {
      throw std::runtime_error("no such table");
    }
  } failing;
  SchedulingGrid grid;
  grid.SetQueryRunner(&failing);
  Tsch_item* item = grid.Items().Add();
  item->SetQWhereDef("X=1");
  EXPECT_THROW(item->SetQActive(true), std::runtime_error);
  // The exception leaves in the middle of a load, so the update state must be ended on that path
  // too, or the grid would stay in it.
  EXPECT_FALSE(grid.Updating());
}

TEST(StatusGridQuery, YearAndValuesAreBound) {
  SchedulingGrid grid;
  Tsch_item* item = grid.Items().Add();
  item->SetQTableName("SCADENZE");
  item->SetQFieldDate("DATASCAD");
  item->SetQExpr("SALDORATA");
  // The OR shows why conditions are put in parentheses: AND binds tighter, so without them rows
  // matching the second account would escape the limits joined before it.
  item->SetQWhereExpr("CONTO=:CONTO OR CONTO=:ALTRO");
  item->SetQParams({{":CONTO", "C-0001"}, {":ALTRO", "C-0002"}});
  const QString sql = SchedulingValueSql(*item);
  EXPECT_TRUE(sql.contains("SUM(SALDORATA) AS VALEND"));
  EXPECT_TRUE(sql.contains("FROM SCADENZE"));
  EXPECT_TRUE(sql.contains("AND (CONTO=:CONTO OR CONTO=:ALTRO)"));
  // The year travels as a bound parameter, so the same text serves every year.
  EXPECT_FALSE(sql.contains("2024"));
  // A mark query needs to know only which weeks have rows, so it carries no sum.
  const QString marks = SchedulingMarkSql(*item, "SALDORATA<>0");
  EXPECT_FALSE(marks.contains("VALEND"));
  EXPECT_TRUE(marks.contains("AND (SALDORATA<>0)"));
  const QVariantMap params = SchedulingParams(*item, 2024);
  EXPECT_EQ(params.value(kSchedulingFromParam).toDate(), QDate(2024, 1, 1));
  // The upper bound is the first day of the next year, not 31 December.
  EXPECT_EQ(params.value(kSchedulingToParam).toDate(), QDate(2025, 1, 1));
  EXPECT_EQ(params.value(":CONTO").toString(), "C-0001");
}
