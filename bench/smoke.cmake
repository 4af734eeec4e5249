# One short run of a benchmark program, for the test command: the program
# must exit with 0, print at least one line of figures (FIGURES, a regular
# expression) and nothing that says its work failed (REJECT). The speed is
# not checked: figures come from the full runs.
#   cmake -DPROGRAM=<path> -DARGS=<comma-separated> -DFIGURES=<regex>
#         -DREJECT=<regex> -P smoke.cmake
string(REPLACE "," ";" args "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
# Colour codes out (a program with its own reporter colours always).
string(ASCII 27 esc)
string(REGEX REPLACE "${esc}\\[[0-9;]*m" "" out "${out}")
message("${out}")
if(err)
  message("${err}")
endif()
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
if(NOT out MATCHES "${FIGURES}")
  message(FATAL_ERROR "${PROGRAM} printed no figures (nothing matched ${FIGURES})")
endif()
# A benchmark whose work failed may say so and still exit with 0.
if(REJECT AND (out MATCHES "${REJECT}" OR err MATCHES "${REJECT}"))
  message(FATAL_ERROR "${PROGRAM} reported a failure (${CMAKE_MATCH_0})")
endif()
