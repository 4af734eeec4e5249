# Compiler settings and helpers shared by every target of the project.

find_program(QUARN_CCACHE ccache)
if(QUARN_CCACHE)
  # Compiles that use a precompiled header are cached only when ccache may
  # ignore the header's predefined macros and the files' times; without this
  # every test file (and every library file, see quarn_std_pch) was compiled
  # again in each build. The header's content is still part of the key.
  set(quarn_ccache_launcher env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${QUARN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${quarn_ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${quarn_ccache_launcher})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # A header restored from the cache is newer than the precompiled one;
    # clang would refuse the precompiled header on its recorded times.
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()

# The tests link the large static libraries of the game dozens of times;
# lld links them several times faster than the default linker, so it is used
# when it is installed (QUARN_LLD=OFF keeps the compiler's default).
option(QUARN_LLD "Link with lld when it is installed" ON)
if(QUARN_LLD)
  find_program(QUARN_LLD_PATH ld.lld)
  if(QUARN_LLD_PATH)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The game's arithmetic must come out the same everywhere: no fused
# multiply-add contraction, no fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)

if(QUARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The libraries are optimised lightly whatever the build type: unoptimised
  # code under both sanitizers ran the tests several times slower (the
  # slowest ones 6 to 20 times their plain time), while -O1 keeps every
  # check, and with the frame pointers kept the reports' stack traces stay
  # whole. The test programs' own files stay unoptimised
  # (QUARN_TEST_COMPILE_OPTIONS, given after this).
  add_compile_options(-O1)
  # The sanitizers' reports need functions, files and lines only; the types
  # and variables of full debug information made every compile and link of
  # this tree slower and its objects larger.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
endif()

# The plain tree's debug information: line tables only (functions, files and
# lines, what a stack trace or a profiler needs). Full information (types and
# variables) made every compile and every link of the many test programs
# slower; QUARN_FULL_DEBUG_INFO=ON brings it back for a debugger session.
option(QUARN_FULL_DEBUG_INFO "Full debug information in the RelWithDebInfo build" OFF)
if(NOT QUARN_SANITIZE AND NOT QUARN_FULL_DEBUG_INFO)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-gline-tables-only>)
  else()
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
endif()

# libFuzzer targets need clang.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND QUARN_SANITIZE)
  set(QUARN_FUZZ ON)
  # Coverage feedback from every library a fuzz target calls, not only from
  # the target's own file: without it the fuzzer cannot find its way into
  # the parsers.
  add_compile_options(-fsanitize=fuzzer-no-link)
else()
  set(QUARN_FUZZ OFF)
endif()

# quarn_std_pch(<target>...): the standard headers most of the game's files
# include, precompiled once per library. With clang, parsing them took about
# half of an ordinary file's compile (the C++20 library headers alone are
# tens of thousands of lines) and loading the precompiled form costs little:
# with the line tables of the sanitizer build (above), its library files
# took half the processor time they took before. gcc's
# precompiled form of the same headers is some 60 MB that every file loads,
# which cost the files that include little more than it saved the others, so
# the gcc tree goes without. Each target builds its own header, since a
# precompiled header is only used by compiles with the same flags.
# QUARN_PCH=OFF builds without them (to check that every file includes what
# it uses).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(quarn_pch_default ON)
else()
  set(quarn_pch_default OFF)
endif()
option(QUARN_PCH "Precompile the standard headers of the game's libraries" ${quarn_pch_default})
function(quarn_std_pch)
  if(NOT QUARN_PCH)
    return()
  endif()
  foreach(target ${ARGN})
    target_precompile_headers(${target} PRIVATE
      <algorithm> <cmath> <cstdarg> <cstdint> <cstdio> <cstdlib> <cstring> <memory> <new> <string> <vector>)
  endforeach()
endfunction()

# Unity builds: each target's sources are compiled in batches, one
# translation unit per batch, so the headers every file includes (the
# standard library, the engine's and GoogleTest's) are parsed and their
# inline code compiled once per batch instead of once per file. A file whose
# file-local names clash with a neighbour's is kept out of its target's
# batches (cmake/QuarnUnity.cmake), and so is every library file whose
# functions a test program defines itself: a program links such a copy only
# while the library's own stays in an archive member the program does not
# pull in. Off by default: a batch recompiles whole when any of its files
# changes, which an everyday rebuild pays for.
option(QUARN_UNITY "Compile each target's sources in batches (unity build)" OFF)
set(QUARN_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
if(QUARN_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUARN_UNITY_BATCH})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # gcc warns when a type of an included file has a member whose type is
    # in an unnamed namespace, since two files including it would see two
    # different types. That holds for headers; in a batch every source file
    # is an included one, each still compiled once.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

# Every binary finds its sibling modules in its own folder.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_RPATH "$ORIGIN")
set(QUARN_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${QUARN_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${QUARN_BIN_DIR})

find_package(Threads REQUIRED)

# quarn_module(<target> <NAME>): a shared library of the game. Its file is
# libquarn_<name>.so so it never clashes with a system library.
# The platform layer linked into a library stays private to it: the program
# exports its own copy, and a second exported definition would clash with it.
function(quarn_module target name)
  string(TOLOWER ${name} lower)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME quarn_${lower})
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,libquarn_platform.a")
endfunction()

# How the test programs' own files are compiled, in every build type:
# - without optimisation: the code under test is the libraries', built as the
#   build type says, while optimising the test files (GoogleTest's expanded
#   assertions above all) took longer than compiling the libraries;
# - with -pthread whether or not their libraries ask for it, so that all of
#   them can share one precompiled header (quarn_test_pch in tests/), which
#   is only used by compiles with the same thread and macro settings.
set(QUARN_TEST_COMPILE_OPTIONS -O0 -pthread)
# - without the fuzzers' coverage instrumentation (QUARN_FUZZ, above), which
#   is there for the libraries a fuzz target calls: in a test file it only
#   added a callback to every comparison, a fifth to its compile and a third
#   to its object, and slowed the tests' own loops, such as their scans of
#   screen pictures.
if(QUARN_FUZZ)
  list(APPEND QUARN_TEST_COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
endif()

# quarn_gtest(<name> SOURCES ... LIBS ... [LABELS ...] [LOCKS ...] [COST n])
# One test program. A program of unit tests (LABELS unit, the default) is
# one CTest test that runs all its cases in one process: its cases take
# milliseconds, while starting a test program (with some sixty shared
# libraries) takes about 0.15 processor-seconds in the plain tree and 0.35
# under the sanitizers, so one process per case spent most of the unit
# tests' time starting programs. GoogleTest's output names every case, and a failing
# case fails the program; run one case with the program's --gtest_filter.
# Every case of any other program (integration: the real programs, windows,
# minutes each) is a CTest test of its own, so that they spread over the
# cores.
# LOCKS names resources the tests hold alone (CTest RESOURCE_LOCK): tests
# that bind the game's fixed UDP port on the loopback take "game_port", so
# no two of them run at the same time. COST (CTest COST) starts its tests
# before cheaper ones when the build folder has no timing history yet, as
# on a fresh clone: tests that take a lock in turn and run for minutes
# would otherwise queue up at the end, and a test of a minute that happened
# to start last ran on alone while the other cores had nothing left to do
# (about a minute of a two-core run). The long programs give about their
# seconds under the sanitizers on two cores.
function(quarn_gtest name)
  cmake_parse_arguments(T "" "COST" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${QUARN_TEST_COMPILE_OPTIONS})
  if(TARGET quarn_test_pch)
    target_precompile_headers(${name} REUSE_FROM quarn_test_pch)
  endif()
  # A program whose tests bind the game's fixed port takes the machine's lock
  # file for it itself (tests/test_main.cpp).
  if("game_port" IN_LIST T_LOCKS)
    set(main quarn_test_main_port_lock)
  else()
    set(main quarn_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # ctest starts it in its own folder (tests/run_in_folder.sh), so that it
  # need not start itself again there (tests/test_main.cpp).
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    CROSSCOMPILING_EMULATOR "/bin/sh;${PROJECT_SOURCE_DIR}/tests/run_in_folder.sh;${CMAKE_BINARY_DIR}/tests/run")
  set(extra)
  if(T_LOCKS)
    list(APPEND extra RESOURCE_LOCK "${T_LOCKS}")
  endif()
  # The game's fixed port is the machine's, not this run's: its programs also
  # hold a lock file that every test run on the machine takes for it
  # (QUARN_TEST_PORT_LOCK, below), so that a run in another build tree, or a
  # program started by hand, does not find the port taken.
  if(T_COST)
    list(APPEND extra COST ${T_COST})
  endif()
  # A test that cannot make its machinery here (network namespaces without
  # root, say) calls GTEST_SKIP; ctest then reports it as skipped, not as
  # passed: a program whose every test was skipped ends with status 77
  # (tests/test_main.cpp). Each case of an integration program runs as a
  # program of its own, so its skip is seen whatever CMake's test discovery
  # makes of GoogleTest's output.
  list(APPEND extra SKIP_RETURN_CODE 77)
  if(T_LABELS STREQUAL "unit")
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES LABELS unit ${extra})
  else()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      PROPERTIES LABELS "${T_LABELS}" ${extra}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# quarn_fuzz(<name> SOURCES ... LIBS ... [SECONDS n] [MIN_RUNS n]
#            [SEEDS <file or folder>... [SEED_PREFIX <text>] [SEED_SPLIT <word>]]):
# a libFuzzer target, run for SECONDS by the test command (sanitizer build
# with clang only). The test prints how many inputs the fuzzer ran; with
# MIN_RUNS it goes on (on a busy machine) until that many ran, and fails when
# they did not within six times SECONDS (cmake/QuarnFuzzRun.cmake). SEEDS
# start its corpus from real inputs (see quarn_fuzz_seeds).
function(quarn_fuzz name)
  if(NOT QUARN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS;MIN_RUNS;SEED_PREFIX;SEED_SPLIT" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  if(NOT F_MIN_RUNS)
    set(F_MIN_RUNS 0)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds)
  if(F_SEEDS)
    quarn_fuzz_seeds(${name} PREFIX "${F_SEED_PREFIX}" SPLIT "${F_SEED_SPLIT}" FILES ${F_SEEDS})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DSECONDS=${F_SECONDS} -DMIN_RUNS=${F_MIN_RUNS}
            -DCORPUS=${CMAKE_BINARY_DIR}/fuzz/${name}.corpus -DSEEDS=${CMAKE_BINARY_DIR}/fuzz/${name}.seeds
            -P ${PROJECT_SOURCE_DIR}/cmake/QuarnFuzzRun.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # The longest fuzzers start first, so that none runs on alone at the end.
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT "QUARN_HEADLESS=1" COST ${F_SECONDS})
endfunction()

# quarn_fuzz_seeds(<name> [PREFIX <text>] [SPLIT <word>] FILES <file or folder>...):
# more seed inputs for the fuzz target <name>, made at build time into
# build/fuzz/<name>.seeds (read by the fuzzer, never written). A folder gives
# every file under it. PREFIX goes in front of each seed (for a target whose
# first bytes choose what the rest is); SPLIT cuts a file into one seed per
# line that begins with that word, so a large file gives small seeds. Call it
# once per prefix.
function(quarn_fuzz_seeds name)
  if(NOT QUARN_FUZZ OR NOT TARGET ${name})
    return()
  endif()
  cmake_parse_arguments(S "" "PREFIX;SPLIT" "FILES" ${ARGN})
  set(files)
  foreach(item ${S_FILES})
    if(IS_DIRECTORY ${item})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${item}/*)
      list(SORT found)
      list(APPEND files ${found})
    elseif(EXISTS ${item})
      list(APPEND files ${item})
    else()
      message(FATAL_ERROR "quarn_fuzz_seeds(${name}): no file or folder ${item}")
    endif()
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds)
  get_property(count TARGET ${name} PROPERTY QUARN_SEED_SETS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(TARGET ${name} PROPERTY QUARN_SEED_SETS ${count})
  # One command makes the whole set: a CMake run per source file cost more
  # than the seeds themselves (hundreds of runs in a clean build).
  set(inputs)
  set(stems)
  foreach(file ${files})
    # One stem per source and prefix, so sources of the same name never meet.
    string(MD5 key "${S_PREFIX}|${S_SPLIT}|${file}")
    get_filename_component(base ${file} NAME_WE)
    list(APPEND inputs ${file})
    list(APPEND stems ${dir}/${base}-${key})
  endforeach()
  string(REPLACE ";" "|" inputText "${inputs}")
  string(REPLACE ";" "|" stemText "${stems}")
  # The stamp stays out of the seed folder, which the fuzzer reads whole.
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.seeds${count}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DINPUTS=${inputText} -DSTEMS=${stemText} -DPREFIX=${S_PREFIX} -DSPLIT=${S_SPLIT}
            -P ${PROJECT_SOURCE_DIR}/cmake/QuarnFuzzSeed.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/QuarnFuzzSeed.cmake
    COMMENT "Seeding ${name}"
    VERBATIM)
  add_custom_target(${name}_seeds${count} DEPENDS ${stamp})
  add_dependencies(${name} ${name}_seeds${count})
endfunction()

find_package(GTest REQUIRED)
include(GoogleTest)

# The main() of every test program: it sets the headless environment (no
# window, no sound device, message boxes logged) before the tests run.
add_library(quarn_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
target_link_libraries(quarn_test_main PUBLIC GTest::gtest)
target_compile_definitions(quarn_test_main PRIVATE
  QUARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUARN_BIN_DIR="${QUARN_BIN_DIR}"
  QUARN_TEST_RUN_DIR="${CMAKE_BINARY_DIR}/tests/run")
# The same for the programs whose tests bind the game's fixed UDP port: they
# hold this lock file while their tests run.
add_library(quarn_test_main_port_lock STATIC ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
target_link_libraries(quarn_test_main_port_lock PUBLIC GTest::gtest)
target_compile_definitions(quarn_test_main_port_lock PRIVATE
  QUARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUARN_BIN_DIR="${QUARN_BIN_DIR}"
  QUARN_TEST_RUN_DIR="${CMAKE_BINARY_DIR}/tests/run" QUARN_TEST_PORT_LOCK="/tmp/quarn-game-port.lock")
