# Makes the seed inputs of a fuzz target from its source files:
#   cmake -DINPUTS=<file>|<file>... -DSTEMS=<stem>|<stem>... [-DPREFIX=<text>]
#         [-DSPLIT=<word>] -P QuarnFuzzSeed.cmake
# For each source file, with the stem at the same place in STEMS, writes
# <stem>_0, <stem>_1, ...: the whole file, or with SPLIT one piece per line
# that begins with that word (the text before the first such line is a piece
# of its own), each behind PREFIX. A large file cut into pieces keeps every
# seed, and so every mutation of it, small and quick to run. With a prefix or
# a split the pieces go through CMake strings, so they must be text (a NUL
# would end them).
cmake_minimum_required(VERSION 3.21)

foreach(var INPUTS STEMS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "QuarnFuzzSeed: ${var} is not set")
  endif()
endforeach()

function(make_seeds input stem)
  file(GLOB stale "${stem}_*")
  if(stale)
    file(REMOVE ${stale})
  endif()

  if("${PREFIX}" STREQUAL "" AND "${SPLIT}" STREQUAL "")
    file(COPY_FILE "${input}" "${stem}_0")
    return()
  endif()

  file(READ "${input}" text)
  string(LENGTH "${text}" total)
  # Where each piece starts: 0, then every line that begins with the word.
  set(starts 0)
  if(NOT "${SPLIT}" STREQUAL "")
    set(marker "\n${SPLIT}")
    set(offset 0)
    set(rest "${text}")
    while(TRUE)
      string(FIND "${rest}" "${marker}" at)
      if(at LESS 0)
        break()
      endif()
      math(EXPR step "${at} + 1")
      math(EXPR offset "${offset} + ${step}")
      list(APPEND starts ${offset})
      string(SUBSTRING "${rest}" ${step} -1 rest)
    endwhile()
  endif()
  list(APPEND starts ${total})

  list(LENGTH starts count)
  math(EXPR last "${count} - 2")
  set(pieces 0)
  foreach(i RANGE 0 ${last})
    math(EXPR j "${i} + 1")
    list(GET starts ${i} from)
    list(GET starts ${j} to)
    math(EXPR length "${to} - ${from}")
    if(length GREATER 0)
      string(SUBSTRING "${text}" ${from} ${length} piece)
      file(WRITE "${stem}_${pieces}" "${PREFIX}${piece}")
      math(EXPR pieces "${pieces} + 1")
    endif()
  endforeach()
endfunction()

string(REPLACE "|" ";" inputs "${INPUTS}")
string(REPLACE "|" ";" stems "${STEMS}")
list(LENGTH inputs count)
list(LENGTH stems stemCount)
if(NOT count EQUAL stemCount)
  message(FATAL_ERROR "QuarnFuzzSeed: ${count} inputs but ${stemCount} stems")
endif()
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last})
    list(GET inputs ${i} input)
    list(GET stems ${i} stem)
    make_seeds("${input}" "${stem}")
  endforeach()
endif()
