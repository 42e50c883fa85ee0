// The recently used companies against the size of the access history:
// LoadRecentCompanies (what the main window shows after every company
// opening) and RecordCompanyAccess (the access recording of each opening,
// whose first-access-of-the-day look-ups read the same history).
//
// The operator SYS has one history row per company; Arg is the number of
// rows (and companies). Counter rows_shown: the rows the list holds.
// Compare the times of /15 and /100000: the cost must not grow with the
// history.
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

void BM_LoadRecentCompanies(benchmark::State& state) {
  Office& office = TheOffice();
  if (!office.dc || !office.Fill(static_cast<int>(state.range(0)))) {
    state.SkipWithError("installation failed");
    return;
  }
  for (auto _ : state)
    if (!LoadRecentCompanies(QStringLiteral("SYS"))) state.SkipWithError("load failed");
  state.counters["rows_shown"] = RecentCompaniesList().RecordCount();
}
BENCHMARK(BM_LoadRecentCompanies)->Arg(15)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RecordCompanyAccess(benchmark::State& state) {
  Office& office = TheOffice();
  if (!office.dc || !office.Fill(static_cast<int>(state.range(0)))) {
    state.SkipWithError("installation failed");
    return;
  }
  // Today is the day after the history: every opening scans for the first
  // access of the day; the same company is opened again and again.
  ScopedClock clock(QDateTime(QDate(2011, 3, 2), QTime(9, 0)));
  for (auto _ : state)
    if (!RecordCompanyAccess(QStringLiteral("SYS"), CompanyCode(1))) state.SkipWithError("access failed");
  state.counters["rows_shown"] = RecentCompaniesList().RecordCount();
  office.rows = -1;  // the history changed: refill for the next run
}
BENCHMARK(BM_RecordCompanyAccess)->Arg(15)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
