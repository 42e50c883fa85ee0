// The office overview's "Analisi vers. archivi ditte" on 1,000 client
// companies: the list loaded with the version of every company database,
// with the real progress window (offscreen).
//
// The baseline is one company's version read through a full connection
// (open with the pragmas and SQL functions, one query, close), run over the
// same 1,000 files. BM_VersionAnalysis compares the window's LoadList with
// the analysis on, BM_VersionReadFromFile the read the analysis makes
// (ReadDatabaseFileVersion: read-only, the version row found in the file's
// pages); the figures are companies per second. The files stay in the page
// cache between runs (warm figures).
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
#include "bench_goal.h"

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

// The baseline: one company's version read through a full connection.
bool FullOpenReads() {
  TMAdoConnection scan;
  for (int i = 0; i < kCompanies; ++i) {
    if (!scan.Open(GetCompanyDatabasePath(CompanyCode(i)))) return false;
    benchmark::DoNotOptimize(scan.SelectValue("SELECT REL FROM VERSIONE WHERE COD = ?", {QStringLiteral("01")}));
    scan.Close();
  }
  return true;
}

// The window's whole analysis against the full-open reads alone.
void BM_VersionAnalysis(benchmark::State& state) {
  Office& office = TheOffice();
  if (!office.ok) return state.SkipWithError("installation failed");
  TWinDlgQueryStudio window;
  window.VersionAnalysis = true;
  double analysisS = 0, baselineS = 0;
  const bool ran = bench::TimeBothSides(
      state,
      [&] {
        window.LoadList();
        return window.DITTE->RecordCount() == kCompanies;
      },
      FullOpenReads, &analysisS, &baselineS);
  window.VersionAnalysis = false;
  if (!ran) return;
  const double runs = double(state.iterations());
  bench::ReportRatio(state, kCompanies * runs / analysisS, kCompanies * runs / baselineS, baselineS / analysisS,
                     bench::AtLeast(1, "analysis / full-open companies per s"));
}
BENCHMARK(BM_VersionAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The read the analysis makes (the version row found in the file's pages)
// against the full-open read.
void BM_VersionReadFromFile(benchmark::State& state) {
  Office& office = TheOffice();
  if (!office.ok) return state.SkipWithError("installation failed");
  QString rel;
  double fileS = 0, baselineS = 0;
  if (!bench::TimeBothSides(
          state,
          [&] {
            for (int i = 0; i < kCompanies; ++i)
              if (!ReadDatabaseFileVersion(GetCompanyDatabasePath(CompanyCode(i)), rel)) return false;
            return true;
          },
          FullOpenReads, &fileS, &baselineS))
    return;
  const double runs = double(state.iterations());
  bench::ReportRatio(state, kCompanies * runs / fileS, kCompanies * runs / baselineS, baselineS / fileS,
                     bench::AtLeast(2, "file read / full-open companies per s"));
}
BENCHMARK(BM_VersionReadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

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
