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
  # Test names carry their executable's name, so `ctest -R platform_` picks a
  # module and equal suite names in two modules stay apart. The tests of one
  # executable run one after another, as GoogleTest itself runs them (they
  # may share fixed paths and the environment); executables run in parallel.
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 RESOURCE_LOCK ${name})
endfunction()

# qor_layer_include_root(NAME FOLDER OUT)
# An include root that holds only the calling folder, under the name FOLDER
# (a link in the build tree). A layer publishes this root instead of the
# parent of all layers, so "frame/x.h" resolves for the frame and the layers
# that link it, while an include of a layer it does not link ("engine/x.h"
# from the frame) finds no such folder and fails to compile.
function(qor_layer_include_root name folder out)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  set(link ${root}/${folder})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
  endif()
  if(NOT current STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    file(REMOVE ${link})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# qor_module_library(NAME TYPE [LAYER folder] [LIBS libs...] [INCLUDES dirs...])
# A library made of every .cpp of the calling folder (globbed, so a new file
# needs no edit here). TYPE INTERFACE is a module of headers alone; any other
# type without a source is an error of the configure step. With LAYER, the library
# publishes the calling folder as "folder/..." and nothing beside it (see
# qor_layer_include_root); LIBS are the layers below, linked publicly.
function(qor_module_library name type)
  cmake_parse_arguments(M "" "LAYER" "LIBS;INCLUDES" ${ARGN})
  set(includes ${M_INCLUDES})
  if(M_LAYER)
    qor_layer_include_root(${name} ${M_LAYER} root)
    list(APPEND includes ${root})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs AND NOT type STREQUAL "INTERFACE")
    message(FATAL_ERROR "${name}: no source in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(srcs AND NOT type STREQUAL "INTERFACE")
    add_library(${name} ${type} ${srcs})
    target_link_libraries(${name} PUBLIC ${M_LIBS})
    target_include_directories(${name} PUBLIC ${includes})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${M_LIBS})
    target_include_directories(${name} INTERFACE ${includes})
  endif()
endfunction()

# qor_test_folder(LIBS libs...)
# Every *_test.cpp of the calling folder becomes its own test executable,
# named after the folder and the file, so suites build independently.
function(qor_test_folder prefix)
  cmake_parse_arguments(F "" "" "LIBS;EXTRA" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    qor_add_test(${prefix}_${base} SOURCES ${t} ${F_EXTRA} LIBS ${F_LIBS})
    target_include_directories(${prefix}_${base} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  endforeach()
endfunction()

# qor_somelibs_targets(DIR OUT)
# The libraries of DIR and the folders below it that land in somelibs: the
# ones the unpacker loads at run time.
function(qor_somelibs_targets dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(libdir ${t} LIBRARY_OUTPUT_DIRECTORY)
    if(libdir STREQUAL QOR_SOMELIBS_DIR)
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qor_somelibs_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# qor_add_module_folders(FOLDER...)
# Adds each module folder; a folder that is missing or has no CMakeLists.txt
# is an error of the configure step, never skipped.
macro(qor_add_module_folders)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "module folder ${CMAKE_CURRENT_SOURCE_DIR}/${dir} has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endmacro()
