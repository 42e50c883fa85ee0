#pragma once
// The one line a reader of a benchmark looks for: the project's figure, the
// baseline's, their ratio and the goal the ratio must meet. Every benchmark
// with a baseline reports through here; scripts/bench reads the counters
// project, baseline and ratio and the goal from the label.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// A growth judged against raw SQLite's own: the program's time on the
// larger company over its time on the smaller (project), against the same
// growth of raw statements doing the same work on the same schema and
// indexes (baseline); the ratio divides the two, a raw growth below 1
// (noise on work that does not grow) counting as 1. Goal: at most 1.25.
// The four times stay beside them as counters, in the caller's unit.
inline constexpr double kGrowthAgainstRaw = 1.25;
// The growth given as measured (a median of paired ratios, say), raw's
// from its two times.
inline void ReportGrowthOf(benchmark::State& state, double growth, double rawLarge, double rawSmall,
                           const char* meaning) {
  const double rawGrowth = rawSmall > 0 ? rawLarge / rawSmall : 0;
  ReportRatio(state, growth, rawGrowth, growth / (rawGrowth > 1 ? rawGrowth : 1), AtMost(kGrowthAgainstRaw, meaning));
  state.counters["raw_large"] = rawLarge;
  state.counters["raw_small"] = rawSmall;
}

inline void ReportGrowth(benchmark::State& state, double large, double small, double rawLarge, double rawSmall,
                         const char* meaning) {
  ReportGrowthOf(state, small > 0 ? large / small : 0, rawLarge, rawSmall, meaning);
  state.counters["large"] = large;
  state.counters["small"] = small;
}

// Runs `sides` sides over the same items a chunk at a time, in turns, each
// round of chunks started by the next side, and adds up each side's
// seconds: a stretch of a slower disk or processor on a shared machine,
// which lasts seconds, falls on every side alike, where sides run whole one
// after the other it falls on one of them. post(side, from, to) runs items
// [from, to) on that side (a transaction may span chunks); false when a
// side failed.
inline bool TimeInTurns(int sides, size_t items, size_t chunk,
                        const std::function<bool(int side, size_t from, size_t to)>& post,
                        std::vector<double>* seconds) {
  using Clock = std::chrono::steady_clock;
  seconds->assign(size_t(sides), 0.0);
  int round = 0;
  for (size_t from = 0; from < items; from += chunk, ++round) {
    const size_t to = std::min(items, from + chunk);
    for (int i = 0; i < sides; ++i) {
      const int side = (round + i) % sides;
      const auto t = Clock::now();
      if (!post(side, from, to)) return false;
      (*seconds)[size_t(side)] += std::chrono::duration<double>(Clock::now() - t).count();
    }
  }
  return true;
}

// The four sides of a growth judged against raw's, in turns: the program
// on the smaller company (0) and on the larger (1), raw on the same two (2,
// 3); each keeps in fastestMs its fastest time over the calls, in ms (0
// before the first).
inline bool FastestInTurns(size_t items, size_t chunk,
                           const std::function<bool(int side, size_t from, size_t to)>& post, double fastestMs[4]) {
  std::vector<double> seconds;
  if (!TimeInTurns(4, items, chunk, post, &seconds)) return false;
  for (size_t i = 0; i < 4; ++i) {
    const double ms = seconds[i] * 1000;
    fastestMs[i] = fastestMs[i] > 0 ? std::min(fastestMs[i], ms) : ms;
  }
  return true;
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
