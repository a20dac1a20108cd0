# Each GoogleTest case is a CTest test of its own. Under the sanitizers a
# process costs far more than most tests do: registering the instrumented
# globals (UBSan's records of every checked site are instrumented globals
# too), loading the shared libraries and LeakSanitizer's scan at exit come to
# half a second and more before a test's own work. With VORN_TEST_BATCHES the
# quick tests of a program run in batches of one process each (a test of its
# own, "<program>.batchN"), and every case is still a test of its own that
# reports the batch's result for it: passed only when the whole batch process
# ended cleanly (no failure, no sanitizer report, no leak at exit); otherwise,
# or when its batch did not run (ctest -R), the case runs alone in a process
# of its own exactly as without batches. Slow tests always run alone.
# Before its batches, each program runs whole in one process (a test of its
# own, "<program>.whole", every case but the slow ones), which fails on a
# leak or any other unclean end: a case may leave something behind that only
# a later case's process reports. When it ends cleanly it passes every case
# it ran, and the batches run nothing.
#
# The list of cases is read from the program when ctest starts, as
# gtest_discover_tests(DISCOVERY_MODE PRE_TEST) does, so new tests join
# without a new configure.

option(VORN_TEST_BATCHES "Run each test program's quick tests in batches of one process (each still a test of its own)" OFF)

# vorn_discover_tests(TARGET [PROPERTIES name value ...])
function(vorn_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  if(NOT VORN_TEST_BATCHES)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${arg_PROPERTIES})
    return()
  endif()
  # Properties as one bracket argument each: a value may hold spaces.
  set(props "")
  foreach(p IN LISTS arg_PROPERTIES)
    string(APPEND props " [==[${p}]==]")
  endforeach()
  # The interpreter itself rather than a version manager's wrapper script,
  # which costs as much again as the interpreter's start.
  if(NOT VORN_BATCH_PYTHON)
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
      OUTPUT_VARIABLE python OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT python)
      set(python ${Python3_EXECUTABLE})
    endif()
    set(VORN_BATCH_PYTHON ${python} CACHE INTERNAL "")
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(vorn_batch_target ${target})
set(vorn_batch_exe [==[$<TARGET_FILE:${target}>]==])
set(vorn_batch_workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(vorn_batch_props${props})
set(vorn_batch_tests_file [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_batches_tests.cmake]==])
set(vorn_batch_results [==[${CMAKE_BINARY_DIR}/test-batches]==])
set(vorn_batch_costs [==[${CMAKE_SOURCE_DIR}/tests/ctest_costs.txt]==])
set(vorn_batch_python [==[${VORN_BATCH_PYTHON}]==])
set(vorn_batch_runner [==[${CMAKE_SOURCE_DIR}/cmake/run_test_batch.py]==])
set(vorn_batch_case [==[${CMAKE_SOURCE_DIR}/cmake/batched_test.sh]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/TestBatchesAdd.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
