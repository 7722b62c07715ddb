#!/usr/bin/env bash
# Installs what is missing, builds the program folder and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo

list() { find "$@" 2>/dev/null | sort | sed 's/^/    /' || true; }
echo
echo "Built into build/:"
echo "  program folder build/bin/:"
list build/bin -type f -printf '%P\n'
echo "  static libraries:"
list build -maxdepth 2 -name '*.a' -printf '%P\n'
echo "  tests, fuzz replays and benchmarks:"
list build/tests build/fuzz build/bench -maxdepth 1 -type f -executable -printf '%P\n'
echo
echo "There is no program to run yet: the libraries and their tests are built."
echo "Run them with: bash scripts/test.sh"
