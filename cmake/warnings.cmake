# SPDX-License-Identifier: MIT
# qv_warnings(target): the project's warning set, fatal when QV_WERROR is on.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Wnull-dereference)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qv_test(name SOURCES... LIBS ... [TIMEOUT seconds]): one GoogleTest binary
# registered with ctest, every case with a timeout of its own, so that a hang
# (a lost quit message, a loop that never ends) fails that case instead of
# stalling the run. Unit cases get a few seconds; a suite that needs longer
# says so. The sanitizer build runs several times slower and gets more, and
# a cross build's tests under an emulator more still.
# Tests registered by hand scale their timeouts by QV_TEST_TIMEOUT_FACTOR too.
set(QV_UNIT_TEST_TIMEOUT 5)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(QV_EMULATED_TIMEOUT_FACTOR 8)
else()
  set(QV_EMULATED_TIMEOUT_FACTOR 1)
endif()
if(QV_SANITIZE)
  math(EXPR QV_TEST_TIMEOUT_FACTOR "4 * ${QV_EMULATED_TIMEOUT_FACTOR}")
else()
  set(QV_TEST_TIMEOUT_FACTOR ${QV_EMULATED_TIMEOUT_FACTOR})
endif()
function(qv_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${QV_UNIT_TEST_TIMEOUT})
  endif()
  math(EXPR timeout "${ARG_TIMEOUT} * ${QV_TEST_TIMEOUT_FACTOR}")
  add_executable(${name} ${ARG_SOURCES})
  qv_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit TIMEOUT ${timeout})
endfunction()

# qv_library(name DIR dir... [PUBLIC_INCLUDE dir...] [DEPS target...]): a static
# library of every .cpp directly in the dirs (an interface library while they
# have none yet).
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "DIR;PUBLIC_INCLUDE;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIR})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    qv_warnings(${name})
    target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Adds every direct subdirectory of the current one that has a CMakeLists.txt.
macro(qv_add_subdirectories)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
