// The annual VAT settlement of a company against raw prepared sqlite3
// statements running the same statements.
//
// The company is the one of the period totals benchmark (a year of 150,000
// RIGIVA rows of 3 activities). BM_Engine runs ComputeHeadless for the
// annual value: periods 1-13 of every activity and the company step of
// each period, every row stored (each in its own transaction). BM_Raw
// replays, on statements prepared once, every statement the engine ran in
// one warm run (reads, the IVA_LIQUIDAZIONE upserts and their transaction
// statements, recorded through the sqlite3 trace hook with their values),
// stepping every result row. Both run in the same process on the same
// file, so the counter ratio (raw time / engine time, best run of each)
// compares the engine's own cost with the database work it asks for.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "vat/engine/settlement_run.h"
#include "vat_year_company.h"

namespace {

using namespace crv;
using namespace crv::bench;

bench::Company& TheCompany() {
  static bench::Company company;
  static const bool activities =
      company.ok &&
      company.db.Execute(
          "INSERT OR IGNORE INTO CODATT (COD, DES, TIPOLIQIVA) VALUES ('00001', 'PRIMA', 0), ('00002', 'SECONDA', 0), "
          "('00003', 'TERZA', 0)");
  if (!activities) company.ok = false;
  return company;
}

bool RunEngine(bench::Company& company) {
  SettlementRun run(*company.context);
  return run.ComputeHeadless("2011", QString(), false, 13);
}

int Traced(unsigned, void* context, void* statement, void*) {
  char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  if (sql) static_cast<std::vector<std::string>*>(context)->emplace_back(sql);
  sqlite3_free(sql);
  return 0;
}

// The statements of one warm engine run, in order.
std::vector<std::string> RecordEngineStatements(bench::Company& company) {
  RunEngine(company);  // every row exists: the recorded run only updates
  std::vector<std::string> statements;
  sqlite3_trace_v2(company.db.Handle(), SQLITE_TRACE_STMT, Traced, &statements);
  RunEngine(company);
  sqlite3_trace_v2(company.db.Handle(), 0, nullptr, nullptr);
  return statements;
}

void BM_Engine(benchmark::State& state) {
  bench::Company& company = TheCompany();
  if (!company.ok) {
    state.SkipWithError("company not built");
    return;
  }
  for (auto _ : state)
    if (!RunEngine(company)) state.SkipWithError("failed");
  state.counters["periods"] = 13;
}

void BM_Raw(benchmark::State& state) {
  bench::Company& company = TheCompany();
  if (!company.ok) {
    state.SkipWithError("company not built");
    return;
  }
  sqlite3* db = company.db.Handle();
  const std::vector<std::string> recorded = RecordEngineStatements(company);
  std::vector<sqlite3_stmt*> statements;
  for (const std::string& sql : recorded) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK || !st) {
      state.SkipWithError(("not prepared: " + sql).c_str());
      return;
    }
    statements.push_back(st);
  }
  qint64 rows = 0;
  for (auto _ : state) {
    for (sqlite3_stmt* st : statements) {
      sqlite3_reset(st);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
        ++rows;
      }
    }
  }
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
  state.counters["statements"] = double(recorded.size());
  state.counters["rows"] = double(rows) / double(state.iterations());
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
