# Compiler settings shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Unity builds: each target compiles its sources in batches, so the shared
# headers (standard library, GoogleTest, wxWidgets) are parsed once a batch.
# Batches of 144 rather than 48: the program's objects compile in five batches
# instead of fourteen, which parse the shared headers and emit their inline
# code a third as often (about a quarter less CPU), and the libraries of two
# batches become one. A batch stays under 1.4 GB of compiler memory. File-local
# names must differ within a batch, as they share one translation unit.
# (The program's objects now take batches of 210 of their own: three.)
option(TARVENOR_UNITY "Compile each target's sources in unity batches" ON)
if(TARVENOR_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 144 CACHE STRING "Sources in one unity batch")
  # g++ takes the sources a batch includes for headers, and warns of every
  # file-local type they use as a base or member as if a header did it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

add_compile_options(-Wall -Wextra)
# The LLVM linker when the toolchain has it, else gold: lld takes about a
# fifth less CPU than gold, which takes about half of the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TARVENOR_HAVE_LLD)
if(TARVENOR_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
else()
  check_linker_flag(CXX -fuse-ld=gold TARVENOR_HAVE_GOLD)
  if(TARVENOR_HAVE_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()
# Modules and plug-ins must unload when they are closed: g++ would otherwise
# give the function-local statics of inline code (such as the digit table
# behind std::to_string) a unique binding that pins the library in memory.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
endif()
# Nothing of the static base code is exported from a shared library, not even
# the standard library templates it instantiates.
# (Shared libraries only: executables carry the sanitizer runtimes, which must stay visible.)
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--exclude-libs,ALL")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,--exclude-libs,ALL")
add_compile_definitions(_FILE_OFFSET_BITS=64)

# The address-sanitizer build runs at -O0, which compiles in about 60 % of the
# time of -O1 and loses nothing of what the sanitizers find; the thread
# sanitizer, whose tests exercise races at speed, at -O1.
if(TARVENOR_SANITIZE)
  string(REGEX REPLACE "-O[0-9]" "-O0" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")
  string(REGEX REPLACE "-O[0-9]" "-O0" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
elseif(TARVENOR_TSAN)
  string(REGEX REPLACE "-O[0-9]" "-O1" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")
  string(REGEX REPLACE "-O[0-9]" "-O1" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
endif()

if(TARVENOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TARVENOR_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(TARVENOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TARVENOR_FUZZ needs clang (CXX=clang++)")
  endif()
  # Instrument our code for coverage; the targets add -fsanitize=fuzzer themselves.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Test executables compile their own sources at -O0: the code under test keeps
# the build's level, and test sources compile in a half (g++) to a quarter
# (clang with the sanitizers) of the time. -pthread for all of them, as the
# toolkit's flags bring it to some, so that the one precompiled header fits
# every test.
set(TARVENOR_TEST_COMPILE_OPTIONS -O0 -pthread)
# Under AddressSanitizer the libraries are what is checked: test sources
# compile without its instrumentation (it doubles their compile time) and
# link with its runtime as before.
# TARVENOR_SANITIZER_RUNTIME tells such a test that the runtime is there.
if(TARVENOR_SANITIZE)
  list(APPEND TARVENOR_TEST_COMPILE_OPTIONS -fno-sanitize=address,undefined -DTARVENOR_SANITIZER_RUNTIME)
  if(TARVENOR_FUZZ)
    list(APPEND TARVENOR_TEST_COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
  endif()
endif()

# Test sources compile with clang++ when the build's compiler is g++ and
# clang++ is there: at -O0 it takes a third to a half of g++'s time on them
# (GoogleTest's and the toolkit's inline code, emitted once a batch), and it
# links with the same standard library. The code under test (the program,
# its libraries, the tools, the benchmarks) stays with g++.
# TARVENOR_TEST_CLANG=OFF compiles them with g++ as well.
option(TARVENOR_TEST_CLANG "Compile test sources with clang++ in a g++ build" ON)
set(TARVENOR_TEST_CXX_LAUNCHER)
if(TARVENOR_TEST_CLANG AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(TARVENOR_CLANGXX clang++)
  if(TARVENOR_CLANGXX)
    set(test_cxx_cache -)
    if(CCACHE_PROGRAM)
      set(test_cxx_cache ${CCACHE_PROGRAM})
    endif()
    set(TARVENOR_TEST_CXX_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/test-cxx.sh ${TARVENOR_CLANGXX} ${test_cxx_cache})
  endif()
endif()
function(tarvenor_test_compiler name)
  if(TARVENOR_TEST_CXX_LAUNCHER)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${TARVENOR_TEST_CXX_LAUNCHER}")
  endif()
endfunction()

# Precompiled headers shared by several executables (REUSE_FROM), each built
# once by a small executable <pch> of the same flags: it links LINK (whose
# usage requirements give the flags its users share) and compiles with
# OPTIONS. A header that depends on a definition its users differ in (such
# as a library's *_BUILD export switch) stays out: the compiler would refuse
# the whole header for them.
function(tarvenor_shared_pch pch)
  cmake_parse_arguments(P "" "" "LINK;OPTIONS;HEADERS" ${ARGN})
  if(TARGET ${pch})
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/${pch}_main.cpp
       CONTENT "// Builds a shared precompiled header.\nint main() { return 0; }\n")
  add_executable(${pch} ${CMAKE_BINARY_DIR}/pch/${pch}_main.cpp)
  target_link_libraries(${pch} PRIVATE ${P_LINK})
  target_compile_options(${pch} PRIVATE ${P_OPTIONS})
  target_precompile_headers(${pch} PRIVATE ${P_HEADERS})
  set_target_properties(${pch} PROPERTIES UNITY_BUILD OFF RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
endfunction()

# The benchmarks of windows: the toolkit's headers of their one precompiled
# header (login_to_main_bench's in tarvenor/, with the program's headers as
# well). Compiled at the build's level, as they are.
set(TARVENOR_BENCH_PCH_HEADERS <algorithm> <atomic> <chrono> <cstdio> <cstring> <filesystem> <functional> <map>
  <memory> <mutex> <string> <thread> <vector> <wx/app.h> <wx/frame.h> <wx/init.h> <wx/timer.h> <wx/evtloop.h>
  <wx/dcmemory.h> "${PROJECT_SOURCE_DIR}/controls/base/language.h")

# One precompiled header (GoogleTest and the standard library) for every test
# executable. -pthread for all of them, as the toolkit's flags bring it to
# some, so that the one header fits every test. (A larger one with the
# toolkit's, settings', model's and fixtures' headers took as long to load as
# it saved in parsing: each test executable compiles in one batch.)
function(tarvenor_use_test_pch name)
  tarvenor_shared_pch(tarvenor_test_pch LINK GTest::gtest GTest::gmock OPTIONS ${TARVENOR_TEST_COMPILE_OPTIONS}
    HEADERS <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <map> <memory> <functional> <thread> <chrono>)
  tarvenor_test_compiler(tarvenor_test_pch)
  target_precompile_headers(${name} REUSE_FROM tarvenor_test_pch)
  target_compile_options(${name} PRIVATE ${TARVENOR_TEST_COMPILE_OPTIONS})
  tarvenor_test_compiler(${name})
endfunction()

# How CTest runs a test process: through cmake/test-env.sh, which gives it
# its own HOME, XDG folders and temporary folder under the build tree (and a
# virtual display of its own to a window test), so every test runs in
# parallel and nothing outside the build tree is written.
# build/test-env and build/test-env-display run any command that way by hand.
# They read the script into their own shell: one program start per test
# process instead of three (sh, env, bash).
find_program(TARVENOR_BASH bash REQUIRED)
foreach(kind IN ITEMS "" "-display")
  set(option)
  if(kind)
    set(option " --display")
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test-env${kind} CONTENT
"#!${TARVENOR_BASH}
# Runs a command as the tests of this build run (cmake/test-env.sh).
set -- --root \"${CMAKE_BINARY_DIR}/test-homes\"${option} \"$@\"
. \"${PROJECT_SOURCE_DIR}/cmake/test-env.sh\"
")
  file(CHMOD ${CMAKE_BINARY_DIR}/test-env${kind} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(TARVENOR_TEST_ENV ${CMAKE_BINARY_DIR}/test-env)
# Time limits: each test process (TIMEOUT, seconds) and each case in it
# (CASE_TIMEOUT, the watchdog of testsupport/case_watchdog.h) are sized to
# what it does; the sanitizer builds run slower and scale both.
if(NOT TARVENOR_UNSANITIZED)
  set(TARVENOR_TEST_TIME_SCALE 3)
else()
  set(TARVENOR_TEST_TIME_SCALE 1)
endif()
set(TARVENOR_TEST_BASE_ENV "SDL_AUDIODRIVER=dummy;TARVENOR_TEST_TIME_SCALE=${TARVENOR_TEST_TIME_SCALE}")

# What every test executable links besides its sources: the per-case
# watchdog, and (without windows) the main that installs it.
function(tarvenor_test_support_targets)
  if(TARGET tarvenor_test_support)
    return()
  endif()
  # Two small files: no precompiled header (made for executables, not for
  # these position-independent objects).
  add_library(tarvenor_test_support OBJECT ${PROJECT_SOURCE_DIR}/testsupport/case_watchdog.cpp)
  target_include_directories(tarvenor_test_support PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tarvenor_test_support PUBLIC GTest::gtest)
  target_compile_options(tarvenor_test_support PRIVATE ${TARVENOR_TEST_COMPILE_OPTIONS})
  add_library(tarvenor_test_main OBJECT ${PROJECT_SOURCE_DIR}/testsupport/test_main.cpp)
  target_link_libraries(tarvenor_test_main PUBLIC tarvenor_test_support)
  target_compile_options(tarvenor_test_main PRIVATE ${TARVENOR_TEST_COMPILE_OPTIONS})
  tarvenor_test_compiler(tarvenor_test_support)
  tarvenor_test_compiler(tarvenor_test_main)
endfunction()

# Registers a test executable with CTest: by default as SHARDS processes
# (GoogleTest's sharding), each running its share of the cases: a process
# per case costs more in start-up (a window test's display and toolkit: about
# a CPU second), and under the sanitizers in the exit-time leak scan, than
# most cases cost to run. PER_CASE (or TARVENOR_TEST_PER_CASE) runs each case
# in a process of its own; PER_CASE_SUITES only the cases of the suites it
# names (those that start and end the whole program), the others in SHARDS;
# SUITE_PROCESSES runs each suite it names, all its cases, in a process of
# its own (suites whose cases start the program but leave nothing behind for
# each other, yet would load the shards too much). WINDOW gives each process
# a display.
option(TARVENOR_TEST_PER_CASE "Register every test case as a CTest test of its own, each in its own process" OFF)
function(tarvenor_register_tests name)
  cmake_parse_arguments(R "WINDOW;PER_CASE" "SHARDS;TIMEOUT;CASE_TIMEOUT" "PER_CASE_SUITES;SUITE_PROCESSES" ${ARGN})
  if(NOT R_SHARDS)
    set(R_SHARDS 1)
  endif()
  if(NOT R_TIMEOUT)
    set(R_TIMEOUT 60)
  endif()
  if(NOT R_CASE_TIMEOUT)
    set(R_CASE_TIMEOUT 30)
  endif()
  math(EXPR timeout "${R_TIMEOUT} * ${TARVENOR_TEST_TIME_SCALE}")
  math(EXPR case_timeout "${R_CASE_TIMEOUT} * ${TARVENOR_TEST_TIME_SCALE}")
  set(env "${TARVENOR_TEST_BASE_ENV};TARVENOR_CASE_TIMEOUT=${R_CASE_TIMEOUT}")
  set(runner ${TARVENOR_TEST_ENV})
  set(labels unit)
  if(R_WINDOW)
    set(runner ${TARVENOR_TEST_ENV}-display)
    set(labels window)
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${runner}")
  # A process per case: its limit is the case's, and a little for the start.
  math(EXPR case_process_timeout "${case_timeout} + 15 * ${TARVENOR_TEST_TIME_SCALE}")
  if(TARVENOR_TEST_PER_CASE OR R_PER_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${case_process_timeout} LABELS ${labels} ENVIRONMENT "${env}")
    return()
  endif()
  set(shard_filter)
  if(R_PER_CASE_SUITES)
    list(TRANSFORM R_PER_CASE_SUITES APPEND ".*" OUTPUT_VARIABLE suite_patterns)
    list(JOIN suite_patterns ":" suite_filter)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER ${suite_filter}
      PROPERTIES TIMEOUT ${case_process_timeout} LABELS ${labels} ENVIRONMENT "${env}")
  endif()
  foreach(suite ${R_SUITE_PROCESSES})
    add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.${suite} PROPERTIES TIMEOUT ${timeout} LABELS ${labels}
      ENVIRONMENT "${env};GTEST_FILTER=${suite}.*")
  endforeach()
  set(apart ${R_PER_CASE_SUITES} ${R_SUITE_PROCESSES})
  if(apart)
    list(TRANSFORM apart APPEND ".*")
    list(JOIN apart ":" apart_filter)
    set(shard_filter ";GTEST_FILTER=-${apart_filter}")
  endif()
  math(EXPR last "${R_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.${i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.${i} PROPERTIES TIMEOUT ${timeout} LABELS ${labels}
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${R_SHARDS};GTEST_SHARD_INDEX=${i}${shard_filter}")
  endforeach()
endfunction()

# Test executables: one per module. SHARDS, TIMEOUT (of one process) and
# CASE_TIMEOUT as for tarvenor_register_tests. SANITIZED marks the tests that
# the sanitizer build runs too: with TARVENOR_SANITIZED_TESTS OFF a build
# without sanitizers leaves them out (CI compiles and runs them once, under
# the sanitizers; their libraries' optimised code is exercised by the
# program's, the tools' and the window tests and the benchmarks).
option(TARVENOR_SANITIZED_TESTS "Also build, without sanitizers, the tests that the sanitizer build runs" ON)
function(tarvenor_add_test name)
  cmake_parse_arguments(T "SANITIZED" "SHARDS;TIMEOUT;CASE_TIMEOUT" "SOURCES;LIBS" ${ARGN})
  # Left out: the target still exists (its module's CMake may set it up) but
  # is neither built by default nor registered with CTest.
  set(left_out OFF)
  if(T_SANITIZED AND NOT TARVENOR_SANITIZED_TESTS AND TARVENOR_UNSANITIZED)
    set(left_out ON)
  endif()
  tarvenor_test_support_targets()
  if(left_out)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  else()
    add_executable(${name} ${T_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock tarvenor_test_main
    tarvenor_test_support)
  tarvenor_use_test_pch(${name})
  # All test sources in one unity batch: at -O0 most of a batch's time goes
  # to what every test source shares (the toolkit's and GoogleTest's inline
  # code, instantiated and emitted once per batch), so four batches of the
  # program's tests took about two fifths more CPU than one.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    UNITY_BUILD_BATCH_SIZE 0)
  if(NOT left_out)
    tarvenor_register_tests(${name} SHARDS "${T_SHARDS}" TIMEOUT "${T_TIMEOUT}" CASE_TIMEOUT "${T_CASE_TIMEOUT}")
  endif()
endfunction()

# Window test executables: real windows under X, each process on a virtual
# display of its own (so they run in parallel like the others), with the
# shared main (controls/tests/window/main.cpp) that starts the toolkit only
# when tests run, so listing them needs no display. Each executable runs as
# SHARDS processes (default 3): starting the toolkit costs more than most
# cases; PER_CASE runs each case in a process of its own.
# Not in the sanitizer build, which runs without a display.
function(tarvenor_add_window_test name)
  if(TARVENOR_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(T "PER_CASE" "SHARDS;TIMEOUT;CASE_TIMEOUT" "SOURCES;LIBS;PER_CASE_SUITES;SUITE_PROCESSES" ${ARGN})
  if(NOT T_SHARDS)
    set(T_SHARDS 3)
  endif()
  tarvenor_test_support_targets()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock tarvenor_test_support)
  tarvenor_use_test_pch(${name})
  # One unity batch, as for tarvenor_add_test.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    UNITY_BUILD_BATCH_SIZE 0)
  set(per_case)
  if(T_PER_CASE)
    set(per_case PER_CASE)
  endif()
  tarvenor_register_tests(${name} WINDOW ${per_case} SHARDS "${T_SHARDS}" TIMEOUT "${T_TIMEOUT}"
    CASE_TIMEOUT "${T_CASE_TIMEOUT}" PER_CASE_SUITES ${T_PER_CASE_SUITES} SUITE_PROCESSES ${T_SUITE_PROCESSES})
endfunction()

# A shared library of the program folder, built from every *.cpp of the
# calling folder and its family sub-folders through an object library that the
# module's tests link as well, so the tests reach its internal classes. DEFINE marks the build of the
# module's exports; LINK are its dependencies; TEST_LINK what its tests need
# besides (tests/*.cpp make <name>_tests); TEST_SHARDS how many processes run them.
function(tarvenor_add_module name)
  cmake_parse_arguments(M "TESTS_SANITIZED" "DEFINE;TEST_SHARDS;TEST_TIMEOUT;TEST_CASE_TIMEOUT" "LINK;TEST_LINK" ${ARGN})
  # Sources of the folder and of its family sub-folders, not its tests.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/tests/")
  add_library(${name}_objects OBJECT ${sources})
  target_compile_definitions(${name}_objects PUBLIC ${M_DEFINE})
  target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_objects PUBLIC ${M_LINK})
  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE ${name}_objects)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(TARVENOR_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    set(sanitized)
    if(M_TESTS_SANITIZED)
      set(sanitized SANITIZED)
    endif()
    tarvenor_add_test(${name}_tests ${sanitized} SOURCES ${tests} LIBS ${name}_objects ${M_TEST_LINK}
      SHARDS "${M_TEST_SHARDS}" TIMEOUT "${M_TEST_TIMEOUT}" CASE_TIMEOUT "${M_TEST_CASE_TIMEOUT}")
  endif()
endfunction()
