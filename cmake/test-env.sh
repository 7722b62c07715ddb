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
# The journeys' OCR on one thread: tests run side by side, and idle worker
# threads of its thread pool spin. Only the environment limits it.
export OMP_THREAD_LIMIT=1

xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT

if [ "$display" = 1 ]; then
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
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  export GDK_BACKEND=x11
fi

"$@"
rc=$?
if [ "$rc" -ne 0 ] && [ "${TARVENOR_KEEP_TEST_HOME:-0}" = 1 ]; then
  echo "test-env.sh: kept $dir" >&2
else
  rm -rf "$dir"
fi
exit $rc
