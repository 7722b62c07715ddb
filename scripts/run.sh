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
# The demo server is a provincial-standard platform: a generation-7 server
# whose application information says level 7, and the client's setting 168
# ([CONFIG] ChuanStandard of the user's config.ini) on, so the reminder
# window of the expiring documents opens after the login.
enable_provincial_standard() {
    local folder="${XDG_CONFIG_HOME:-$HOME/.config}/orvex"
    local ini="$folder/config.ini" edited
    mkdir -p "$folder"
    # A first start copies the shipped settings, as the program would.
    [[ -f $ini ]] || cp build/bin/config.ini.bak "$ini" 2>/dev/null || printf '[CONFIG]\n' >"$ini"
    edited=$(mktemp)
    awk '
        /^\[/ {
            if (inConfig && !done) { print "ChuanStandard=1"; done = 1 }
            inConfig = ($0 ~ /^\[CONFIG\]\r?$/)
        }
        inConfig && /^ChuanStandard=/ { if (!done) { print "ChuanStandard=1"; done = 1 }; next }
        { print }
        END { if (!done) { if (!inConfig) print "[CONFIG]"; print "ChuanStandard=1" } }
    ' "$ini" >"$edited" && cat "$edited" >"$ini"
    rm -f "$edited"
}

if has_display; then
    enable_provincial_standard
    sim_log=$(mktemp)
    build/bin/platform-sim --port 6605 --generation 7 --alarm-centre on --vehicles 20 --alarm-every 2000 --alarm-kinds all --add-vehicle-after 60 \
        --talkback-request-after 20 >"$sim_log" 2>&1 &
    sim_window_pid=$!
    trap 'kill "$sim_window_pid" 2>/dev/null || true; rm -f "$sim_log"' EXIT
    for _ in $(seq 1 100); do
        grep -q '^platform-sim directory port' "$sim_log" && break
        kill -0 "$sim_window_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q '^platform-sim directory port 6605' "$sim_log"; then
        echo "platform-sim did not start on port 6605:" >&2
        cat "$sim_log" >&2
        exit 1
    fi
    echo "platform-sim runs on 127.0.0.1 port 6605 with 20 vehicles (a 21st joins a minute after its start). Log in as user demo, password demo; tick \"All vehicles\" in the device tree to list the fleet, click a row to show its vehicle on the map. After the login the record page searches the first vehicle's recordings of today, plays the first and downloads it. Twenty seconds after the login the first vehicle asks for a talkback: accept it in the request window; the voice tab of the camera pane talks, listens and broadcasts. The alarm centre runs beside it: three seconds after the login the top bar's menu shows \"Alarm centre(Logged in)\". The server is a provincial-standard one (generation 7; setting 168 is turned on in your config.ini): the reminder window of expiring documents opens after the login, and a platform user writes every 20 seconds (the event row opens the conversation). The device windows find the demo fleet's parameter files, download tasks and offline files."
    echo "Logs go to ${XDG_CONFIG_HOME:-$HOME/.config}/orvex/Log/."
    # After login the preview pane opens the channels of the fleet's first vehicle.
    first_vehicle=$(sed -n 's/^platform-sim first vehicle \([^ ]*\) channels .*/\1/p' "$sim_log" | head -n 1)
    for _ in $(seq 1 50); do
        [[ -n $first_vehicle ]] && break
        sleep 0.1
        first_vehicle=$(sed -n 's/^platform-sim first vehicle \([^ ]*\) channels .*/\1/p' "$sim_log" | head -n 1)
    done
    open_video=()
    [[ -n $first_vehicle ]] && open_video=(--open-vehicle-video "$first_vehicle")
    # Then the record page searches its recordings of today on the device,
    # plays the first one and downloads it through the download list.
    demo_recordings=()
    [[ -n $first_vehicle ]] && demo_recordings=(--demo-recordings "$first_vehicle")
    build/bin/tarvenor --server 127.0.0.1 --user demo "${open_video[@]}" "${demo_recordings[@]}"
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
