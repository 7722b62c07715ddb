#!/usr/bin/env bash
# Installs what is missing, builds the program folder and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/ccache_env.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVENOR_OPT_LEVEL=2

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

# With a display: the loopback platform server with the demo fleet on the
# login's default port, and the desktop client with the server filled in.
has_display() {
    [[ -n ${DISPLAY:-} ]] || return 1
    command -v xdpyinfo >/dev/null 2>&1 || return 0
    xdpyinfo >/dev/null 2>&1
}
if has_display; then
    # The server with the demo fleet and the program logging in to it
    # (scripts/demo.sh, which the demo's journey test runs too).
    scripts/demo.sh
    exit 0
fi
echo "No display: the desktop client needs one (X11). Running the terminal demo instead."
echo

# The demo: the loopback platform server with 20 vehicles, and the
# command-line client following them for 15 seconds.
sim_pid=
sim_out=$(mktemp)
stop_sim() {
    if [[ -n $sim_pid ]]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        sim_pid=
    fi
    rm -f "$sim_out"
}
trap stop_sim EXIT
trap 'exit 130' INT TERM

build/bin/platform-sim --vehicles 20 --alarm-every 2000 --alarm-kinds all --seconds 60 >"$sim_out" 2>&1 &
sim_pid=$!
port=
for _ in $(seq 1 100); do
    port=$(sed -n 's/^platform-sim directory port \([0-9]*\) .*/\1/p' "$sim_out")
    [[ -n $port ]] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $port ]]; then
    echo "platform-sim did not start:" >&2
    cat "$sim_out" >&2
    exit 1
fi
out_dir=build/run-output
mkdir -p "$out_dir"
echo "platform-sim runs on 127.0.0.1 port $port; svrlink-cli loads the device list, decodes 5 s of live video of"
echo "the first vehicle (one JPEG snapshot into $out_dir/), downloads one of its recordings there and follows its"
echo "20 vehicles for 15 s (alarms of every pushed kind; the first platform message also as its event line):"
build/bin/svrlink-cli --server 127.0.0.1 --port "$port" --user demo --password demo --fleet --seconds 15 \
    --live-video 5 --out "$out_dir"
echo
echo "Run the tests with: bash scripts/test.sh"
