# The ARJ test archives for the tests of the ARJ library: the shared set when it
# is there, otherwise the same set made in the build tree by
# fixture_set/make.sh (needs arj, python3 and cc).
#   qor_use_arj_fixtures(target...)

set(QOR_ARJ_FIXTURES_SOURCE ${CMAKE_CURRENT_LIST_DIR}/fixture_set)
if(EXISTS ${QOR_FIXTURES_DIR}/arj/MANIFEST.tsv)
  set(QOR_ARJ_FIXTURES_DIR ${QOR_FIXTURES_DIR}/arj)
else()
  set(QOR_ARJ_FIXTURES_DIR ${CMAKE_BINARY_DIR}/arj-fixtures)
  find_program(QOR_ARJ_PROGRAM arj)
  if(QOR_ARJ_PROGRAM AND NOT TARGET arj_fixtures)
    file(GLOB _arj_fixture_tools CONFIGURE_DEPENDS ${QOR_ARJ_FIXTURES_SOURCE}/tools/*)
    add_custom_command(
      OUTPUT ${QOR_ARJ_FIXTURES_DIR}/MANIFEST.tsv
      COMMAND bash ${QOR_ARJ_FIXTURES_SOURCE}/make.sh ${QOR_ARJ_FIXTURES_DIR} > ${CMAKE_BINARY_DIR}/arj-fixtures.log
      DEPENDS ${QOR_ARJ_FIXTURES_SOURCE}/make.sh ${_arj_fixture_tools}
      COMMENT "Making the ARJ test archives in ${QOR_ARJ_FIXTURES_DIR}"
      VERBATIM)
    add_custom_target(arj_fixtures DEPENDS ${QOR_ARJ_FIXTURES_DIR}/MANIFEST.tsv)
  elseif(NOT QOR_ARJ_PROGRAM)
    message(STATUS "arj not found: the ARJ tests that need its archives skip (and fail under CI)")
  endif()
endif()

function(qor_use_arj_fixtures)
  foreach(t ${ARGN})
    if(TARGET ${t})
      get_target_property(type ${t} TYPE)
      if(NOT type STREQUAL "EXECUTABLE")
        continue()
      endif()
      target_compile_definitions(${t} PRIVATE QOR_ARJ_FIXTURES_DIR="${QOR_ARJ_FIXTURES_DIR}")
      if(TARGET arj_fixtures)
        add_dependencies(${t} arj_fixtures)
      endif()
    endif()
  endforeach()
endfunction()
