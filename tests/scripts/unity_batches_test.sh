#!/usr/bin/env bash
# The unity batches (cmake/UnityBatches.cmake) on tiny planted programs,
# each of two or three files that would silently change each other's
# meaning if compiled in one unit: overloads of one name private to two
# files, a private overload of a routine a header declares, a macro, a
# using-directive, a macro that configures a header. Each program prints
# what its files compute; it must print what they compute alone, after the
# first build, after a file gains a name another file of its batch has, and
# after more files share a name than there are batches (that build stops
# and says so, the next one configures again).
set -euo pipefail
source_root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
p="$work/project"
mkdir -p "$p/cmake"
cp "$source_root/cmake/UnityBatches.cmake" "$p/cmake/"
cat > "$p/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(planted LANGUAGES CXX)
include(cmake/UnityBatches.cmake)
foreach(program overloads header macro directive configure)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${program}/*.cpp ${PROJECT_SOURCE_DIR}/${program}/*.h)
  crv_unity_sources(${program} sources PRELUDE <cstdio> SOURCES ${sources})
  add_executable(${program} ${sources})
endforeach()
CMAKE
plant() {  # plant <program> <file> (text on stdin)
  mkdir -p "$p/$1"
  cat > "$p/$1/$2"
}

# Two overloads private to their files: together, b's call takes a's.
plant overloads a.cpp <<'CPP'
namespace {
int Pick(double) { return 1; }
}  // namespace
int AValue() { return Pick(1.5); }
CPP
plant overloads b.cpp <<'CPP'
namespace {
int Pick(int) { return 2; }
}  // namespace
int BValue() { return Pick(2.5); }
CPP
plant overloads j.cpp <<'CPP'
namespace {
int Choose(int) { return 9; }
}  // namespace
int JValue() { return Choose(1); }
CPP
plant overloads main.cpp <<'CPP'
#include <cstdio>
int AValue(); int BValue(); int JValue();
int main() { std::printf("%d %d %d\n", AValue(), BValue(), JValue()); }
CPP
for n in 1 2; do
  plant overloads "q$n.cpp" <<CPP
int Q$n() { return $n; }
CPP
done

# m's own overload would become n's better match for the shared routine.
plant header shared.h <<'CPP'
#pragma once
int Scale(double);
CPP
plant header m.cpp <<'CPP'
#include "shared.h"
namespace {
int Scale(int) { return 8; }
}  // namespace
int MValue() { return Scale(2); }
CPP
plant header n.cpp <<'CPP'
#include "shared.h"
int Scale(double) { return 7; }
int NValue() { return Scale(2); }
int MValue();
int main() { return MValue() * 10 + NValue() == 87 ? 0 : 1; }
CPP

# A macro of c's own would reach d.
plant macro c.cpp <<'CPP'
#define PLANTED_LIMIT 3
int CValue() { return PLANTED_LIMIT; }
CPP
plant macro d.cpp <<'CPP'
int CValue();
int main() {
#ifdef PLANTED_LIMIT
  return 1;
#else
  return CValue() == 3 ? 0 : 1;
#endif
}
CPP

# e's using-directive would make planted::Twice(int) f's better match.
plant directive e.cpp <<'CPP'
namespace planted { int Twice(int) { return 20; } }
using namespace planted;
int EValue() { return Twice(1); }
CPP
plant directive f.cpp <<'CPP'
namespace planted { int Twice(int); }
int Twice(long) { return 6; }
int EValue();
int main() { return EValue() == 20 && Twice(1) == 6 ? 0 : 1; }
CPP

# g configures a header that f has already included.
plant configure config.h <<'CPP'
#pragma once
#ifdef PLANTED_WIDE
constexpr int kWidth = 80;
#else
constexpr int kWidth = 40;
#endif
CPP
plant configure f.cpp <<'CPP'
#include "config.h"
int FWidth() { return kWidth; }
CPP
plant configure g.cpp <<'CPP'
#define PLANTED_WIDE
#include "config.h"
int FWidth();
int main() { return kWidth == 80 && FWidth() == 40 ? 0 : 1; }
CPP

build() { cmake --build "$p/build" > "$work/build.log" 2>&1; }
check() {
  local seen
  seen="$("$p/build/overloads")"
  [ "$seen" = "1 2 9" ] || { echo "$1: overloads printed '$seen', the files alone compute '1 2 9'"; exit 1; }
  for program in header macro directive configure; do
    "$p/build/$program" || { echo "$1: the $program program computes otherwise than its files alone"; exit 1; }
  done
}
cmake -S "$p" -B "$p/build" -G Ninja -DCRV_UNITY_BATCH_SIZE=50 > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
build || { cat "$work/build.log"; exit 1; }
check "first build"

# j gains b's overload: it must leave b's batch and a's.
sed -i 's/Choose/Pick/g' "$p/overloads/j.cpp"
build || { cat "$work/build.log"; exit 1; }
check "after j took the name Pick"

# A name in more files than there are batches (two, and two spares): this
# build stops, the next one configures again with more batches.
for f in main q1 q2; do
  printf 'namespace {\n[[maybe_unused]] int Pick(char) { return 0; }\n}  // namespace\n' >> "$p/overloads/$f.cpp"
done
if build; then
  echo "six files sharing the name Pick found room in four batches"
  exit 1
fi
grep -q "build again" <(tr -s ' \n' ' ' < "$work/build.log") || { cat "$work/build.log"; echo "the build failed without saying why"; exit 1; }
build || { cat "$work/build.log"; echo "the build after configuring again failed"; exit 1; }
check "after configuring again"
echo "each program computes what its files compute alone"
