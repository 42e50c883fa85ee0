# The support libraries of the tests that need no test framework: included
# by tests/support, and by the benchmarks when the tests are not built.
set(crv_support_dir ${PROJECT_SOURCE_DIR}/tests/support)

# The installation template the fixtures copy (installation_fixture.h).
add_library(crv_test_installation STATIC
  ${crv_support_dir}/installation_fixture.cpp ${crv_support_dir}/installation_fixture.h
  ${crv_support_dir}/schema_tables.cpp ${crv_support_dir}/schema_tables.h
  ${crv_support_dir}/source_tree.cpp ${crv_support_dir}/source_tree.h)
# Only the source that knows where the tree is names it.
set_source_files_properties(${crv_support_dir}/source_tree.cpp PROPERTIES
  COMPILE_DEFINITIONS CRV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_include_directories(crv_test_installation PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(crv_test_installation PUBLIC crv_qt_core crv_data)
target_precompile_headers(crv_test_installation REUSE_FROM crv_pch_core)

# The random balanced books, for the suites of either main (the prints read
# them too).
add_library(crv_testsupport_books STATIC
  ${crv_support_dir}/balanced_books.cpp ${crv_support_dir}/balanced_books.h
  ${crv_support_dir}/vat_book.cpp ${crv_support_dir}/vat_book.h)
target_include_directories(crv_testsupport_books PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(crv_testsupport_books PUBLIC crv_qt_core crv_books)
target_precompile_headers(crv_testsupport_books REUSE_FROM crv_pch_core)
