// A year of journal entries printed as the trial general journal to PDF
// through the journal run (selection, entry lines, page frame, PDF), against
// drawing the same page texts at the same places and fonts straight with
// QPdfWriter and QPainter (captured once from the journal's pages). The
// journal must keep at least 0.8 of the raw pages per second.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <random>
#include <sqlite3.h>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/page_painter.h"
#include "journal_year.h"
#include "printed_books.h"
#include "support/installation_fixture.h"
#include "bench_goal.h"
#include "painting_bench_main.h"

namespace {

using namespace crv;
using bench::RawToPdf;
using Clock = std::chrono::steady_clock;

using bench::TrialOfTheYear;
using bench::Year;

void BM_JournalToPdf(benchmark::State& state) {
  bench::JournalYear& b = Year();
  if (!b.ok) return state.SkipWithError("company not created");
  QTemporaryDir dir;
  TJournalPrint capture(*b.company, TrialOfTheYear());
  JournalPages captured;
  bool any = false;
  if (!BuildJournal(capture, JournalOutput{}, &captured, &any) || !any) return state.SkipWithError("journal not built");
  double engineSeconds = 0, rawSeconds = 0;
  int enginePages = 0, rawPages = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    int pages = 0;
    if (!PrintJournalPdf(*b.company, nullptr, TrialOfTheYear(), dir.filePath("journal.pdf"), &pages))
      return state.SkipWithError("journal not printed");
    const auto t1 = Clock::now();
    rawPages += RawToPdf(captured.store, dir.filePath("raw.pdf"));
    const auto t2 = Clock::now();
    enginePages += pages;
    const double engine = std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += engine;
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(engine);
  }
  const double engineRate = enginePages / engineSeconds, rawRate = rawPages / rawSeconds;
  state.counters["pages"] = double(enginePages) / double(state.iterations());
  bench::ReportRatio(state, engineRate, rawRate, engineRate / rawRate,
                     bench::AtLeast(0.8, "engine / raw pages per s"));
}
BENCHMARK(BM_JournalToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunPaintingBenchmarks(argc, argv); }
