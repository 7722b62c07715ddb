#!/usr/bin/env bash
# The program's floors: a source of tarvenor/ includes only its own floor and
# those below it, and nothing but the program's tests and benchmarks includes
# the composition root (tarvenor/app/). Prints every include that breaks this.
set -euo pipefail
cd "$(dirname "$0")/.."
floors=(shell fleet alarm video devices track app)
floor_of() {
  local i
  for i in "${!floors[@]}"; do
    [ "${floors[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}
status=0
while IFS= read -r line; do
  file=${line%%:*}
  target=${line#*#include \"tarvenor/}
  target=${target%%\"*}
  from=${file#tarvenor/}
  from=${from%%/*}
  to=${target%%/*}
  if [ "$(floor_of "$to")" -gt "$(floor_of "$from")" ]; then
    echo "$file includes tarvenor/$target, a floor above its own"
    status=1
  fi
done < <(grep -rn --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include "tarvenor/' tarvenor |
         grep -v '^tarvenor/tests/')
while IFS= read -r line; do
  echo "${line%%:*} includes the composition root"
  status=1
done < <(grep -rn --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include "tarvenor/app/' \
         base platform components controls libsvrlink libmedialink libframedec libdeskbase plugin tools || true)
exit $status
