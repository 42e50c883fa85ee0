#pragma once
// The main of a benchmark that paints: the program's heap policy, a GUI
// application for fonts and painters (offscreen unless a platform is
// given), then the benchmarks named on the command line.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/heap_policy.h"

inline int RunPaintingBenchmarks(int argc, char** argv) {
  crv::UseHeapPolicy();  // as the program does
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
