// Load of a status-grid row over a company-sized table: one grouped query
// per year and condition, whatever the number of rows per week.
#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "data/ado_connection.h"
#include "framework/statusgrid_grid.h"

using namespace crv;

// Fills SCADENZE with the number of rows given as argument, then times LoadData of one grid item
// over three years from 2023. The connection and years are set on the grid, the table, fields and
// the two conditions on the item, all before the first load.
static void BM_StatusGridLoadThreeYears(benchmark::State& state) {
  QTemporaryDir dir;
  TMAdoConnection db;
  db.Open(dir.filePath("KV-BENCH.MDB"), true);
  db.Execute("CREATE TABLE SCADENZE (CONTO TEXT, DATASCAD TEXT, SALDORATA REAL, STATO TEXT)");
  db.Execute("CREATE INDEX SCADENZE_DATASCAD ON SCADENZE (DATASCAD)");
  db.BeginNested();
  const int rows = int(state.range(0));
  // Dates repeat after 1,400 days (2022-01-01 to 2025-10-31), so more rows mean more per day, not
  // more days. Account C-0007 gets one row in 50: 200 of 10,000.
  for (int i = 0; i < rows; ++i)
    db.Execute("INSERT INTO SCADENZE VALUES (?, ?, ?, ?)",
               {QStringLiteral("C-%1").arg(i % 50, 4, 10, QLatin1Char('0')),
                QDate(2022, 1, 1).addDays(i % 1400).toString(Qt::ISODate), double(i % 997),
                i % 3 == 0 ? "R" : "D"});
  db.CommitNested();
  SchedulingGrid grid;
  grid.SetQueryConnection(&db);
  grid.SetNrAnni(3);
  grid.SetAnno(2023);
  Tsch_item* item = grid.Items().Add();
  item->SetQTableName("SCADENZE");
  item->SetQFieldDate("DATASCAD");
  item->SetQExpr("SALDORATA");
  item->SetQParams({{":CONTO", "C-0007"}});
  item->SetQWhereDef("CONTO = :CONTO AND STATO = 'D'");
  item->SetQWhereRich("CONTO = :CONTO AND STATO = 'R'");
  for (auto _ : state) item->LoadData();
  // Counts the table's rows per load, not the rows that match the conditions.
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetLabel("no baseline: compare /10000 with /100000, the queries do not multiply with the rows");
}
BENCHMARK(BM_StatusGridLoadThreeYears)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
