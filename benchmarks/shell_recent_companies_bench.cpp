// The recently used companies against the size of the access history:
// LoadRecentCompanies (what the main window shows after every company
// opening) and RecordCompanyAccess (the access recording of each opening,
// whose first-access-of-the-day look-ups read the same history).
//
// The operator SYS has one history row per company, in histories of 15 and
// of 100,000 rows (and companies). Counter rows_shown: the rows the list holds. The
// ratio compares a history of 100,000 rows with one of 15: the cost must not
// grow with the history.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

#include "common/clock.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/mem_dataset.h"
#include "shell/company/company_access.h"
#include "support/installation_fixture.h"
#include "bench_goal.h"

namespace {

using namespace crv;

// A 4-character company code for n (base 36).
QString CompanyCode(int n) {
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  QString code(4, QChar('0'));
  for (int i = 3; i >= 0; --i, n /= 36) code[i] = QLatin1Char(digits[n % 36]);
  return code;
}

// One installation for the whole run, refilled when the history size changes.
struct Office {
  test::InstallationFixture inst;
  std::unique_ptr<TDataControl> dc;
  int rows = -1;

  Office() {
    if (!inst.Ok()) return;
    OperatorCode = QStringLiteral("SYS");
    dc = std::make_unique<TDataControl>();
    dc->DataControlCreate();
  }

  bool Fill(int count) {
    if (count == rows) return true;
    TMAdoConnection& db = dc->DBGlobal;
    if (!db.Execute("DELETE FROM LASDITTE") || !db.Execute("DELETE FROM DITTE")) return false;
    if (!db.Execute("BEGIN")) return false;
    // One access a minute backwards from yesterday evening.
    const QDateTime newest(QDate(2011, 3, 1), QTime(19, 0));
    for (int i = 0; i < count; ++i) {
      const QString code = CompanyCode(i);
      if (!db.Execute("INSERT INTO DITTE (COD, DES, STATMODE, FLAGTRASF) VALUES (?, ?, 0, 1)",
                      {code, QStringLiteral("DITTA ") + code}) ||
          !db.Execute("INSERT INTO LASDITTE (CODOP, CODDITTA, DATACC) VALUES ('SYS', ?, ?)",
                      {code, newest.addSecs(-60LL * ((i * 7919LL) % count))}))
        return false;
    }
    if (!db.Execute("COMMIT")) return false;
    rows = count;
    return true;
  }
};

Office& TheOffice() {
  static Office office;
  return office;
}

// Seconds of `calls` runs of `work` on a history of `rows` rows.
template <typename Work>
bool TimeOnHistory(Office& office, int rows, int calls, Work work, double* seconds) {
  if (!office.Fill(rows)) return false;
  const auto t = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i)
    if (!work()) return false;
  *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  return true;
}

// The same work on a history of 15 rows and on one of 100,000: the cost
// must not grow with the history. The history is refilled between the two,
// so each iteration times a block of calls on each.
template <typename Work>
void LargeAgainstSmall(benchmark::State& state, Work work, bool changesHistory) {
  Office& office = TheOffice();
  if (!office.dc) return state.SkipWithError("installation failed");
  constexpr int kCalls = 200;
  double smallS = 0, largeS = 0;
  for (auto _ : state) {
    if (!TimeOnHistory(office, 15, kCalls, work, &smallS) || !TimeOnHistory(office, 100000, kCalls, work, &largeS))
      return state.SkipWithError("run failed");
    if (changesHistory) office.rows = -1;  // the history changed: refill for the next block
  }
  const double calls = double(kCalls) * double(state.iterations());
  bench::ReportRatio(state, largeS * 1e6 / calls, smallS * 1e6 / calls, largeS / smallS,
                     bench::AtMost(1.5, "us per call on 100,000 history rows / on 15"));
  state.counters["rows_shown"] = RecentCompaniesList().RecordCount();
}

void BM_LoadRecentCompanies(benchmark::State& state) {
  LargeAgainstSmall(state, [] { return bool(LoadRecentCompanies(QStringLiteral("SYS"))); }, false);
}
BENCHMARK(BM_LoadRecentCompanies)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordCompanyAccess(benchmark::State& state) {
  // Today is the day after the history: every opening scans for the first
  // access of the day; the same company is opened again and again.
  ScopedClock clock(QDateTime(QDate(2011, 3, 2), QTime(9, 0)));
  LargeAgainstSmall(state, [] { return bool(RecordCompanyAccess(QStringLiteral("SYS"), CompanyCode(1))); }, true);
}
BENCHMARK(BM_RecordCompanyAccess)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
