// The annual VAT settlement of a company against raw prepared sqlite3
// statements running the same statements.
//
// The company is the one of the period totals benchmark (a year of 150,000
// RIGIVA rows of 3 activities). BM_Engine runs ComputeHeadless for the
// annual value: periods 1-13 of every activity and the company step of
// each period, every row stored (each in its own transaction). The raw side
// runs again every statement the engine ran in one warm run (reads, the
// IVA_LIQUIDAZIONE upserts and their transaction statements, recorded
// through the sqlite3 trace hook): each distinct text prepared once, the
// recorded values bound with their types, every result row stepped. The two
// take turns at going first on the same file, so the ratio compares the
// engine's own cost with the database work it asks for.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "vat/engine/settlement_run.h"
#include "vat_year_company.h"
#include "bench_goal.h"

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

// One statement the engine ran: its text with its parameters, and the
// values bound to them for that run.
struct Recorded {
  std::string sql;
  std::vector<std::string> values;  // each an SQL literal: 12, 1.5, 'text', NULL
};

// The literal that sqlite3_expanded_sql put where a parameter stood.
size_t LiteralEnd(const std::string& expanded, size_t at) {
  if (expanded[at] == '\'') {
    size_t i = at + 1;
    while (i < expanded.size()) {
      if (expanded[i] == '\'' && (i + 1 >= expanded.size() || expanded[i + 1] != '\'')) return i + 1;
      i += expanded[i] == '\'' ? 2 : 1;
    }
    return i;
  }
  size_t i = at;
  while (i < expanded.size() && (std::isalnum(static_cast<unsigned char>(expanded[i])) || expanded[i] == '.' ||
                                 expanded[i] == '-' || expanded[i] == '+' || expanded[i] == '\''))
    ++i;
  return i;
}

// Splits the values out of the expanded text by walking it beside the
// original: where the original has a parameter, the expanded has a literal.
bool SplitValues(const std::string& sql, const std::string& expanded, std::vector<std::string>* values) {
  size_t i = 0, j = 0;
  bool quoted = false;
  while (i < sql.size()) {
    if (sql[i] == '\'') quoted = !quoted;
    if (!quoted && sql[i] == '?') {
      ++i;
      while (i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      const size_t end = LiteralEnd(expanded, j);
      values->push_back(expanded.substr(j, end - j));
      j = end;
      continue;
    }
    if (j >= expanded.size() || expanded[j] != sql[i]) return false;
    ++i;
    ++j;
  }
  return j == expanded.size();
}

int Traced(unsigned, void* context, void* statement, void*) {
  auto* st = static_cast<sqlite3_stmt*>(statement);
  char* expanded = sqlite3_expanded_sql(st);
  Recorded r{sqlite3_sql(st), {}};
  auto* recorded = static_cast<std::vector<Recorded>*>(context);
  if (expanded && SplitValues(r.sql, expanded, &r.values)) recorded->push_back(std::move(r));
  else recorded->push_back({"SELECT 'not split'", {}});
  sqlite3_free(expanded);
  return 0;
}

// The statements of one warm engine run, in order.
std::vector<Recorded> RecordEngineStatements(bench::Company& company) {
  RunEngine(company);  // every row exists: the recorded run only updates
  std::vector<Recorded> statements;
  sqlite3_trace_v2(company.db.Handle(), SQLITE_TRACE_STMT, Traced, &statements);
  RunEngine(company);
  sqlite3_trace_v2(company.db.Handle(), 0, nullptr, nullptr);
  return statements;
}

// The recorded run again: each distinct text prepared once, as the
// engine's statements are, and every value bound with its type.
class Raw {
 public:
  explicit Raw(bench::Company& company) : db_(company.db.Handle()), recorded_(RecordEngineStatements(company)) {
    for (const Recorded& r : recorded_) {
      if (r.sql == "SELECT 'not split'") ok_ = false;
      sqlite3_stmt*& st = prepared_[r.sql];
      if (!st) ok_ = ok_ && sqlite3_prepare_v2(db_, r.sql.c_str(), -1, &st, nullptr) == SQLITE_OK && st;
    }
  }
  ~Raw() {
    for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
  }
  bool Once() {
    if (!ok_) return false;
    for (const Recorded& r : recorded_) {
      sqlite3_stmt* st = prepared_[r.sql];
      sqlite3_reset(st);
      for (size_t i = 0; i < r.values.size(); ++i) Bind(st, int(i) + 1, r.values[i]);
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
      }
      if (rc != SQLITE_DONE) return false;
    }
    return true;
  }
  size_t Statements() const { return recorded_.size(); }

 private:
  static void Bind(sqlite3_stmt* st, int i, const std::string& v) {
    if (v == "NULL") {
      sqlite3_bind_null(st, i);
    } else if (!v.empty() && v[0] == '\'') {
      std::string text;
      for (size_t k = 1; k + 1 < v.size(); ++k) {
        text += v[k];
        if (v[k] == '\'') ++k;  // '' stands for one quote
      }
      sqlite3_bind_text(st, i, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    } else if (v.find_first_of(".eE") != std::string::npos) {
      sqlite3_bind_double(st, i, std::strtod(v.c_str(), nullptr));
    } else {
      sqlite3_bind_int64(st, i, std::strtoll(v.c_str(), nullptr, 10));
    }
  }
  sqlite3* db_;
  std::vector<Recorded> recorded_;
  std::map<std::string, sqlite3_stmt*> prepared_;
  bool ok_ = true;
};

void BM_EngineAgainstRaw(benchmark::State& state) {
  bench::Company& company = TheCompany();
  if (!company.ok) return state.SkipWithError("company not built");
  Raw raw(company);
  double engineS = 0, rawS = 0;
  if (!bench::TimeBothSides(state, [&] { return RunEngine(company); }, [&] { return raw.Once(); }, &engineS, &rawS))
    return;
  const double runs = double(state.iterations());
  bench::ReportRatio(state, engineS * 1000 / runs, rawS * 1000 / runs, engineS / rawS,
                     bench::AtMost(2, "engine / raw ms for the year's 13 periods"));
  state.counters["statements"] = double(raw.Statements());
}
BENCHMARK(BM_EngineAgainstRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
