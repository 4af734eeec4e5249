# Compiler settings and helpers shared by every target of the project.

find_program(QUARN_CCACHE ccache)
if(QUARN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QUARN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QUARN_CCACHE})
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

# quarn_gtest(<name> SOURCES ... LIBS ... [LABELS ...])
# One test program; each of its GoogleTest cases becomes a CTest test.
function(quarn_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${QUARN_TEST_COMPILE_OPTIONS})
  if(TARGET quarn_test_pch)
    target_precompile_headers(${name} REUSE_FROM quarn_test_pch)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} quarn_test_main GTest::gtest Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES LABELS "${T_LABELS}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()

# quarn_fuzz(<name> SOURCES ... LIBS ... [SECONDS n]): a libFuzzer target,
# run for a short time by the test command (sanitizer build with clang only).
function(quarn_fuzz name)
  if(NOT QUARN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus)
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${F_SECONDS} -rss_limit_mb=2048 ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT "QUARN_HEADLESS=1")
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
