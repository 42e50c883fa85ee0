// The period VAT totals of a year against raw prepared sqlite3 statements
// running the same sixteen summing queries with the same bound values.
//
// The company holds one year of VAT documents (vat_year_company.h).
// BM_Engine runs CollectPeriodTotals for every month and activity (36
// calls, every grid and field filled);
// BM_Raw steps the same 16 statements per month and activity and reads
// every result row. Both run in the same process on the same file, so the
// counter ratio (raw time / engine time, best run of each) compares them.
#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

#include "vat/engine/period_queries.h"
#include "vat/engine/period_totals.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat_year_company.h"

namespace {

using namespace crv;
using namespace crv::bench;
using Clock = std::chrono::steady_clock;

bench::Company& TheCompany() {
  static bench::Company company;
  return company;
}

void BM_Engine(benchmark::State& state) {
  bench::Company& company = TheCompany();
  if (!company.ok) {
    state.SkipWithError("company not built");
    return;
  }
  PeriodTotalsSheet sheet;
  for (auto _ : state) {
    for (const char* activity : kActivities)
      for (int month = 1; month <= 12; ++month)
        if (!CollectPeriodTotals(*company.context, sheet, "2011", activity, month)) state.SkipWithError("failed");
  }
  state.counters["calls"] = 36;
}

void BM_Raw(benchmark::State& state) {
  bench::Company& company = TheCompany();
  if (!company.ok) {
    state.SkipWithError("company not built");
    return;
  }
  sqlite3* db = company.db.Handle();
  std::vector<sqlite3_stmt*> statements;
  std::vector<PeriodQuery> shapes;
  const PeriodFilter sample{"2011", "00001", "01", "01", {}};
  for (int q = 1; q <= kPeriodQueryCount; ++q) {
    shapes.push_back(BuildPeriodQuery(PeriodQueryId(q), sample));
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = shapes.back().sql.toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    statements.push_back(st);
  }
  qint64 rows = 0;
  for (auto _ : state) {
    for (const char* activity : kActivities)
      for (int month = 1; month <= 12; ++month) {
        const QByteArray m = TwoDigits(month).toUtf8();
        for (int q = 0; q < kPeriodQueryCount; ++q) {
          sqlite3_stmt* st = statements[q];
          sqlite3_reset(st);
          sqlite3_bind_text(st, 1, "2011", -1, SQLITE_STATIC);
          sqlite3_bind_text(st, 2, activity, -1, SQLITE_STATIC);
          sqlite3_bind_text(st, 3, q + 1 == int(PeriodQueryId::VentilationPurchases) ? "01" : m.constData(), -1,
                            SQLITE_TRANSIENT);
          sqlite3_bind_text(st, 4, m.constData(), -1, SQLITE_TRANSIENT);
          while (sqlite3_step(st) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
            ++rows;
          }
        }
      }
  }
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
  state.counters["rows"] = double(rows) / double(state.iterations());
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
