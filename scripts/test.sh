#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build
# with the program's, the tools' and the window tests, then the libraries'
# and the model's tests under AddressSanitizer and UndefinedBehaviorSanitizer
# with the fuzz targets replaying their corpora, then the model's tests under
# ThreadSanitizer, then the benchmarks. Each test process runs in folders of
# its own under the build tree, window tests on a display of their own
# (cmake/test-env.sh). Prints the wall and CPU time of each phase and the
# CPU total.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
source scripts/phase_times.sh

phase "set-up" scripts/deps.sh
source scripts/ccache_env.sh

# The fuzz corpora and the libraries' own tests run in the sanitizer build
# below, not here too.
# At optimisation level 1 (the program itself is built at 2) and without
# debug information: the same code under test, in about two thirds of the
# compile time; the benchmarks' figures below are those of this build.
phase "build (g++, RelWithDebInfo, -O1 -g0)" scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVENOR_FUZZ_REPLAY=OFF \
  -DTARVENOR_SANITIZED_TESTS=OFF -DTARVENOR_OPT_LEVEL=1 -DTARVENOR_DEBUG_LEVEL=0
phase "tests" ctest --test-dir build --output-on-failure -j "$jobs"

# The address-sanitizer build at -O0, the thread-sanitizer build at -O1
# (cmake/Toolchain.cmake). The fuzz targets replay their corpora here;
# -DTARVENOR_FUZZ=ON makes them libFuzzer programs for fuzzing by hand.
# The loopback server, which the address-sanitizer build compiles without
# instrumentation, comes from the build above like the test media: its
# objects for the tests that run it in-process, its program for those that
# start it.
phase "build (clang, AddressSanitizer + UndefinedBehaviorSanitizer)" \
  env CC=clang CXX=clang++ scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVENOR_SANITIZE=ON -DTARVENOR_FUZZ=OFF -DTARVENOR_FUZZ_REPLAY=ON -DTARVENOR_BENCH=OFF \
  -DTARVENOR_TEST_MEDIA_FROM="$PWD/build/testmedia" -DTARVENOR_PLATFORM_SIM_FROM="$PWD/build"
# No display here: this build has no windows, and with one the sound
# library's session-bus lookup leaks inside libdbus.
phase "tests under sanitizers, fuzz corpora replayed" \
  env -u DISPLAY ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

phase "build (clang, ThreadSanitizer): the device and vehicle model's tests" \
  env CC=clang CXX=clang++ scripts/build.sh build-tsan deskbase_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVENOR_TSAN=ON -DTARVENOR_BENCH=OFF
phase "model tests under ThreadSanitizer (pushes against reloads, late geocoder answers)" \
  env -u DISPLAY TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R '^deskbase_tests\.'

# Figures, not tests: one round of each benchmark, then the table of every
# figure against its target (scripts/bench.sh 5 gives the medians of five).
# A missed target or a benchmark that cannot measure does not fail the run.
phase "benchmarks" scripts/bench.sh 1

phase_summary
if command -v ccache >/dev/null; then ccache --show-stats 2>/dev/null | grep -Ei '^(cacheable calls|  hits|  misses|hits|misses)' || true; fi
