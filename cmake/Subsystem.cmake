# Helpers shared by every subsystem folder.
#
# Every library links the same Qt modules through crv_qt, so that the one
# precompiled header built by crv_pch is valid for all of them.

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Sql PrintSupport Network Pdf PdfWidgets Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)

add_library(crv_qt INTERFACE)
target_link_libraries(crv_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport Qt6::Network Qt6::Pdf Qt6::PdfWidgets
  PkgConfig::SQLITE3)
target_compile_options(crv_qt INTERFACE -Wall -Wextra -Wno-unused-parameter)

# One precompiled header for the whole tree.
add_library(crv_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_stub.cpp)
target_link_libraries(crv_pch PUBLIC crv_qt)
target_precompile_headers(crv_pch PRIVATE
  <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtSql/QtSql>
  <string> <vector> <memory> <functional> <optional> <map> <unordered_map>)

# crv_subsystem(<name> [DEPS <libs>...])
# Builds every .cpp below the calling folder into the static library crv_<name>.
function(crv_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A subsystem whose first code has not arrived yet.
    add_library(crv_${name} INTERFACE)
    target_include_directories(crv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(crv_${name} INTERFACE crv_qt ${ARG_DEPS})
    return()
  endif()
  add_library(crv_${name} STATIC ${sources})
  target_include_directories(crv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(crv_${name} PUBLIC crv_qt ${ARG_DEPS})
  target_precompile_headers(crv_${name} REUSE_FROM crv_pch)
endfunction()

# crv_test_suite(<subsystem> [DEPS <libs>...])
# Builds every .cpp below the calling tests folder into test_<subsystem>,
# with the shared offscreen QApplication main, and registers it with ctest.
function(crv_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h)$")
  # tests/<subsystem>/tools/ holds small helper programs that tests start
  # (a second workstation, a stand-in external program); they build apart.
  list(FILTER sources EXCLUDE REGEX "/tools/")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE crv_testsupport ${ARG_DEPS})
  target_precompile_headers(test_${name} REUSE_FROM crv_pch)
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# crv_benchmark(<name> <sources>... DEPS <libs>...)
function(crv_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  target_precompile_headers(bench_${name} REUSE_FROM crv_pch)
endfunction()
