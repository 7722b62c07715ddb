#!/usr/bin/env bash
# Installs what is missing, builds the program folder and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo
echo "Built into build/:"
echo "  program folder build/bin/:"
find build/bin -maxdepth 1 -type f -printf '    %f\n' 2>/dev/null | sort
echo "  libraries:"
find build -maxdepth 2 -name '*.a' -printf '    %P\n' | sort
echo "  tests, fuzz replays and benchmarks:"
find build/tests build/fuzz build/bench -maxdepth 1 -type f -executable -printf '    %P\n' 2>/dev/null | sort
echo
echo "There is no program to run yet: the libraries and their tests are built."
