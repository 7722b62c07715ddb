#!/usr/bin/env bash
# Runs every benchmark of build/bench ROUNDS times (default 5) and ends with
# one table of every figure that has a target: the median of the rounds
# against its target, met or missed.
#   bench.sh [ROUNDS]
# Each round of a benchmark is a process of its own with one timed round
# (TARVENOR_BENCH_ROUNDS=1), so the median is over independent runs rather
# than of a benchmark's own best of several. The rounds go through all
# benchmarks in turn, so that a busy spell of the machine falls on one round
# of several benchmarks rather than on every round of one. Every benchmark
# runs as a test does, with its folders under the build tree, and those with
# windows on a display of their own. A missed target is a verdict in the
# table, and a benchmark that cannot measure says so there: neither fails the
# script.
set -uo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/bench.sh [ROUNDS]  (ROUNDS a whole number from 1, default 5)" >&2
  exit 2
fi
table=build/bench/table/bench_table
if [ ! -x "$table" ]; then
  echo "bench.sh: no benchmarks built in build/ (scripts/build.sh build first)" >&2
  exit 2
fi

# Only the benchmarks that start the toolkit get a virtual display (the build
# lists them): its start costs more CPU than some whole benchmarks. A build
# without the list gives every benchmark one.
declare -A display=()
listed=0
if [ -f build/bench/table/display_benchmarks ]; then
  listed=1
  mapfile -t names <build/bench/table/display_benchmarks
  for name in "${names[@]}"; do
    [ -n "$name" ] && display[$name]=1
  done
fi

collected=$(mktemp)
trap 'rm -f "$collected"' EXIT
for ((round = 1; round <= rounds; round++)); do
  [ "$rounds" -eq 1 ] || echo "== round $round of $rounds"
  for b in build/bench/*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    name=$(basename "$b")
    printf '@run\t%s\t%d\n' "$name" "$round" >>"$collected"
    # The figure lines go to the table; people read the benchmark's own.
    # One filter process per run: the one-round run stays within its budget.
    runner=build/test-env-display
    [ "$listed" = 0 ] || [ -n "${display[$name]:-}" ] || runner=build/test-env
    SDL_AUDIODRIVER=dummy TARVENOR_BENCH_ROUNDS=1 "$runner" "$b" |
      awk -v figures="$collected" '/^@figure\t/ { print >> figures; next } { print; fflush() }'
    rc=${PIPESTATUS[0]}
    [ "$rc" -eq 0 ] || echo "== $name could not measure (exit $rc)"
    printf '@exit\t%s\t%d\n' "$name" "$rc" >>"$collected"
  done
done
"$table" <"$collected"
