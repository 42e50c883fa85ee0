// The office overview's "Analisi vers. archivi ditte" on 1,000 client
// companies: the list loaded with the version of every company database,
// with the real progress window (offscreen).
//
// BM_VersionAnalysis runs the window's LoadList with the analysis on;
// BM_VersionReadFullOpen is the baseline of one company's version read
// through a full connection (open with the pragmas and SQL functions, one
// query, close), run over the same 1,000 files, and BM_VersionReadFromFile
// the read the analysis makes now (ReadDatabaseFileVersion: read-only, the
// version row found in the file's pages). Counter companies_s:
// companies per second. The files stay in the page cache between runs
// (warm figures).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/file_version.h"
#include "data/mem_dataset.h"
#include "framework/operator_windows.h"
#include "common/company_paths.h"
#include "shell/overview/query_studio.h"
#include "support/installation_fixture.h"

namespace {

using namespace crv;

constexpr int kCompanies = 1000;

QString CompanyCode(int n) { return QStringLiteral("%1").arg(n, 4, 10, QChar('0')); }

// One installation with 1,000 companies, each with its own copy of a
// company database at the current version.
struct Office {
  test::InstallationFixture inst;
  std::unique_ptr<TDataControl> dc;
  bool ok = false;

  Office() {
    if (!inst.Ok()) return;
    OperatorCode = QStringLiteral("SYS");
    const QString first = inst.AddCompany(CompanyCode(0), QStringLiteral("DITTA 0000"));
    if (first.isEmpty()) return;
    dc = std::make_unique<TDataControl>();
    dc->DataControlCreate();
    TMAdoConnection& db = dc->DBGlobal;
    for (int i = 1; i < kCompanies; ++i) {
      const QString code = CompanyCode(i);
      const QString path = GetCompanyDatabasePath(code);
      if (!QDir().mkpath(QFileInfo(path).path()) || !QFile::copy(first, path)) return;
      if (!db.Execute("INSERT INTO DITTE (COD, DES, GRUPPO, TIPOCONT, OKARCSTD, STATMODE, FLAGTRASF) "
                      "VALUES (?, ?, '', 0, 0, 0, 1)",
                      {code, QStringLiteral("DITTA ") + code}))
        return;
    }
    ok = true;
  }
};

Office& TheOffice() {
  static Office office;
  return office;
}

void BM_VersionAnalysis(benchmark::State& state) {
  Office& office = TheOffice();
  if (!office.ok) {
    state.SkipWithError("installation failed");
    return;
  }
  TWinDlgQueryStudio window;
  window.VersionAnalysis = true;
  for (auto _ : state) window.LoadList();
  window.VersionAnalysis = false;
  if (window.DITTE->RecordCount() != kCompanies) state.SkipWithError("not every company listed");
  state.counters["companies_s"] =
      benchmark::Counter(double(kCompanies) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VersionAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VersionReadFullOpen(benchmark::State& state) {
  Office& office = TheOffice();
  if (!office.ok) {
    state.SkipWithError("installation failed");
    return;
  }
  TMAdoConnection scan;
  for (auto _ : state) {
    for (int i = 0; i < kCompanies; ++i) {
      if (!scan.Open(GetCompanyDatabasePath(CompanyCode(i)))) state.SkipWithError("open failed");
      benchmark::DoNotOptimize(scan.SelectValue("SELECT REL FROM VERSIONE WHERE COD = ?", {QStringLiteral("01")}));
      scan.Close();
    }
  }
  state.counters["companies_s"] =
      benchmark::Counter(double(kCompanies) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VersionReadFullOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VersionReadFromFile(benchmark::State& state) {
  Office& office = TheOffice();
  if (!office.ok) {
    state.SkipWithError("installation failed");
    return;
  }
  QString rel;
  for (auto _ : state)
    for (int i = 0; i < kCompanies; ++i)
      if (!ReadDatabaseFileVersion(GetCompanyDatabasePath(CompanyCode(i)), rel)) state.SkipWithError("not read");
  state.counters["companies_s"] =
      benchmark::Counter(double(kCompanies) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VersionReadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallOperatorWindows();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
