#!/usr/bin/env bash
# The program's floors: a source of tarvenor/ includes only its own floor and
# those below it, and nothing but the program's tests and benchmarks includes
# the composition root (tarvenor/app/). A new folder of tarvenor/ takes its
# place in the floors below. Prints every include that breaks this.
set -euo pipefail
cd "$(dirname "$0")/.."
floors="shell fleet alarm video devices track app"
status=0
grep -rn --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include "tarvenor/' tarvenor |
  grep -v '^tarvenor/tests/' |
  awk -v floors="$floors" '
    BEGIN { n = split(floors, names, " "); for (i = 1; i <= n; i++) level[names[i]] = i }
    {
      file = $0; sub(/:.*/, "", file)
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      split(file, f, "/"); split(target, t, "/")
      if (!(f[2] in level)) { print file " is on no floor of the program"; bad = 1; next }
      if (level[t[2]] > level[f[2]]) { print file " includes " target ", a floor above its own"; bad = 1 }
    }
    END { exit bad }' || status=1
if grep -rn --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include "tarvenor/app/' \
    base platform components controls libsvrlink libmedialink libframedec libdeskbase plugin tools; then
  echo "the files above include the composition root"
  status=1
fi
exit $status
