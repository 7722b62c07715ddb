#!/usr/bin/env bash
# Runs one test process in a world of its own: HOME, the XDG folders and the
# temporary folder in a fresh folder under the build tree (removed afterwards),
# no session bus, and with --display a virtual X display of its own, so that
# tests run in parallel and nothing outside the build tree is written.
#   test-env.sh [--display] [--root DIR] COMMAND [ARG...]
# DIR defaults to $TARVENOR_TEST_ROOT, else the current folder's test-homes/.
# TARVENOR_KEEP_TEST_HOME=1 keeps the folder of a failed run.
# Every test process starts here, so the script starts as few programs as it
# can (a program start costs more CPU than all the shell's own work): the
# shell's builtins wherever they serve, one mkdir for the folders but the
# runtime one, one rm afterwards. build/test-env sources it into its own
# shell rather than starting a second one.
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

# Absolute: the program reads no relative XDG folder.
[[ $root = /* ]] || root=$PWD/$root
# A name no other live process can take: the process id (below 2^22) and 13
# random bits past the folders that failed runs kept, written in six letters
# and digits, as short as before (paths under HOME show in lists a journey
# reads). The mkdir of it below fails rather than share a folder.
new_dir() {
  local n=$(($$ * 8192 + SRANDOM % 8192)) name= i
  local digits=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz
  for i in 1 2 3 4 5 6; do
    name+=${digits:n % 62:1}
    n=$((n / 62))
  done
  dir=$root/run.$name
}
new_dir
while [ -e "$dir" ]; do new_dir; done
[ -d "$root" ] || mkdir -p "$root" || exit 2
# Others may pass through the folder and into tmp (a test may run a program
# as another user); the runtime folder is the user's alone.
mkdir -m 755 "$dir" "$dir/home" "$dir/config" "$dir/cache" "$dir/data" "$dir/state" "$dir/tmp" || exit 2
mkdir -m 700 "$dir/runtime" || exit 2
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
  # The server picks a free display number itself and writes it to the pipe
  # of a coprocess, read with the shell's own read: no race with the servers
  # of other tests, no polling, and no program besides the server. Its end of
  # the pipe closes when it dies, so a failed start is seen at once.
  # -terminate: the server ends with its last client, also when this
  # script is killed before it can stop the server.
  # No GLX: nothing here draws with OpenGL, and without it neither the server
  # nor the toolkit loads the software renderer (a third of a start's CPU).
  # Only the built-in fonts: the toolkit draws text with its own fonts, and
  # the server need not look through the font folders.
  coproc xvfb { exec Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -extension GLX -fp built-ins \
    -terminate 3>&1 >"$dir/xvfb.log" 2>&1 </dev/null; }
  xvfb_pid=$xvfb_PID
  number=
  read -r -t 10 number <&"${xvfb[0]}"
  if [ -z "$number" ]; then
    echo "test-env.sh: the virtual display did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 2
  fi
  # The test inherits neither end of the pipe.
  out=${xvfb[0]} in=${xvfb[1]}
  exec {out}<&- {in}>&-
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
