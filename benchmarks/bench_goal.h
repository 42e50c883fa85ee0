#pragma once
// The one line a reader of a benchmark looks for: the project's figure, the
// baseline's, their ratio and the goal the ratio must meet. Every benchmark
// with a baseline reports through here; scripts/bench reads the counters
// project, baseline and ratio and the goal from the label.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace crv::bench {

struct Goal {
  bool atLeast = true;  // the ratio must be at least `bound` (else at most)
  double bound = 0;
  const char* meaning = "";  // what the ratio divides, e.g. "engine / raw documents per s"

  bool MetBy(double ratio) const { return atLeast ? ratio >= bound : ratio <= bound; }
};

inline Goal AtLeast(double bound, const char* meaning) { return {true, bound, meaning}; }
inline Goal AtMost(double bound, const char* meaning) { return {false, bound, meaning}; }

inline void ReportRatio(benchmark::State& state, double project, double baseline, double ratio, const Goal& goal) {
  state.counters["project"] = project;
  state.counters["baseline"] = baseline;
  state.counters["ratio"] = ratio;
  char text[256];
  std::snprintf(text, sizeof text, "goal: ratio %s %g (%s) %s", goal.atLeast ? ">=" : "<=", goal.bound, goal.meaning,
                goal.MetBy(ratio) ? "met" : "NOT MET");
  state.SetLabel(text);
}

// Runs both sides once per iteration, taking turns at going first so that
// neither always finds the other's pages warm, and adds up the seconds of
// each. False when a side failed (the state is then skipped).
template <typename A, typename B>
bool TimeBothSides(benchmark::State& state, A first, B second, double* firstSeconds, double* secondSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto timed = [](auto& side, double* seconds) {
    const auto t = Clock::now();
    const bool ok = side();
    *seconds += std::chrono::duration<double>(Clock::now() - t).count();
    return ok;
  };
  bool firstGoesFirst = true;
  for (auto _ : state) {
    const bool ok = firstGoesFirst ? timed(first, firstSeconds) && timed(second, secondSeconds)
                                   : timed(second, secondSeconds) && timed(first, firstSeconds);
    firstGoesFirst = !firstGoesFirst;
    if (!ok) {
      state.SkipWithError("a side of the benchmark failed");
      return false;
    }
  }
  return true;
}

}  // namespace crv::bench
