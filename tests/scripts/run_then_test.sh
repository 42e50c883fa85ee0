#!/usr/bin/env bash
# scripts/run, then a one-line change in a test's source, then scripts/test:
# the changed test must be rebuilt and run. Driven on a tiny project with the
# program's layout (the program, the installer, the demo maker, one test
# suite, the tax-form tools the demo's package stand-in is built with) and
# the real scripts and resources, so that it takes seconds.
set -euo pipefail
source_root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
copy="$work/project"
mkdir -p "$copy/src/app" "$copy/src/installer" "$copy/src/taxforms" "$copy/src/pcode_run" "$copy/tests" "$copy/resources"
cp -r "$source_root/scripts" "$copy/"
cp -r "$source_root/resources/taxforms" "$copy/resources/"
: > "$copy/resources/SPLASH.JPG"

cat > "$copy/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(copy LANGUAGES CXX)
option(CRV_BUILD_TESTS "tests" ON)
option(CRV_BUILD_BENCHMARKS "benchmarks" ON)
add_subdirectory(src/app)
add_subdirectory(src/installer)
add_subdirectory(src/taxforms)
add_subdirectory(src/pcode_run)
if(CRV_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
CMAKE
echo 'add_executable(crvwin main.cpp)' > "$copy/src/app/CMakeLists.txt"
echo 'int main() { return 0; }' > "$copy/src/app/main.cpp"
cat > "$copy/src/installer/CMakeLists.txt" <<'CMAKE'
add_executable(crvwin-install install.cpp)
add_executable(crvwin-demo demo.cpp)
CMAKE
cat > "$copy/src/installer/install.cpp" <<'CPP'
#include <filesystem>
#include <fstream>
int main(int, char** argv) {
  std::filesystem::create_directories(argv[1]);
  std::ofstream(std::string(argv[1]) + "/DATIQV.DIR") << argv[1] << "/program\n";
  return 0;
}
CPP
echo 'int main() { return 0; }' > "$copy/src/installer/demo.cpp"
echo 'add_executable(crv-quadro-build tool.cpp)' > "$copy/src/taxforms/CMakeLists.txt"
echo 'int main() { return 0; }' > "$copy/src/taxforms/tool.cpp"
echo 'add_executable(pcode_run main.cpp)' > "$copy/src/pcode_run/CMakeLists.txt"
echo 'int main() { return 0; }' > "$copy/src/pcode_run/main.cpp"
cat > "$copy/tests/CMakeLists.txt" <<'CMAKE'
find_package(GTest REQUIRED)
add_executable(test_copy copy_test.cpp)
target_link_libraries(test_copy GTest::gtest_main)
add_test(NAME Copy.Marker COMMAND test_copy)
CMAKE
cat > "$copy/tests/copy_test.cpp" <<'CPP'
#include <gtest/gtest.h>
#include <cstdio>
TEST(Copy, Marker) { std::puts("MARKER-BEFORE"); }
CPP

export BUILD_DIR="$copy/build" DEMO_DIR="$copy/demo"
bash "$copy/scripts/run" > "$work/run.log" 2>&1 || { cat "$work/run.log"; echo "scripts/run failed"; exit 1; }
[ -f "$DEMO_DIR/DATIQV.DIR" ] || { echo "scripts/run made no demo installation"; exit 1; }

sed -i 's/MARKER-BEFORE/MARKER-AFTER/' "$copy/tests/copy_test.cpp"
bash "$copy/scripts/test" > "$work/test.log" 2>&1 || { cat "$work/test.log"; echo "scripts/test failed"; exit 1; }
# grep reads the logs itself: behind a pipe, a grep -q that stops at the first
# log's marker would end cat on the second with SIGPIPE, a failure pipefail keeps.
if ! grep -q MARKER-AFTER "$BUILD_DIR"/shuffled/test_copy.*.log; then
  echo "scripts/test did not run the changed test:"
  cat "$work/test.log"
  exit 1
fi
echo "the changed test was rebuilt and run"
