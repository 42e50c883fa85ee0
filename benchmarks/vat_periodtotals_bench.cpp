// The period VAT totals of a year against raw prepared sqlite3 statements
// running the same sixteen summing queries with the same bound values.
//
// The company holds one year of VAT documents (vat_year_company.h).
// Each iteration runs CollectPeriodTotals for every month and activity (36
// calls, every grid and field filled), and steps the same 16 statements per
// month and activity reading every result row; the two take turns at going
// first, on the same file.
#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <vector>

#include "vat/engine/period_queries.h"
#include "vat/engine/period_totals.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat_year_company.h"
#include "bench_goal.h"

namespace {

using namespace crv;
using namespace crv::bench;

bench::Company& TheCompany() {
  static bench::Company company;
  return company;
}

bool EngineOnce(bench::Company& company, PeriodTotalsSheet& sheet) {
  for (const char* activity : kActivities)
    for (int month = 1; month <= 12; ++month)
      if (!CollectPeriodTotals(*company.context, sheet, "2011", activity, month)) return false;
  return true;
}

// The same sixteen statements per month and activity, prepared once.
class Raw {
 public:
  explicit Raw(bench::Company& company) : db_(company.db.Handle()) {
    const PeriodFilter sample{"2011", "00001", "01", "01", {}};
    for (int q = 1; q <= kPeriodQueryCount; ++q) {
      sqlite3_stmt* st = nullptr;
      const QByteArray sql = BuildPeriodQuery(PeriodQueryId(q), sample).sql.toUtf8();
      ok_ = ok_ && sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) == SQLITE_OK;
      statements_.push_back(st);
    }
  }
  ~Raw() {
    for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
  }
  bool Once() {
    if (!ok_) return false;
    for (const char* activity : kActivities)
      for (int month = 1; month <= 12; ++month) {
        const QByteArray m = TwoDigits(month).toUtf8();
        for (int q = 0; q < kPeriodQueryCount; ++q) {
          sqlite3_stmt* st = statements_[q];
          sqlite3_reset(st);
          sqlite3_bind_text(st, 1, "2011", -1, SQLITE_STATIC);
          sqlite3_bind_text(st, 2, activity, -1, SQLITE_STATIC);
          sqlite3_bind_text(st, 3, q + 1 == int(PeriodQueryId::VentilationPurchases) ? "01" : m.constData(), -1,
                            SQLITE_TRANSIENT);
          sqlite3_bind_text(st, 4, m.constData(), -1, SQLITE_TRANSIENT);
          while (sqlite3_step(st) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
          }
        }
      }
    return true;
  }

 private:
  sqlite3* db_;
  bool ok_ = true;
  std::vector<sqlite3_stmt*> statements_;
};

void BM_EngineAgainstRaw(benchmark::State& state) {
  bench::Company& company = TheCompany();
  if (!company.ok) return state.SkipWithError("company not built");
  PeriodTotalsSheet sheet;
  Raw raw(company);
  double engineS = 0, rawS = 0;
  if (!bench::TimeBothSides(state, [&] { return EngineOnce(company, sheet); }, [&] { return raw.Once(); }, &engineS,
                            &rawS))
    return;
  const double runs = double(state.iterations());
  bench::ReportRatio(state, engineS * 1000 / runs, rawS * 1000 / runs, engineS / rawS,
                     bench::AtMost(2, "engine / raw ms for the 36 months and activities"));
}
BENCHMARK(BM_EngineAgainstRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
