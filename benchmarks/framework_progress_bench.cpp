// The progress routines run once per record of long jobs: a step must stay
// cheap whether or not the bar moves.
#include <benchmark/benchmark.h>

#include "framework/progress.h"

static void BM_ProgressStep(benchmark::State& state) {
  crv::ProgressOpen("bench", static_cast<int>(state.max_iterations));
  for (auto _ : state) crv::ProgressStep();
  crv::ProgressClose();
}
BENCHMARK(BM_ProgressStep);

static void BM_ProgressStepSub(benchmark::State& state) {
  crv::ProgressOpen("bench", 10);
  crv::ProgressOpenSub("righe", static_cast<int>(state.max_iterations));
  for (auto _ : state) crv::ProgressStepSub();
  crv::ProgressClose();
}
BENCHMARK(BM_ProgressStepSub);

static void BM_ProgressStepSuppressed(benchmark::State& state) {
  crv::ProgressOpen("bench", 100);
  crv::SetProgressSuppressed(true);
  for (auto _ : state) crv::ProgressStep();
  crv::SetProgressSuppressed(false);
  crv::ProgressClose();
}
BENCHMARK(BM_ProgressStepSuppressed);

BENCHMARK_MAIN();
