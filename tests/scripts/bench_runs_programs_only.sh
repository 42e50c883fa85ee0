#!/usr/bin/env bash
# scripts/bench on a tiny project with the program's layout of benchmarks: a
# benchmark program, a program that fails with the figures of an earlier
# run still in the results folder, and the moc's folder of the same prefix
# beside them. Only the programs run, the failing one is named and none of
# its old figures are shown, and the run says how long it took.
set -euo pipefail
source_root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
copy="$work/project"
mkdir -p "$copy/benchmarks"
cp -r "$source_root/scripts" "$copy/"

cat > "$copy/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(copy LANGUAGES CXX)
option(CRV_BUILD_TESTS "tests" ON)
option(CRV_BUILD_BENCHMARKS "benchmarks" ON)
add_subdirectory(benchmarks)
CMAKE
cat > "$copy/benchmarks/CMakeLists.txt" <<'CMAKE'
find_package(benchmark REQUIRED)
add_executable(bench_quick quick.cpp)
target_link_libraries(bench_quick benchmark::benchmark_main)
add_executable(bench_broken broken.cpp)
CMAKE
cat > "$copy/benchmarks/quick.cpp" <<'CPP'
#include <benchmark/benchmark.h>
static void BM_Quick(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Quick)->Iterations(10);
CPP
echo 'int main() { return 3; }' > "$copy/benchmarks/broken.cpp"

export BUILD_DIR="$copy/build"
mkdir -p "$BUILD_DIR/benchmarks/bench_quick_autogen" "$BUILD_DIR/bench-results"
cat > "$BUILD_DIR/bench-results/bench_broken.json" <<'JSON'
{"benchmarks": [{"name": "BM_StaleFigure", "run_type": "iteration", "real_time": 1, "time_unit": "ms"}]}
JSON

status=0
bash "$copy/scripts/bench" > "$work/bench.log" 2>&1 || status=$?
fail() { cat "$work/bench.log"; echo "$1"; exit 1; }
[ "$status" -ne 0 ] || fail "scripts/bench succeeded although a program failed"
grep -q '^quick/Quick/' "$work/bench.log" || fail "the benchmark's row is missing"
grep -q 'autogen' "$work/bench.log" && fail "the moc's folder was taken for a program"
grep -q '^bench_broken ended with an error' "$work/bench.log" || fail "the failing program is not named"
grep -q 'StaleFigure' "$work/bench.log" && fail "an earlier run's figures are shown"
grep -qE '^whole run [0-9]+m[0-9]{2}s: build [0-9]+m[0-9]{2}s, benchmarks [0-9]+m[0-9]{2}s$' "$work/bench.log" ||
  fail "the run does not say how long it took"
echo "only the programs ran, the failure was named and the run timed"
