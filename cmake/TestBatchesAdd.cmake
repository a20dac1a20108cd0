# Run by ctest when it starts (see TestBatches.cmake): lists one program's
# cases, when the program or these rules changed since the last listing, and
# adds them, the slow ones alone and the others in batches, and before the
# batches the program's whole run ("<program>.whole"): every case but those
# that run alone in one process, as a person runs the program, so that what
# one case leaves behind for a later one (a leak found only at the exit of a
# whole run) is seen. The whole run fails on anything but a clean end; when
# it ended cleanly its marks pass every case and the batches have nothing to
# run, otherwise each batch runs its cases as below.

# A case whose recorded cost (tests/ctest_costs.txt, a whole run's seconds
# per case) reaches this runs alone: its process costs little beside it.
set(vorn_batch_alone_seconds 4)
# A batch closes at this many seconds of its cases' own work or this many
# cases, so that batches spread over the cores and a batch that fails, whose
# cases then run alone, costs no more than that. A case's own work is its
# recorded cost less what its process alone cost.
set(vorn_batch_max_seconds 15)
set(vorn_batch_max_cases 50)
set(vorn_batch_process_ms 700)
set(vorn_batch_least_ms 50)
# A case the record leaves out took less than half a second.
set(vorn_batch_unlisted_seconds 0.4)

if(NOT EXISTS "${vorn_batch_exe}")
  add_test(${vorn_batch_target}_NOT_BUILT ${vorn_batch_target}_NOT_BUILT)
  return()
endif()

function(vorn_batch_write_tests)
  execute_process(COMMAND "${vorn_batch_exe}" --gtest_list_tests
    WORKING_DIRECTORY "${vorn_batch_workdir}" TIMEOUT 120
    OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${vorn_batch_exe} failed (${result}):\n${listing}${errors}")
  endif()
  # A parameterised case's comment ("# GetParam() = ...") may hold any text:
  # it goes first, and the names left hold no list or bracket characters.
  string(REGEX REPLACE "  +#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  if(EXISTS "${vorn_batch_costs}")
    file(STRINGS "${vorn_batch_costs}" records REGEX "^[^ ]+ [0-9]+ [0-9.]+$")
    foreach(record IN LISTS records)
      string(REPLACE " " ";" fields "${record}")
      list(GET fields 0 name)
      list(GET fields 2 seconds)
      set("cost_${name}" ${seconds})
    endforeach()
  endif()

  set(script "")
  set(suite "")
  set(batch 0)
  set(batch_cases "")
  set(batch_ms 0)
  set(whole_name "${vorn_batch_target}.whole")
  set(whole_dir "${vorn_batch_results}/${whole_name}")
  # Every case's own work, and the cases the whole run leaves out.
  set(whole_ms ${vorn_batch_process_ms})
  set(alone_cases "")
  math(EXPR max_ms "${vorn_batch_max_seconds} * 1000")
  set(q "[==[")
  set(p "]==]")
  # Properties every case and batch carries.
  set(props "")
  foreach(prop IN LISTS vorn_batch_props)
    string(APPEND props " ${q}${prop}${p}")
  endforeach()
  set(common "WORKING_DIRECTORY ${q}${vorn_batch_workdir}${p}${props}")
  set(skip "SKIP_REGULAR_EXPRESSION ${q}\\[  SKIPPED \\]${p}")
  set(alone_args "--gtest_also_run_disabled_tests")

  # Appends the batch in the making, if it has cases, to the script.
  macro(vorn_batch_close)
    if(batch_cases)
      math(EXPR batch "${batch} + 1")
      set(batch_name "${vorn_batch_target}.batch${batch}")
      set(batch_dir "${vorn_batch_results}/${batch_name}")
      string(REPLACE ";" " " names "${batch_cases}")
      math(EXPR batch_cost "${batch_ms} / 1000 + 1")
      string(APPEND script "add_test(${batch_name} ${q}${vorn_batch_python}${p} ${q}${vorn_batch_runner}${p} "
        "--after ${q}${whole_dir}${p} ${q}${batch_dir}${p} ${q}${vorn_batch_exe}${p} ${names})\n"
        "set_tests_properties(${batch_name} PROPERTIES COST ${batch_cost} DEPENDS ${whole_name} ${common})\n")
      foreach(name IN LISTS batch_cases)
        string(REPLACE "/" "%" mark "${name}")
        string(APPEND script "add_test(${q}${name}${p} /bin/sh ${q}${vorn_batch_case}${p} ${q}${whole_dir}/passed/${mark}${p} "
          "${q}${batch_dir}/passed/${mark}${p} ${q}${vorn_batch_exe}${p} ${q}--gtest_filter=${name}${p} ${alone_args})\n"
          "set_tests_properties(${q}${name}${p} PROPERTIES DEPENDS ${batch_name} ${skip} ${common})\n")
      endforeach()
      set(batch_cases "")
      set(batch_ms 0)
    endif()
  endmacro()

  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)$")
      set(name "${suite}.${CMAKE_MATCH_1}")
      if(DEFINED "cost_${name}")
        set(cost "${cost_${name}}")
      else()
        set(cost ${vorn_batch_unlisted_seconds})
      endif()
      if(name MATCHES "(^|\\.|/)DISABLED_")
        string(APPEND script "add_test(${q}${name}${p} ${q}${vorn_batch_exe}${p} ${q}--gtest_filter=${name}${p} ${alone_args})\n"
          "set_tests_properties(${q}${name}${p} PROPERTIES DISABLED TRUE ${skip} ${common})\n")
      elseif(cost GREATER_EQUAL vorn_batch_alone_seconds)
        list(APPEND alone_cases "${name}")
        string(APPEND script "add_test(${q}${name}${p} ${q}${vorn_batch_exe}${p} ${q}--gtest_filter=${name}${p} ${alone_args})\n"
          "set_tests_properties(${q}${name}${p} PROPERTIES ${skip} ${common})\n")
      else()
        list(APPEND batch_cases "${name}")
        # CMake's arithmetic is integral: costs are summed in milliseconds.
        string(REGEX MATCH "^([0-9]*)\\.?([0-9]*)" cost_parts "${cost}")
        set(whole "${CMAKE_MATCH_1}")
        if(whole STREQUAL "")
          set(whole 0)
        endif()
        string(SUBSTRING "${CMAKE_MATCH_2}000" 0 3 fraction)
        math(EXPR case_ms "${whole} * 1000 + 1${fraction} - 1000 - ${vorn_batch_process_ms}")
        if(case_ms LESS vorn_batch_least_ms)
          set(case_ms ${vorn_batch_least_ms})
        endif()
        math(EXPR batch_ms "${batch_ms} + ${case_ms}")
        math(EXPR whole_ms "${whole_ms} + ${case_ms}")
        list(LENGTH batch_cases count)
        if(batch_ms GREATER_EQUAL max_ms OR count GREATER_EQUAL vorn_batch_max_cases)
          vorn_batch_close()
        endif()
      endif()
    elseif(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  vorn_batch_close()
  # The whole run leaves out the cases that run alone, by name: the list of
  # the others would outgrow what one argument may hold.
  if(batch GREATER 0)
    string(REPLACE ";" " " alone_names "${alone_cases}")
    math(EXPR whole_cost "${whole_ms} / 1000 + 1")
    string(APPEND script "add_test(${whole_name} ${q}${vorn_batch_python}${p} ${q}${vorn_batch_runner}${p} --whole "
      "${q}${whole_dir}${p} ${q}${vorn_batch_exe}${p} ${alone_names})\n"
      "set_tests_properties(${whole_name} PROPERTIES COST ${whole_cost} ${common})\n")
  endif()
  # The batches' and the whole run's results of an earlier listing (their
  # times are read by scripts/ctest-costs.sh).
  file(GLOB stale LIST_DIRECTORIES true "${vorn_batch_results}/${vorn_batch_target}.*")
  if(stale)
    file(REMOVE_RECURSE ${stale})
  endif()
  file(WRITE "${vorn_batch_tests_file}" "${script}")
endfunction()

if(NOT EXISTS "${vorn_batch_tests_file}"
    OR NOT "${vorn_batch_tests_file}" IS_NEWER_THAN "${vorn_batch_exe}"
    OR NOT "${vorn_batch_tests_file}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}"
    OR NOT "${vorn_batch_tests_file}" IS_NEWER_THAN "${CMAKE_PARENT_LIST_FILE}"
    OR NOT "${vorn_batch_tests_file}" IS_NEWER_THAN "${vorn_batch_costs}")
  vorn_batch_write_tests()
endif()
include("${vorn_batch_tests_file}")
