cmake_minimum_required(VERSION 3.25)
# The benchmarks measure what an office gets, and the program never gathers
# the planner's statistics: no benchmark source runs ANALYZE in any
# spelling. Run by ctest: cmake -DBENCH_ROOT=<benchmarks> -P check_no_analyze.cmake
if(NOT BENCH_ROOT)
  message(FATAL_ERROR "check_no_analyze: BENCH_ROOT is required")
endif()
file(GLOB_RECURSE sources "${BENCH_ROOT}/*.cpp" "${BENCH_ROOT}/*.h")
if(NOT sources)
  message(FATAL_ERROR "check_no_analyze: no sources under ${BENCH_ROOT}")
endif()
set(found "")
foreach(source IN LISTS sources)
  # Inside a string literal: a comment may name the statement.
  file(STRINGS "${source}" lines REGEX "\"[^\"]*[Aa][Nn][Aa][Ll][Yy][Zz][Ee]")
  if(lines)
    list(APPEND found "${source}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "benchmarks running ANALYZE:\n  ${text}")
endif()
