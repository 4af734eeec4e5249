# Makes the seed inputs of a fuzz target from one source file:
#   cmake -DINPUT=<file> -DSTEM=<stem> [-DPREFIX=<text>] [-DSPLIT=<word>]
#         -P QuarnFuzzSeed.cmake
# Writes <stem>_0, <stem>_1, ...: the whole file, or with SPLIT one piece per
# line that begins with that word (the text before the first such line is a
# piece of its own), each behind PREFIX. A large file cut into pieces keeps
# every seed, and so every mutation of it, small and quick to run. With a
# prefix or a split the pieces go through CMake strings, so they must be text
# (a NUL would end them).
cmake_minimum_required(VERSION 3.21)

foreach(var INPUT STEM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "QuarnFuzzSeed: ${var} is not set")
  endif()
endforeach()

file(GLOB stale "${STEM}_*")
if(stale)
  file(REMOVE ${stale})
endif()

if("${PREFIX}" STREQUAL "" AND "${SPLIT}" STREQUAL "")
  file(COPY_FILE "${INPUT}" "${STEM}_0")
  return()
endif()

file(READ "${INPUT}" text)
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
    file(WRITE "${STEM}_${pieces}" "${PREFIX}${piece}")
    math(EXPR pieces "${pieces} + 1")
  endif()
endforeach()
