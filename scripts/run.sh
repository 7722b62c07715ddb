#!/usr/bin/env bash
# Installs what is missing, builds the program folder and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/ccache_env.sh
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

build/bin/platform-sim --vehicles 20 --alarm-every 2000 --seconds 60 >"$sim_out" 2>&1 &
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
echo "20 vehicles for 15 s:"
build/bin/svrlink-cli --server 127.0.0.1 --port "$port" --user demo --password demo --fleet --seconds 15 \
    --live-video 5 --out "$out_dir"
echo
echo "Run the tests with: bash scripts/test.sh"
