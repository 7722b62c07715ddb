#!/usr/bin/env bash
# The desktop demo: the loopback platform server with the demo fleet, and
# the program logging in to it, which opens the first vehicle's live video
# in the preview pane and in the polling window (a popup in the bottom right
# corner, so that it stays on screen beside the record page) and plays one
# of its recordings on the record page.
#   scripts/demo.sh [PROGRAM_OPTION...]
# Needs a display and a built program folder. The options go to the program
# (tests add --password-env VAR --auto-login). Environment:
#   TARVENOR_DEMO_BIN          the program folder (default build/bin)
#   TARVENOR_DEMO_PORT         the directory port (default 6605, the login's
#                              default; 0: a free one, written to config.ini)
#   TARVENOR_DEMO_SIM_OPTIONS  more platform-sim options (e.g. --record FILE)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${TARVENOR_DEMO_BIN:-build/bin}
port=${TARVENOR_DEMO_PORT:-6605}
read -r -a sim_options <<<"${TARVENOR_DEMO_SIM_OPTIONS:-}"

config_folder="${XDG_CONFIG_HOME:-$HOME/.config}/orvex"
ini="$config_folder/config.ini"

# Sets KEY=VALUE in the [CONFIG] section of the user's config.ini.
set_config() {
    local key=$1 value=$2 edited
    edited=$(mktemp)
    awk -v key="$key" -v value="$value" '
        /^\[/ {
            if (inConfig && !done) { print key "=" value; done = 1 }
            inConfig = ($0 ~ /^\[CONFIG\]\r?$/)
        }
        inConfig && tolower($0) ~ "^" tolower(key) "=" { if (!done) { print key "=" value; done = 1 }; next }
        { print }
        END { if (!done) { if (!inConfig) print "[CONFIG]"; print key "=" value } }
    ' "$ini" >"$edited" && cat "$edited" >"$ini"
    rm -f "$edited"
}

# Removes KEY from the [CONFIG] section of the user's config.ini.
remove_config() {
    local key=$1 edited
    edited=$(mktemp)
    awk -v key="$key" '
        /^\[/ { inConfig = ($0 ~ /^\[CONFIG\]\r?$/) }
        inConfig && tolower($0) ~ "^" tolower(key) "=" { next }
        { print }
    ' "$ini" >"$edited" && cat "$edited" >"$ini"
    rm -f "$edited"
}

# The demo's settings are the demo's only: each key it sets gets back the
# value it had (or goes again) when the demo ends, however it ends.
saved_keys=()
declare -A saved_values=()
demo_config() {
    local key=$1 value=$2 line
    if [[ ! -v "saved_values[$key]" ]]; then
        saved_keys+=("$key")
        line=$(awk -v key="$key" '
            /^\[/ { inConfig = ($0 ~ /^\[CONFIG\]\r?$/) }
            inConfig && tolower($0) ~ "^" tolower(key) "=" { sub(/\r$/, ""); print; exit }
        ' "$ini")
        saved_values[$key]=${line:+=${line#*=}}
    fi
    set_config "$key" "$value"
}
restore_config() {
    local key
    [[ -f $ini ]] || return 0
    for key in "${saved_keys[@]}"; do
        if [[ -n ${saved_values[$key]} ]]; then
            set_config "$key" "${saved_values[$key]#=}"
        else
            remove_config "$key"
        fi
    done
}

# The demo server is a provincial-standard platform: a generation-7 server
# whose application information says level 7, and the client's setting 168
# ([CONFIG] ChuanStandard of the user's config.ini) on for the demo, so the
# reminder window of the expiring documents opens after the login.
mkdir -p "$config_folder"
# A first start copies the shipped settings, as the program would.
[[ -f $ini ]] || cp "$bin/config.ini.bak" "$ini" 2>/dev/null || printf '[CONFIG]\n' >"$ini"
trap restore_config EXIT
demo_config ChuanStandard 1
# The demo's polling window keeps showing the first vehicle: the longest
# turn, and no stop when the operator is idle.
demo_config PollingTime 9999
demo_config PollingCloseTime 0
# The administrative regions in English (the event pane's region tab).
demo_config AdministrativeregionShow 1

sim_log=$(mktemp)
"$bin/platform-sim" --port "$port" --generation 7 --alarm-centre on --vehicles 20 --alarm-every 2000 \
    --alarm-kinds all --add-vehicle-after 60 --talkback-request-after 20 "${sim_options[@]}" >"$sim_log" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -f "$sim_log"; restore_config' EXIT
trap 'exit 143' TERM INT
started_port=
first_vehicle=
for _ in $(seq 1 100); do
    started_port=$(sed -n 's/^platform-sim directory port \([0-9]*\) .*/\1/p' "$sim_log")
    first_vehicle=$(sed -n 's/^platform-sim first vehicle \([^ ]*\) channels .*/\1/p' "$sim_log" | head -n 1)
    [[ -n $started_port && -n $first_vehicle ]] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $started_port || ($port != 0 && $started_port != "$port") ]]; then
    echo "platform-sim did not start on port $port:" >&2
    cat "$sim_log" >&2
    exit 1
fi
[[ $port == 0 ]] && demo_config DirPort "$started_port"
echo "platform-sim runs on 127.0.0.1 port $started_port with 20 vehicles (a 21st joins a minute after its start). Log in as user demo, password demo; tick \"All vehicles\" in the device tree to list the fleet, click a row to show its vehicle on the map. After the login the preview pane opens the first vehicle's channels, the polling window in the bottom right corner shows them too (it stays on screen over every page: close it with its close box), and the record page searches its recordings of today, plays the first and downloads it. Twenty seconds after the login the first vehicle asks for a talkback: accept it in the request window; the voice tab of the camera pane talks, listens and broadcasts. The alarm centre runs beside it: three seconds after the login the top bar's menu shows \"Alarm centre(Logged in)\". The server is a provincial-standard one (generation 7; setting 168 is on in your config.ini while the demo runs): the reminder window of expiring documents opens after the login, and a platform user writes every 20 seconds (the event row opens the conversation). The device windows find the demo fleet's parameter files, download tasks and offline files."
echo "Logs go to $config_folder/Log/."
demo=()
[[ -n $first_vehicle ]] && demo=(--open-vehicle-video "$first_vehicle" --demo-recordings "$first_vehicle" --demo-polling "$first_vehicle")
"$bin/tarvenor" --server 127.0.0.1 --user demo "${demo[@]}" "$@"
