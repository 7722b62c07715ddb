#!/usr/bin/env bash
# Runs one test process in a world of its own: HOME, the XDG folders and the
# temporary folder in a fresh folder under the build tree (removed afterwards),
# no session bus, and with --display a virtual X display of its own, so that
# tests run in parallel and nothing outside the build tree is written.
#   test-env.sh [--display] [--root DIR] COMMAND [ARG...]
# DIR defaults to $TARVENOR_TEST_ROOT, else the current folder's test-homes/.
# TARVENOR_KEEP_TEST_HOME=1 keeps the folder of a failed run.
set -u
display=0
root=${TARVENOR_TEST_ROOT:-$PWD/test-homes}
while [ $# -gt 0 ]; do
  case $1 in
    --display) display=1; shift ;;
    --root) root=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "test-env.sh: no command" >&2; exit 2; }

# Listing tests (test discovery) needs neither a display nor a folder.
for a in "$@"; do
  [ "$a" = --gtest_list_tests ] && exec "$@"
done

mkdir -p "$root" || exit 2
# Absolute: the program reads no relative XDG folder.
root=$(cd "$root" && pwd) || exit 2
dir=$(mktemp -d "$root/run.XXXXXX") || exit 2
mkdir -p "$dir/home" "$dir/config" "$dir/cache" "$dir/data" "$dir/state" "$dir/runtime" "$dir/tmp"
# Others may pass through (a test may run a program as another user).
chmod 755 "$dir" "$dir/tmp"
chmod 700 "$dir/runtime"
export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache XDG_DATA_HOME=$dir/data \
  XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$dir/runtime TMPDIR=$dir/tmp
# No desktop session bus (secret store, accessibility): nothing is started for it.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-session-bus" NO_AT_BRIDGE=1

xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# A virtual display of its own for this process: a server started here,
# which ends with its last client.
own_display() {
  # The server picks a free display number itself and writes it to the pipe:
  # no race with the servers of other tests.
  # -terminate: the server ends with its last client, also when this
  # script is killed before it can stop the server.
  # No GLX: nothing here draws with OpenGL, and without it neither the server
  # nor the toolkit loads the software renderer (a third of a start's CPU).
  # The number comes through a pipe read with the shell's own read: no
  # polling, no process per look.
  mkfifo "$dir/display" || exit 2
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -extension GLX -terminate \
    >"$dir/xvfb.log" 2>&1 3>"$dir/display" &
  xvfb_pid=$!
  number=
  read -r -t 10 number <"$dir/display"
  if [ -z "$number" ]; then
    echo "test-env.sh: the virtual display did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 2
  fi
}

# The keeper of a pooled display (slot $1): starts the server as its child,
# its number going to $1.display, and stops it once no test has held the
# slot for 10 s (it looks every 10 s, under the slot's lock), also after an
# aborted run; then it reaps the server and removes the slot's record.
display_keeper() {
  local slot=$1 server now used number recorded
  # -noreset: a server resets when its last client goes, and a test that
  # connects meanwhile is refused.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -extension GLX -noreset \
    </dev/null >"$slot.log" 2>&1 3>"$slot.display" &
  server=$!
  exec 8>>"$slot.lock" || { kill "$server"; wait "$server"; exit 0; }
  while sleep 10; do
    kill -0 "$server" 2>/dev/null || break
    flock -n 8 || continue
    printf -v now '%(%s)T' -1
    # A slot whose files are gone is idle too.
    used=$(stat -c %Y "$slot.used" 2>/dev/null) || used=0
    if ((now - used >= 10)); then
      kill "$server"
      break
    fi
    flock -u 8
  done
  wait "$server"
  # Its record goes, unless a test has since started a server in the slot.
  flock 8
  read -r number recorded 2>/dev/null <"$slot.server"
  [ "$recorded" = "$$" ] && rm -f "$slot.server"
}

# With TARVENOR_DISPLAY_POOL (a folder): a display used by one test process
# at a time, kept for the next one. Starting a server costs about a third
# of a CPU second; the slot's lock gives this process the server alone, and
# each window test's main puts the pointer, focus and keys back as a new
# server has them. The slot records the display number and its keeper.
pooled_display() {
  local pool=$1 k keeper
  mkdir -p "$pool" || exit 2
  for ((k = 0; k < 64; k++)); do
    exec 9>>"$pool/$k.lock"
    flock -n 9 && break
    exec 9>&-
  done
  if ((k == 64)); then
    own_display
    return
  fi
  slot=$pool/$k
  number= keeper=
  read -r number keeper 2>/dev/null <"$slot.server"
  if [ -n "$keeper" ] && kill -0 "$keeper" 2>/dev/null && [ -S "/tmp/.X11-unix/X$number" ]; then
    return
  fi
  rm -f "$slot.display"
  mkfifo "$slot.display" || exit 2
  : >"$slot.used"
  # Its own session: neither CTest's end of this test nor a signal to it
  # reaches the keeper and its server, which the next test uses.
  setsid bash -c "$(declare -f display_keeper); display_keeper \"\$1\"" keeper "$slot" \
    </dev/null >/dev/null 2>&1 9>&- &
  keeper=$!
  number=
  read -r -t 10 number <"$slot.display"
  rm -f "$slot.display"
  if [ -z "$number" ]; then
    echo "test-env.sh: the virtual display did not start:" >&2
    cat "$slot.log" >&2
    kill "$keeper" 2>/dev/null
    exit 2
  fi
  echo "$number $keeper" >"$slot.server"
}

slot=
if [ "$display" = 1 ]; then
  if [ -n "${TARVENOR_DISPLAY_POOL:-}" ]; then
    pooled_display "$TARVENOR_DISPLAY_POOL"
  else
    own_display
  fi
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  export GDK_BACKEND=x11
fi

# The slot's lock stays with this script, not with the test's processes.
"$@" 9>&-
rc=$?
# The slot is free again when this script ends; it was used now.
[ -n "$slot" ] && : >"$slot.used"
if [ "$rc" -ne 0 ] && [ "${TARVENOR_KEEP_TEST_HOME:-0}" = 1 ]; then
  echo "test-env.sh: kept $dir" >&2
else
  rm -rf "$dir"
fi
exit $rc
