#!/usr/bin/env bash
# Hunts flaky tests: runs the whole CTest suite of a build several rounds
# over, its tests in parallel, while a CPU load generator keeps every core
# busy beside it, and lists every test that ever failed with its output.
#   scripts/flake-hunt.sh [-r ROUNDS] [-j JOBS] [--no-load] BUILD_DIR [CTEST_ARG...]
# e.g. scripts/flake-hunt.sh -r 5 build
#      scripts/flake-hunt.sh -r 3 build-asan
#      scripts/flake-hunt.sh -r 10 build -R 'medialink|svrlink'
# The outputs of failed tests stay in BUILD_DIR/flake-hunt/, a failed
# journey's evidence beside them. Exit status 0 when no test failed in any
# round.
set -uo pipefail
cd "$(dirname "$0")/.."

rounds=5
jobs=$(nproc)
load=1
while [ $# -gt 0 ]; do
  case $1 in
    -r) rounds=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --no-load) load=0; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: scripts/flake-hunt.sh [-r ROUNDS] [-j JOBS] [--no-load] BUILD_DIR [CTEST_ARG...]" >&2; exit 2; }
build=$1
shift
[ -f "$build/CTestTestfile.cmake" ] || { echo "flake-hunt: $build holds no CTest suite" >&2; exit 2; }

out=$build/flake-hunt
rm -rf "$out"
mkdir -p "$out"

# The sanitizers stop at their first report, as in CI.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

load_pids=()
stop_load() {
  for p in "${load_pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${load_pids[@]}"; do wait "$p" 2>/dev/null; done
  load_pids=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM
if [ "$load" = 1 ]; then
  # One busy loop a core, at the tests' own priority.
  for _ in $(seq "$(nproc)"); do
    ( while :; do :; done ) &
    load_pids+=($!)
  done
  echo "flake-hunt: $(nproc) load generators running"
fi

# Splits a round's log into one file per failed test: the output that
# --output-on-failure prints after the test's result line.
split_failures() {
  local log=$1 round=$2
  awk -v dir="$out" -v round="$round" '
    function flush() { if (file != "") close(file); file = "" }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      flush()
      # The result follows the dots after the name ("Passed", "***Failed", ...).
      result = $0
      sub(/^.*[.][.][.]+ +/, "", result)
      if (result !~ /^Passed/) {
        name = $0
        sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name)
        sub(/ .*/, "", name)
        file = dir "/" name ".round" round ".log"
        print $0 > file
        print name >> (dir "/failed.round" round)
      }
      next
    }
    /^ +Start +[0-9]+: / { flush(); next }
    /^[0-9]+% tests passed/ { flush(); next }
    file != "" { print $0 > file }
  ' "$log"
}

failed_rounds=0
for round in $(seq "$rounds"); do
  log=$out/round$round.log
  start=$(date +%s)
  ctest --test-dir "$build" -j "$jobs" --output-on-failure "$@" >"$log" 2>&1
  rc=$?
  split_failures "$log" "$round"
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary (ctest exit $rc)")
  echo "flake-hunt: round $round/$rounds: $summary ($(($(date +%s) - start)) s)"
  if [ -s "$out/failed.round$round" ]; then
    failed_rounds=$((failed_rounds + 1))
    sed 's/^/    failed: /' "$out/failed.round$round"
    # A journey's evidence (screens, logs) is rewritten by the next round.
    while read -r name; do
      [ -d "$build/journey-output/$name" ] && cp -r "$build/journey-output/$name" "$out/$name.round$round"
    done <"$out/failed.round$round"
  elif [ "$rc" -ne 0 ]; then
    failed_rounds=$((failed_rounds + 1))
    echo "    ctest exit $rc: see $log"
  fi
done
stop_load

echo
if cat "$out"/failed.round* >/dev/null 2>&1; then
  echo "flake-hunt: tests that failed (times failed of $rounds rounds):"
  cat "$out"/failed.round* | sort | uniq -c | sort -rn
  echo
  for f in "$out"/*.round*.log; do
    [ -e "$f" ] || continue
    echo "===== $(basename "$f" .log)"
    # The end of each failed test's output: the assertion and the stacks.
    tail -n 60 "$f"
  done
  echo
  echo "flake-hunt: the outputs are in $out/"
  exit 1
fi
if [ "$failed_rounds" -gt 0 ]; then
  echo "flake-hunt: $failed_rounds round(s) failed without a failed test: see $out/round*.log"
  exit 1
fi
echo "flake-hunt: no test failed in $rounds rounds"
