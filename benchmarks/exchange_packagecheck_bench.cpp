// The check of a received package against the whole import of it: a head
// office's year of documents (MOVIVA, GIOCON, 2 RIGIVA and 4 MOVCON each)
// exported as a kind-1 package. The check is everything the import asks of
// the package before it writes (ValidateTransferDatabase: the file, every
// table against the company's, the period, the rows the sender promises,
// the entries as the save writes them); the import is the whole run into a
// company that holds the same registers. Goal: the check costs at most a
// tenth of the import.
//
// CRV_BENCH_DOCUMENTS sets the number of documents (100,000 by default).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include "bench_goal.h"
#include "received_package_fixture.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/engine/transfer_validation.h"
#include "exchange/transfer_answers.h"
#include "exchange/transfer_books.h"
#include "support/installation_fixture.h"
#include "transfer_bench_books.h"

namespace crv {
namespace {

using CheckFixture = bench::ReceivedPackageFixture;

bool CheckOnly(CheckFixture& f) {
  TMAdoConnection company, transfer;
  if (!company.Open(f.receiver)) return false;
  const Outcome r = ValidateTransferDatabase(company, f.unpacked, transfer);
  if (!r) fprintf(stderr, "%s\n", r.Message().toLocal8Bit().constData());
  return bool(r);
}

bool WholeImport(CheckFixture& f) { return f.ImportInto(f.Copy()); }

void BM_PackageCheckAgainstImport(benchmark::State& state) {
  CheckFixture f;
  if (!f.error.isEmpty()) {
    state.SkipWithError(f.error.toStdString().c_str());
    return;
  }
  double check = 0, import = 0;
  if (!bench::TimeBothSides(state, [&] { return CheckOnly(f); }, [&] { return WholeImport(f); }, &check, &import))
    return;
  state.counters["documents"] = Documents();
  bench::ReportRatio(state, check, import, import > 0 ? check / import : 1,
                     bench::AtMost(0.1, "check / import seconds"));
}
BENCHMARK(BM_PackageCheckAgainstImport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace crv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
