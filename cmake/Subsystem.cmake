# Helpers shared by every subsystem folder.
#
# Two floors of Qt: crv_qt_core (Core, Sql) for platform, common, data, books
# and every engine, so an engine that includes a widget header does not
# compile; crv_qt_gui (adds Gui, Widgets, printing, PDF, Network) for the
# framework, the windows libraries, the shell and the program. Each floor has
# its own precompiled header, naming the headers the tree actually uses.

include(${CMAKE_CURRENT_LIST_DIR}/UnityBatches.cmake)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Sql PrintSupport Network Pdf PdfWidgets Test)
# The tests find no data with QFINDTESTDATA, and the folders Qt's test
# library names for it differ from clone to clone of the tree: without them
# a test compiles the same in every clone, and ccache finds it in any.
get_target_property(crv_qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER crv_qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_")
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS ${crv_qt_test_definitions})
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)

add_library(crv_qt_core INTERFACE)
target_link_libraries(crv_qt_core INTERFACE Qt6::Core Qt6::Sql PkgConfig::SQLITE3)
target_compile_options(crv_qt_core INTERFACE -Wall -Wextra -Wno-unused-parameter)

add_library(crv_qt_gui INTERFACE)
target_link_libraries(crv_qt_gui INTERFACE
  crv_qt_core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network Qt6::Pdf Qt6::PdfWidgets)

set(CRV_PCH_CORE_HEADERS
  <QString> <QStringList> <QList> <QVariant> <QVariantList> <QHash> <QMap> <QSet>
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QObject> <QLocale>
  <QSqlDatabase> <QSqlError>
  <string> <vector> <memory> <functional> <optional> <map> <algorithm> <cmath>)
set(CRV_PCH_GUI_HEADERS ${CRV_PCH_CORE_HEADERS}
  <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QVBoxLayout> <QHBoxLayout>
  <QGridLayout> <QKeyEvent> <QMenu> <QAction> <QPainter> <QTableView> <QHeaderView>
  <QApplication> <QTimer>)

add_library(crv_pch_core STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_stub.cpp)
target_link_libraries(crv_pch_core PUBLIC crv_qt_core)
target_precompile_headers(crv_pch_core PRIVATE ${CRV_PCH_CORE_HEADERS})

add_library(crv_pch_gui STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_stub.cpp)
target_link_libraries(crv_pch_gui PUBLIC crv_qt_gui)
target_precompile_headers(crv_pch_gui PRIVATE ${CRV_PCH_GUI_HEADERS})

# crv_autogen_follows_sources(<target> <sources>...)
# The moc step of a target runs again when its list of sources changes (a
# header with Q_OBJECT arriving in a merge), not only when a file it already
# knows changes. The moc step depends on the list files its folder read, so
# the list of sources is written as one of them (comments, rewritten only
# when it differs) and read here.
function(crv_autogen_follows_sources target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.cmake)
  list(TRANSFORM ARGN PREPEND "# " OUTPUT_VARIABLE lines)
  string(REPLACE ";" "\n" listed "${lines}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${listed}\n" @ONLY)
  include(${list_file})
endfunction()

# crv_library(<target> <dir> CORE|GUI [DEPS <libs>...])
# Builds every .cpp below <dir> into the static library <target>.
function(crv_library target dir floor)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(TOLOWER ${floor} floor)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A library whose first code has not arrived yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE crv_qt_${floor} ${ARG_DEPS})
    return()
  endif()
  crv_autogen_follows_sources(${target} ${sources})
  string(TOUPPER ${floor} floor_name)
  crv_unity_sources(${target} sources PRELUDE ${CRV_PCH_${floor_name}_HEADERS} SOURCES ${sources})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC crv_qt_${floor} ${ARG_DEPS})
  target_precompile_headers(${target} REUSE_FROM crv_pch_${floor})
endfunction()

# crv_subsystem(<name> [GUI] [DEPS <libs>...]): the library crv_<name> from
# the calling folder; core floor unless GUI is given.
function(crv_subsystem name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  set(floor CORE)
  if(ARG_GUI)
    set(floor GUI)
  endif()
  crv_library(crv_${name} ${CMAKE_CURRENT_SOURCE_DIR} ${floor} DEPS ${ARG_DEPS})
endfunction()

# crv_area(<area> ENGINE_DEPS <libs>... WINDOWS_DEPS <libs>...)
# One business area: src/<area>/engine is crv_<area> (core floor, on books),
# src/<area>/windows is crv_<area>_windows (on the engine and the framework).
function(crv_area area)
  cmake_parse_arguments(ARG "" "" "ENGINE_DEPS;WINDOWS_DEPS" ${ARGN})
  crv_library(crv_${area} ${CMAKE_CURRENT_SOURCE_DIR}/engine CORE
              DEPS crv_books ${ARG_ENGINE_DEPS})
  crv_library(crv_${area}_windows ${CMAKE_CURRENT_SOURCE_DIR}/windows GUI
              DEPS crv_${area} crv_framework ${ARG_WINDOWS_DEPS})
endfunction()

# crv_test_suite(<name> [CORE] [DEPS <libs>...])
# Builds every .cpp below the calling tests folder into test_<name> and
# registers it with ctest. CORE suites (the engines and the layers below the
# framework) run on a QCoreApplication main, so a widget created at run time
# fails at once; the others get an offscreen QApplication.
function(crv_test_suite name)
  cmake_parse_arguments(ARG "CORE" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h)$")
  # tests/<subsystem>/tools/ holds small helper programs that tests start
  # (a second workstation, a stand-in external program); they build apart.
  list(FILTER sources EXCLUDE REGEX "/tools/")
  if(NOT sources)
    return()
  endif()
  crv_autogen_follows_sources(test_${name} ${sources})
  set(floor GUI)
  if(ARG_CORE)
    set(floor CORE)
  endif()
  crv_unity_sources(test_${name} sources PRELUDE ${CRV_PCH_${floor}_HEADERS} SOURCES ${sources})
  add_executable(test_${name} ${sources})
  if(ARG_CORE)
    target_link_libraries(test_${name} PRIVATE crv_testsupport_core ${ARG_DEPS})
  else()
    target_link_libraries(test_${name} PRIVATE crv_testsupport_gui ${ARG_DEPS})
  endif()
  # A suite's own code drives the libraries, which keep their optimisation:
  # unoptimised, it compiles in about two thirds of the time, and the suites
  # spend their time in the libraries and the database. (No precompiled
  # header: it was made optimised, and the compiler would refuse it.)
  target_compile_options(test_${name} PRIVATE -O0)
  # Every test copies the installation template ctest makes first.
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300
               ENVIRONMENT_MODIFICATION "CRV_TEST_TEMPLATE=set:${CRV_TEST_TEMPLATE_DIR}"
               FIXTURES_REQUIRED installation_template)
endfunction()

# crv_benchmark(<name> <sources>... DEPS <libs>...)
function(crv_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark crv_qt_gui ${ARG_DEPS})
  target_precompile_headers(bench_${name} REUSE_FROM crv_pch_gui)
endfunction()

# The moc's sources of a target (<target>_autogen/mocs_compilation.cpp) are
# compiled without the precompiled header: most targets have no class for
# the moc, and loading the header costs more than compiling an empty file.
function(_crv_mocs_without_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(type ${target} TYPE)
    if(automoc AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _crv_mocs_without_pch(${subdir})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _crv_mocs_without_pch ${CMAKE_SOURCE_DIR})
