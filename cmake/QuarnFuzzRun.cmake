# Runs one libFuzzer target for the test command and checks how far it got:
#   cmake -DFUZZER=<binary> -DSECONDS=<n> -DCORPUS=<dir> [-DSEEDS=<dir>]
#         [-DMIN_RUNS=<n>] -P QuarnFuzzRun.cmake
# The fuzzer runs for SECONDS. When it ran fewer than MIN_RUNS inputs (a busy
# machine), it goes on from its corpus until it has, for at most five times
# SECONDS more. The fuzzer's output goes to the test log, with one line per
# round giving the number of inputs it ran. The test fails when the fuzzer
# fails (a crash, a leak, a time-out) or did not reach MIN_RUNS: a fuzzer that
# crawls explores nothing and must not pass unnoticed.
cmake_minimum_required(VERSION 3.21)

foreach(var FUZZER SECONDS CORPUS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "QuarnFuzzRun: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED MIN_RUNS OR MIN_RUNS STREQUAL "")
  set(MIN_RUNS 0)
endif()

set(dirs ${CORPUS})
if(DEFINED SEEDS AND IS_DIRECTORY "${SEEDS}")
  # Read only: new inputs are written to the first folder only.
  list(APPEND dirs ${SEEDS})
endif()

# One round of at most `seconds` and, when `limit` is above 0, `limit` inputs;
# adds the inputs it ran to `total`.
function(fuzz_round seconds limit)
  set(args -max_total_time=${seconds} -rss_limit_mb=2048 -print_final_stats=1)
  if(limit GREATER 0)
    list(APPEND args -runs=${limit})
  endif()
  execute_process(
    COMMAND ${FUZZER} ${args} ${dirs}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  message("${out}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer failed: ${result}")
  endif()
  if(out MATCHES "stat::number_of_executed_units: *([0-9]+)")
    set(runs ${CMAKE_MATCH_1})
  elseif(out MATCHES "Done ([0-9]+) runs")
    set(runs ${CMAKE_MATCH_1})
  else()
    message(FATAL_ERROR "the fuzzer did not report how many inputs it ran")
  endif()
  math(EXPR sum "${total} + ${runs}")
  set(total ${sum} PARENT_SCOPE)
  message("fuzz run count: ${runs} inputs in this round of at most ${seconds} s; ${sum} in all")
endfunction()

set(total 0)
string(TIMESTAMP start "%s" UTC)
fuzz_round(${SECONDS} 0)
math(EXPR cap "${SECONDS} * 6")
while(total LESS MIN_RUNS)
  string(TIMESTAMP now "%s" UTC)
  math(EXPR left "${start} + ${cap} - ${now}")
  if(left LESS 1)
    break()
  endif()
  math(EXPR missing "${MIN_RUNS} - ${total}")
  fuzz_round(${left} ${missing})
endwhile()

message("fuzz run count: ${total} inputs in all (minimum ${MIN_RUNS})")
if(total LESS MIN_RUNS)
  message(FATAL_ERROR "the fuzzer ran ${total} inputs in ${cap} s, fewer than the minimum of ${MIN_RUNS}")
endif()
