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
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 12)
endif()

add_compile_options(-Wall -Wextra)
# Nothing of the static base code is exported from a shared library, not even
# the standard library templates it instantiates.
# (Shared libraries only: executables carry the sanitizer runtimes, which must stay visible.)
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--exclude-libs,ALL")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,--exclude-libs,ALL")
add_compile_definitions(_FILE_OFFSET_BITS=64)

# The sanitizer builds run at -O1, the usual level for them, and cheaper to compile.
if(TARVENOR_SANITIZE OR TARVENOR_TSAN)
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

# Test executables: one per module, with a precompiled gtest header.
function(tarvenor_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector>)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Sound goes to SDL's dummy driver in tests.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120 ENVIRONMENT SDL_AUDIODRIVER=dummy)
endfunction()

# Window test executables: real windows under X (cmake/with-display.sh),
# with their own main (tests/window/main.cpp of the module) that starts the
# toolkit only when tests run, so listing them needs no display. They take
# turns on the display: windows of parallel tests would overlap and spoil
# each other's pictures.
function(tarvenor_add_window_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <wx/wx.h> <string> <vector>)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/with-display.sh)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120 LABELS window RESOURCE_LOCK display
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;NO_AT_BRIDGE=1;GDK_BACKEND=x11")
endfunction()

# A shared library of the program folder, built from every *.cpp of the
# calling folder and its family sub-folders through an object library that the
# module's tests link as well, so the tests reach its internal classes. DEFINE marks the build of the
# module's exports; LINK are its dependencies; TEST_LINK what its tests need
# besides (tests/*.cpp make <name>_tests).
function(tarvenor_add_module name)
  cmake_parse_arguments(M "" "DEFINE" "LINK;TEST_LINK" ${ARGN})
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
    tarvenor_add_test(${name}_tests SOURCES ${tests} LIBS ${name}_objects ${M_TEST_LINK})
  endif()
endfunction()
