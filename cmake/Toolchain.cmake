# Compiler settings shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Unity builds: each target compiles its sources in batches, so the shared
# headers (standard library, GoogleTest, wxWidgets) are parsed once a batch.
option(TARVENOR_UNITY "Compile each target's sources in unity batches" ON)
if(TARVENOR_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 48 CACHE STRING "Sources in one unity batch")
  # g++ takes the sources a batch includes for headers, and warns of every
  # file-local type they use as a base or member as if a header did it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

add_compile_options(-Wall -Wextra)
# The gold linker when the toolchain has it: about half the link time of the
# default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold TARVENOR_HAVE_GOLD)
if(TARVENOR_HAVE_GOLD)
  add_link_options(-fuse-ld=gold)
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
  string(REPLACE "-O2" "-O0" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")
  string(REPLACE "-O2" "-O0" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
elseif(TARVENOR_TSAN)
  string(REPLACE "-O2" "-O1" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")
  string(REPLACE "-O2" "-O1" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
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

# One precompiled header (GoogleTest and the standard library) for every test
# executable, built once by a small executable of the same flags.
function(tarvenor_use_test_pch name)
  if(NOT TARGET tarvenor_test_pch)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test_pch_main.cpp
         CONTENT "// Builds the tests' precompiled header.\nint main() { return 0; }\n")
    add_executable(tarvenor_test_pch ${CMAKE_BINARY_DIR}/test_pch_main.cpp)
    target_link_libraries(tarvenor_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_compile_options(tarvenor_test_pch PRIVATE ${TARVENOR_TEST_COMPILE_OPTIONS})
    target_precompile_headers(tarvenor_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <map>
      <memory> <functional> <thread> <chrono>)
    set_target_properties(tarvenor_test_pch PROPERTIES UNITY_BUILD OFF RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/pch)
  endif()
  target_precompile_headers(${name} REUSE_FROM tarvenor_test_pch)
  target_compile_options(${name} PRIVATE ${TARVENOR_TEST_COMPILE_OPTIONS})
endfunction()

# How CTest runs a test executable. By default each executable runs as SHARDS
# processes (GoogleTest's sharding), each running its share of the cases: a
# process per case costs more in start-up, and under the sanitizers in the
# exit-time leak scan, than most cases cost to run. Executables whose cases
# mostly wait on time-outs take more shards so the waits overlap.
option(TARVENOR_TEST_PER_CASE "Register every test case as a CTest test of its own, each in its own process" OFF)
function(tarvenor_register_tests name shards)
  # Sound goes to SDL's dummy driver in tests.
  if(TARVENOR_TEST_PER_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120 ENVIRONMENT SDL_AUDIODRIVER=dummy)
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.${i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.${i} PROPERTIES TIMEOUT 900
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# Test executables: one per module.
function(tarvenor_add_test name)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  tarvenor_use_test_pch(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  tarvenor_register_tests(${name} ${T_SHARDS})
endfunction()

# Window test executables: real windows under X (cmake/with-display.sh),
# with the shared main (controls/tests/window/main.cpp) that starts the
# toolkit only when tests run, so listing them needs no display. They take
# turns on the display: windows of parallel tests would overlap and spoil
# each other's pictures. Each executable runs as SHARDS processes (default 3):
# starting the toolkit costs more than most cases; PER_CASE runs each case in
# a process of its own.
# Not in the sanitizer build, which runs without a display.
function(tarvenor_add_window_test name)
  if(TARVENOR_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(T "PER_CASE" "SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SHARDS)
    set(T_SHARDS 3)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  tarvenor_use_test_pch(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/with-display.sh)
  set(window_env "SDL_AUDIODRIVER=dummy;NO_AT_BRIDGE=1;GDK_BACKEND=x11")
  if(TARVENOR_TEST_PER_CASE OR T_PER_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120 LABELS window RESOURCE_LOCK display
      ENVIRONMENT "${window_env}")
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.${i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.${i} PROPERTIES TIMEOUT 900 LABELS window RESOURCE_LOCK display
      ENVIRONMENT "${window_env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# A shared library of the program folder, built from every *.cpp of the
# calling folder and its family sub-folders through an object library that the
# module's tests link as well, so the tests reach its internal classes. DEFINE marks the build of the
# module's exports; LINK are its dependencies; TEST_LINK what its tests need
# besides (tests/*.cpp make <name>_tests); TEST_SHARDS how many processes run them.
function(tarvenor_add_module name)
  cmake_parse_arguments(M "" "DEFINE;TEST_SHARDS" "LINK;TEST_LINK" ${ARGN})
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
    tarvenor_add_test(${name}_tests SOURCES ${tests} LIBS ${name}_objects ${M_TEST_LINK} SHARDS ${M_TEST_SHARDS})
  endif()
endfunction()
