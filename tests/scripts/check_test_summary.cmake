# scripts/test's summary of a CTest run, against the one it must give for a run of every kind of outcome.
#
# summary/ holds what ctest printed for eight tests of two programs and a
# script (passed, failed, skipped, timed out, crashed, one named with its
# parameter) and the LastTest.log beside it; expected.txt is the summary:
# a line for each program, sorted, then each failure in full.
cmake_minimum_required(VERSION 3.25)
set(here ${CMAKE_CURRENT_LIST_DIR}/summary)
find_program(AWK awk REQUIRED)
execute_process(COMMAND ${AWK} -v build=/build/test -f ${HC_SOURCE_DIR}/scripts/test_summary.awk
                        ${here}/ctest-output.txt ${here}/LastTest.log
                OUTPUT_VARIABLE summary ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "test_summary.awk failed (${status}): ${errors}")
endif()
file(READ ${here}/expected.txt expected)
if(NOT summary STREQUAL expected)
  message(FATAL_ERROR "the summary differs from summary/expected.txt; it is:\n${summary}")
endif()
