# Phase timing for the build and test scripts (sourced): `phase NAME CMD...`
# runs CMD and prints its wall time and the CPU time (user + system) of
# everything it ran; `phase_summary` prints the table and the totals.

# CPU seconds used so far by this shell's finished children.
_children_cpu() {
  times | awk 'NR == 2 {
    n = split($0, f, " "); s = 0
    for (i = 1; i <= n; i++) { split(f[i], p, "m"); sub("s", "", p[2]); s += p[1] * 60 + p[2] }
    printf "%.1f", s }'
}

_phase_lines=()
_phase_start_wall=$(date +%s.%N)
_phase_start_cpu=$(_children_cpu)

phase() {
  local name=$1; shift
  echo "== $name"
  local w0 c0 rc=0
  w0=$(date +%s.%N); c0=$(_children_cpu)
  "$@" || rc=$?
  local line
  line=$(awk -v w0="$w0" -v w1="$(date +%s.%N)" -v c0="$c0" -v c1="$(_children_cpu)" -v n="$name" \
    'BEGIN { printf "%8.1f s wall %8.1f s CPU  %s", w1 - w0, c1 - c0, n }')
  _phase_lines+=("$line")
  echo "== time: $line"
  return $rc
}

phase_summary() {
  echo "== phase times"
  printf '%s\n' "${_phase_lines[@]}"
  awk -v w0="$_phase_start_wall" -v w1="$(date +%s.%N)" -v c0="$_phase_start_cpu" -v c1="$(_children_cpu)" \
    'BEGIN { printf "%8.1f s wall %8.1f s CPU  total (%.1f CPU-minutes)\n", w1 - w0, c1 - c0, (c1 - c0) / 60 }'
}
