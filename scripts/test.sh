#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# then the non-window libraries under AddressSanitizer and UndefinedBehaviorSanitizer
# with the fuzz targets replaying their corpora, then the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
jobs=$(nproc)

scripts/deps.sh

echo "== build (RelWithDebInfo)"
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build (clang, AddressSanitizer + UndefinedBehaviorSanitizer, libFuzzer)"
CC=clang CXX=clang++ scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVENOR_SANITIZE=ON -DTARVENOR_FUZZ=ON -DTARVENOR_BENCH=OFF
echo "== tests under sanitizers, fuzz corpora replayed"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== benchmarks"
# Figures, not tests: a benchmark that cannot measure says so without failing the run.
for b in build/bench/*; do
  if [ -f "$b" ] && [ -x "$b" ]; then "$b" || echo "== $(basename "$b") could not measure (exit $?)"; fi
done

echo "== wall time: $(( $(date +%s) - start )) s"
