# qor_add_test(NAME SOURCES... LIBS libs...)
# One GoogleTest executable per module; tests find the build's binaries
# through QOR_BIN_DIR and the shared fixtures through QOR_FIXTURES_DIR.
function(qor_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QOR_BIN_DIR="${QOR_BIN_DIR}"
    QOR_FIXTURES_DIR="${QOR_FIXTURES_DIR}"
    QOR_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
