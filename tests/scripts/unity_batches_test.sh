#!/usr/bin/env bash
# The unity batches (cmake/UnityBatches.cmake) on a tiny planted project
# whose files would silently change each other's meaning if compiled in one
# unit: overloads of one name private to two files, a macro, a
# using-directive, a macro that configures a header. The program prints what
# each file computes; it must print what the files compute alone, after the
# first build, after a file gains a name another file of its batch has, and
# after more files share a name than there are batches (that build stops and
# says so, the next one configures again).
set -euo pipefail
source_root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
p="$work/project"
mkdir -p "$p/cmake" "$p/src"
cp "$source_root/cmake/UnityBatches.cmake" "$p/cmake/"
cat > "$p/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(planted LANGUAGES CXX)
include(cmake/UnityBatches.cmake)
file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
crv_unity_sources(planted sources PRELUDE <cstdio> SOURCES ${sources})
add_executable(planted ${sources})
target_include_directories(planted PRIVATE ${PROJECT_SOURCE_DIR}/src)
CMAKE
cat > "$p/src/values.h" <<'CPP'
#pragma once
int AValue(); int BValue(); int CValue(); int DValue(); int EValue(); int FValue();
int GValue(); int HValue(); int JValue();
namespace planted { inline int Twice(int) { return 20; } }
CPP
cat > "$p/src/config.h" <<'CPP'
#pragma once
#ifdef PLANTED_WIDE
constexpr int kWidth = 80;
#else
constexpr int kWidth = 40;
#endif
CPP
# Two overloads private to their files: together, b's call would take a's.
cat > "$p/src/a.cpp" <<'CPP'
#include "values.h"
namespace {
int Pick(double) { return 1; }
}  // namespace
int AValue() { return Pick(1.5); }
CPP
cat > "$p/src/b.cpp" <<'CPP'
#include "values.h"
namespace {
int Pick(int) { return 2; }
}  // namespace
int BValue() { return Pick(2.5); }
CPP
# A macro of c's own would reach d.
cat > "$p/src/c.cpp" <<'CPP'
#include "values.h"
#define PLANTED_LIMIT 3
int CValue() { return PLANTED_LIMIT; }
CPP
cat > "$p/src/d.cpp" <<'CPP'
#include "values.h"
int DValue() {
#ifdef PLANTED_LIMIT
  return 0;
#else
  return 4;
#endif
}
CPP
# e's using-directive would make planted::Twice(int) f's better match.
cat > "$p/src/e.cpp" <<'CPP'
#include "values.h"
using namespace planted;
int EValue() { return Twice(1); }
CPP
cat > "$p/src/f.cpp" <<'CPP'
#include "values.h"
int Twice(long) { return 6; }
int FValue() { return Twice(1); }
CPP
# g configures a header h has already included.
cat > "$p/src/g.cpp" <<'CPP'
#define PLANTED_WIDE
#include "config.h"
#include "values.h"
int GValue() { return kWidth; }
CPP
cat > "$p/src/h.cpp" <<'CPP'
#include "config.h"
#include "values.h"
int HValue() { return kWidth; }
CPP
cat > "$p/src/j.cpp" <<'CPP'
#include "values.h"
namespace {
int Choose(int) { return 9; }
}  // namespace
int JValue() { return Choose(1); }
CPP
cat > "$p/src/main.cpp" <<'CPP'
#include <cstdio>
#include "values.h"
int main() {
  std::printf("%d %d %d %d %d %d %d %d %d\n", AValue(), BValue(), CValue(), DValue(), EValue(), FValue(),
              GValue(), HValue(), JValue());
}
CPP
expected="1 2 3 4 20 6 80 40 9"

build() { cmake --build "$p/build" > "$work/build.log" 2>&1; }
check() {
  local seen
  seen="$("$p/build/planted")"
  [ "$seen" = "$expected" ] || { echo "$1: printed '$seen', the files alone compute '$expected'"; exit 1; }
}
cmake -S "$p" -B "$p/build" -G Ninja -DCRV_UNITY_BATCH_SIZE=50 > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
build || { cat "$work/build.log"; exit 1; }
batches=$(ls "$p/build/planted_unity"/batch_*.cpp | wc -l)
[ "$batches" -lt 10 ] || { echo "every file compiled alone ($batches batches)"; exit 1; }
check "first build"

# j gains b's overload: it must leave b's batch and a's.
sed -i 's/Choose/Pick/g' "$p/src/j.cpp"
build || { cat "$work/build.log"; exit 1; }
check "after j took the name Pick"

# A name in more files than there are batches: this build stops, the next
# one configures again with more batches.
for f in c d e f g h; do
  sed -i '0,/#include "values.h"/s//#include "values.h"\nnamespace { [[maybe_unused]] int Pick(char) { return 0; } }  \/\/ namespace/' "$p/src/$f.cpp"
done
if build; then
  echo "the files sharing the name Pick found room in fewer batches than files"
  exit 1
fi
grep -q "build again" "$work/build.log" || { cat "$work/build.log"; echo "the build failed without saying why"; exit 1; }
build || { cat "$work/build.log"; echo "the build after configuring again failed"; exit 1; }
check "after configuring again"
echo "each file computes what it computes alone"
