#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# then the non-window libraries under AddressSanitizer and UndefinedBehaviorSanitizer
# with the fuzz targets replaying their corpora, then the model's tests under
# ThreadSanitizer, then the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
jobs=$(nproc)

scripts/deps.sh

# One virtual display for every window test of the run (each test would
# otherwise start its own, cmake/with-display.sh).
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

echo "== build (RelWithDebInfo)"
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build (clang, AddressSanitizer + UndefinedBehaviorSanitizer, libFuzzer)"
CC=clang CXX=clang++ scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVENOR_SANITIZE=ON -DTARVENOR_FUZZ=ON -DTARVENOR_BENCH=OFF
echo "== tests under sanitizers, fuzz corpora replayed"
# No display here: this build has no windows, and with one the sound
# library's session-bus lookup leaks inside libdbus.
env -u DISPLAY ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== build (clang, ThreadSanitizer): the device and vehicle model's tests"
CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVENOR_TSAN=ON \
  -DTARVENOR_BENCH=OFF >/dev/null
cmake --build build-tsan --target deskbase_tests
echo "== model tests under ThreadSanitizer (pushes against reloads, late geocoder answers)"
env -u DISPLAY TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/tests/deskbase_tests --gtest_brief=1

echo "== benchmarks"
# Figures, not tests: a benchmark that cannot measure says so without failing the run.
for b in build/bench/*; do
  if [ -f "$b" ] && [ -x "$b" ]; then "$b" || echo "== $(basename "$b") could not measure (exit $?)"; fi
done

echo "== wall time: $(( $(date +%s) - start )) s"
