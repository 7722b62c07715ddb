# Phase timing for the build and test scripts (sourced): `phase NAME CMD...`
# runs CMD and prints its wall time and the CPU time (user + system) of
# everything it ran; `phase_summary` prints the table and the totals.

_phase_times_file=$(mktemp)


# Sets variable $1 to the CPU seconds used so far by this shell's finished
# children. `times` must run in this shell: in a command substitution it
# would speak of the subshell's children.
_children_cpu_into() {
  times >"$_phase_times_file"
  local cpu
  cpu=$(awk 'NR == 2 {
    n = split($0, f, " "); s = 0
    for (i = 1; i <= n; i++) { split(f[i], p, "m"); sub("s", "", p[2]); s += p[1] * 60 + p[2] }
    printf "%.1f", s }' "$_phase_times_file")
  printf -v "$1" '%s' "$cpu"
}

_phase_lines=()
_phase_start_wall=$(date +%s.%N)
_children_cpu_into _phase_start_cpu

phase() {
  local name=$1; shift
  echo "== $name"
  local w0 w1 c0 c1 rc=0 line
  w0=$(date +%s.%N); _children_cpu_into c0
  "$@" || rc=$?
  w1=$(date +%s.%N); _children_cpu_into c1
  line=$(awk -v w0="$w0" -v w1="$w1" -v c0="$c0" -v c1="$c1" -v n="$name" \
    'BEGIN { printf "%8.1f s wall %8.1f s CPU  %s", w1 - w0, c1 - c0, n }')
  _phase_lines+=("$line")
  echo "== time: $line"
  return $rc
}

phase_summary() {
  local w1 c1
  w1=$(date +%s.%N); _children_cpu_into c1
  echo "== phase times"
  printf '%s\n' "${_phase_lines[@]}"
  awk -v w0="$_phase_start_wall" -v w1="$w1" -v c0="$_phase_start_cpu" -v c1="$c1" \
    'BEGIN { printf "%8.1f s wall %8.1f s CPU  total (%.1f CPU-minutes)\n", w1 - w0, c1 - c0, (c1 - c0) / 60 }'
  rm -f "$_phase_times_file"
}
