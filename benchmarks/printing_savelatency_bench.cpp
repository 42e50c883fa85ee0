// Another workstation's saves while a long book prints: a year's trial
// general journal (50,000 entries) printed to PDF while a second connection
// saves a document (a journal entry of three lines in one transaction, the
// program's connection with its busy wait of 5 s) every 100 ms, against the same
// saves with no print beside them. The print reads in short transactions,
// so a save waits at most for one of them: goals, the worst save beside the
// print within 1 s, and its median within 1.5 times the quiet median.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench_goal.h"
#include "other_station_saves.h"
#include "data/nested_transaction.h"
#include "painting_bench_main.h"
#include "journal_year.h"
#include "printing/engine/journal_print.h"

namespace {

using namespace crv;
using Clock = std::chrono::steady_clock;
using bench::Median;
using bench::SaveEvery100Ms;

using bench::TrialOfTheYear;
using bench::Year;

struct Latencies {
  bool ok = false;
  double quietMedian = 0, quietWorst = 0, busyMedian = 0, busyWorst = 0, printSeconds = 0;
  int saves = 0, failed = 0;
};

// Measured once, reported by both benchmarks.
const Latencies& Measured() {
  static const Latencies measured = [] {
    Latencies l;
    bench::JournalYear& b = Year();
    if (!b.ok) return l;
    // The station prints to its own disk, apart from the office's shared
    // folder that holds the company: the PDF's writing is not on the saves'
    // disk, whose syncs it would otherwise lengthen.
    QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/crv-bench-XXXXXX") : QString());
    std::atomic<bool> stop{false};
    std::vector<double> busy;
    std::thread other([&] { busy = SaveEvery100Ms(b.db.FileName(), 1000000, &stop, 0); });
    const auto t = Clock::now();
    int pages = 0;
    const bool printed =
        PrintJournalPdf(*b.company, nullptr, TrialOfTheYear(), dir.filePath("journal.pdf"), &pages).Ok();
    l.printSeconds = std::chrono::duration<double>(Clock::now() - t).count();
    stop = true;
    other.join();
    const std::vector<double> quiet = SaveEvery100Ms(b.db.FileName(), 2000000, nullptr, int(busy.size()));
    l.saves = int(busy.size());
    for (double ms : busy) l.failed += ms < 0;
    for (double ms : quiet) l.failed += ms < 0;
    l.quietMedian = Median(quiet);
    l.busyMedian = Median(busy);
    l.quietWorst = quiet.empty() ? 0 : *std::max_element(quiet.begin(), quiet.end());
    l.busyWorst = busy.empty() ? 0 : *std::max_element(busy.begin(), busy.end());
    l.ok = printed && pages > 0 && l.saves > 0;
    return l;
  }();
  return measured;
}

void Counters(benchmark::State& state, const Latencies& l) {
  state.counters["print_s"] = l.printSeconds;
  state.counters["saves"] = l.saves;
  state.counters["failed"] = l.failed;
  state.counters["quiet_median_ms"] = l.quietMedian;
  state.counters["quiet_worst_ms"] = l.quietWorst;
  state.counters["print_median_ms"] = l.busyMedian;
  state.counters["print_worst_ms"] = l.busyWorst;
}

void BM_SaveBesidePrint_Worst(benchmark::State& state) {
  const Latencies& l = Measured();
  if (!l.ok) return state.SkipWithError("print or saves failed to run");
  for (auto _ : state) {
  }
  Counters(state, l);
  // A failed save counts as a wait past any bound.
  const double worst = l.failed > 0 ? 1e9 : l.busyWorst;
  bench::ReportRatio(state, worst, 1000, worst / 1000, bench::AtMost(1, "worst save beside the print / 1000 ms"));
}
BENCHMARK(BM_SaveBesidePrint_Worst)->Iterations(1);

void BM_SaveBesidePrint_Median(benchmark::State& state) {
  const Latencies& l = Measured();
  if (!l.ok) return state.SkipWithError("print or saves failed to run");
  for (auto _ : state) {
  }
  Counters(state, l);
  bench::ReportRatio(state, l.busyMedian, l.quietMedian, l.busyMedian / l.quietMedian,
                     bench::AtMost(1.5, "median save beside the print / quiet median"));
}
BENCHMARK(BM_SaveBesidePrint_Median)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunPaintingBenchmarks(argc, argv); }
