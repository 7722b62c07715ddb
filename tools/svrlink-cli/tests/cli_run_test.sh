#!/usr/bin/env bash
# Runs platform-sim and svrlink-cli against it for a few seconds: the CLI
# must download the device list, decode live video of the first device and save a JPEG of it,
# share the first vehicle's channel between two consumers (when built with the program's objects),
# find the device's recordings of today and download the first one, exit 0
# and print at least one position line (and an alarm line, the simulator raising one every 500 ms,
# of every pushed kind in turn).
# With "unanswered" the CLI logs in at the simulator's data port, where no
# login is answered: it must print the failure code and exit non-zero.
# With "flood" the simulator is a generation-7 server flooding alarm pairs:
# the CLI (built with the alarm store) files them and prints the store's
# newest rows and the class counts.
#   cli_run_test.sh PLATFORM_SIM SVRLINK_CLI [unanswered|flood]
set -euo pipefail
sim_bin=$1
cli_bin=$2
mode=${3:-run}

work=$(mktemp -d)
# The device model keeps its settings under the user's configuration folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
sim_pid=
cleanup() {
    if [[ -n $sim_pid ]]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if [[ $mode == flood ]]; then
    "$sim_bin" --vehicles 5 --seconds 90 --generation 7 --alarm-flood 40 --alarm-flood-types 11:61,2:52 \
        --account demo:secret-pw >"$work/sim.out" 2>&1 &
else
    "$sim_bin" --vehicles 5 --seconds 90 --alarm-every 500 --alarm-kinds all --account demo:secret-pw >"$work/sim.out" 2>&1 &
fi
sim_pid=$!

port=
data_port=
for _ in $(seq 1 200); do
    port=$(sed -n 's/^platform-sim directory port \([0-9]*\) .*/\1/p' "$work/sim.out")
    data_port=$(sed -n 's/^platform-sim directory port [0-9]* data port \([0-9]*\) .*/\1/p' "$work/sim.out")
    [[ -n $port ]] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $port ]]; then
    echo "platform-sim did not print its port"; cat "$work/sim.out"; exit 1
fi

if [[ $mode == unanswered ]]; then
    rc=0
    "$cli_bin" --server 127.0.0.1 --port "$data_port" --user demo --password secret-pw --all 5 --seconds 3 \
        >"$work/cli.out" 2>/dev/null || rc=$?
    cat "$work/cli.out"
    fail=0
    [[ $rc -ne 0 ]] || { echo "FAIL: exit code 0 after a failed login"; fail=1; }
    grep -Eq '^login failed: code [0-9]+$' "$work/cli.out" || { echo "FAIL: no failure code"; fail=1; }
    grep -q '^position ' "$work/cli.out" && { echo "FAIL: positions without a login"; fail=1; }
    grep -q 'secret-pw' "$work/cli.out" && { echo "FAIL: the password was printed"; fail=1; }
    exit $fail
fi

if [[ $mode == flood ]]; then
    rc=0
    "$cli_bin" --server 127.0.0.1 --port "$port" --user demo --password secret-pw --all 5 --seconds 3 \
        >"$work/cli.out" 2>&1 || rc=$?
    cat "$work/cli.out"
    fail=0
    [[ $rc -eq 0 ]] || { echo "FAIL: exit code $rc"; fail=1; }
    # Every alarm id came as a start and an end: the store holds pairs, and
    # pairs of both alarm kinds show both times.
    grep -Eq '^alarm store: [1-9][0-9]* rows \(generation 7\), alarm plug-ins 1$' "$work/cli.out" ||
        { echo "FAIL: no generation-7 alarm store"; fail=1; }
    grep -Eq '^alarm row [0-9]+ \| .* \| start [0-9-]+ [0-9:]+ \| end [0-9-]+ [0-9:]+ \| .*Not handled' "$work/cli.out" ||
        { echo "FAIL: no row with its start and end"; fail=1; }
    # Each row's type is the alarm plug-in's text for it.
    grep -Eq '^alarm row [0-9]+ \| [^|]* \| [^|]*[A-Za-z][^|]* \| start ' "$work/cli.out" ||
        { echo "FAIL: no row named by the alarm plug-in"; fail=1; }
    # No class type is chosen: every unhandled alarm is in class 4, one per row.
    rows=$(sed -n 's/^alarm store: \([0-9]*\) rows.*/\1/p' "$work/cli.out")
    grep -Eq "^alarm classes: .*, Other alarms ${rows:-x}\$" "$work/cli.out" ||
        { echo "FAIL: the classes do not hold every row"; fail=1; }
    exit $fail
fi

rc=0
"$cli_bin" --server 127.0.0.1 --port "$port" --user demo --password secret-pw --fleet --seconds 5 \
    --live-video 2 --out "$work" >"$work/cli.out" 2>&1 || rc=$?
cat "$work/cli.out"

fail=0
[[ $rc -eq 0 ]] || { echo "FAIL: exit code $rc"; fail=1; }
grep -Eq '^device list: [0-9]+ groups, 5 vehicles, 5 devices$' "$work/cli.out" ||
    { echo "FAIL: no device list"; fail=1; }
grep -Eq '^position 1000[1-5] -?[0-9]+\.[0-9]{6} -?[0-9]+\.[0-9]{6}$' "$work/cli.out" ||
    { echo "FAIL: no position line"; fail=1; }
grep -Eq '^alarm 1000[1-5] type ' "$work/cli.out" || { echo "FAIL: no alarm line"; fail=1; }
grep -q 'secret-pw' "$work/cli.out" && { echo "FAIL: the password was printed"; fail=1; }
grep -q '^closed: ' "$work/cli.out" || { echo "FAIL: no clean close"; fail=1; }
# Live video of the first device: pictures decoded and one JPEG saved.
grep -Eq '^live video: [1-9][0-9]* pictures decoded in [0-9.]+ s, [0-9.]+ frames per second$' "$work/cli.out" ||
    { echo "FAIL: no decoded live video"; fail=1; }
snapshot=$(sed -n 's/^snapshot: //p' "$work/cli.out")
if [[ -z $snapshot || ! -s $snapshot ]]; then
    echo "FAIL: no snapshot file"; fail=1
elif [[ $(head -c 3 "$snapshot" | od -An -tx1 | tr -d ' \n') != ffd8ff ]]; then
    echo "FAIL: the snapshot is not a JPEG"; fail=1
fi
# Recordings of the first device: found by a device search, the first one
# downloaded whole as a recording with frames.
grep -Eq '^record search: [1-9][0-9]* recordings of [^ ]+ today$' "$work/cli.out" ||
    { echo "FAIL: no record search"; fail=1; }
download=$(sed -n 's/^record download: \(.*\) \([0-9]*\) bytes, \([0-9-]*\) frames$/\1 \2 \3/p' "$work/cli.out")
read -r record_path record_size record_frames <<<"$download" || true
if [[ -z $record_path || ! -f $record_path ]]; then
    echo "FAIL: no downloaded recording"; fail=1
else
    [[ $(stat -c %s "$record_path") == "$record_size" ]] || { echo "FAIL: the printed size is not the file's"; fail=1; }
    [[ $record_path == "$work"/* ]] || { echo "FAIL: the recording is outside --out"; fail=1; }
    [[ ${record_frames:-0} -gt 0 ]] || { echo "FAIL: the recording holds no frames"; fail=1; }
fi
# Built with the device model (CLI_EXPECT_MODEL=1): the devices went into it,
# took the pushed positions and are printed with their texts.
if [[ ${CLI_EXPECT_MODEL:-0} == 1 ]]; then
    grep -Eq '^model: 5 devices in the device manager$' "$work/cli.out" || { echo "FAIL: no device model"; fail=1; }
    [[ $(grep -Ec '^model 1000[1-5] (online|offline) \| ' "$work/cli.out") -eq 5 ]] ||
        { echo "FAIL: not one model line per device"; fail=1; }
    grep -Eq '^model 1000[1-5] .* km/h \| ' "$work/cli.out" || { echo "FAIL: no position in the model"; fail=1; }
    # The status text of the vehicle lists: the ACC state leads it.
    grep -Eq '^model 1000[1-5] .* \| status: ACC (on|off)' "$work/cli.out" ||
        { echo "FAIL: no status text in the model"; fail=1; }
    grep -Eq '^model: 5 vehicles in [0-9]+ groups, [0-9]+ online$' "$work/cli.out" ||
        { echo "FAIL: no vehicles in the model"; fail=1; }
    # The alarms go through every pushed kind: one platform message is
    # printed as the program's event line, with the vehicle's name.
    grep -Eq '^platform message (2[2-9]|3[0-2]): .+' "$work/cli.out" ||
        { echo "FAIL: no platform message line"; fail=1; }
fi
# Built with the program's shared live streams (CLI_EXPECT_SHARED=1): the
# first vehicle's channel with two consumers over one media session, each
# starting from the stream head, the late one told the running state.
if [[ ${CLI_EXPECT_SHARED:-0} == 1 ]]; then
    grep -Eq '^shared channel: 1 media session for 2 consumers$' "$work/cli.out" ||
        { echo "FAIL: the two consumers did not share one media session"; fail=1; }
    for n in 1 2; do
        grep -Eq "^shared channel consumer $n: [1-9][0-9]* frames \([1-9][0-9]* key frames\) after a stream head of [1-9][0-9]* bytes" \
            "$work/cli.out" || { echo "FAIL: consumer $n got no frames"; fail=1; }
    done
    grep -Eq '^shared channel consumer 2: .*, told message 0 as it joined$' "$work/cli.out" ||
        { echo "FAIL: the late consumer was not told the stream runs"; fail=1; }
fi
# Built with the program's real-time list data (CLI_EXPECT_REALTIME=1): one
# line of the list's cells per vehicle (name, plate colour, GPS time,
# position, speed, alarm, status, mileage, extra, status key), then the counters.
if [[ ${CLI_EXPECT_REALTIME:-0} == 1 ]]; then
    [[ $(grep -Ec '^realtime (V1000[1-5]|Vehicle [1-5]) \| [^|]* \| [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} \| .* \| [A-Za-z_]+$' "$work/cli.out") -eq 5 ]] ||
        { echo "FAIL: not one realtime line per vehicle"; fail=1; }
    grep -Eq '^realtime (V1000[1-5]|Vehicle [1-5]) .* km/h' "$work/cli.out" || { echo "FAIL: no speed in the realtime lines"; fail=1; }
    grep -Eq '^realtime counters: 5 rows, [0-9]+ online, [0-9]+ offline, [0-9]+ alarm, [0-9]+ ACC on, [0-9]+ ACC off, [0-9]+ no position, [0-9]+ input alarm$' "$work/cli.out" ||
        { echo "FAIL: no realtime counters"; fail=1; }
    # The first vehicle's followed positions saved as a track file under the
    # output folder, and the same positions read back from it.
    grep -Eq '^track: [1-9][0-9]* positions of .* saved to .*/GPSData/127\.0\.0\.1-demo/vehicle[0-9]+_[0-9]+\.gps' "$work/cli.out" ||
        { echo "FAIL: no track file saved"; fail=1; }
    grep -Eq '^track: read back [1-9][0-9]* positions of vehicle [0-9]+ \(.*\), the same as saved$' "$work/cli.out" ||
        { echo "FAIL: the track file did not read back"; fail=1; }
fi
# Built with the alarm store (CLI_EXPECT_ALARMS=1): the pushed alarms were
# filed, one row per record on this generation-6 server, with its vehicle (the
# pushed kinds are mixed: platform messages and notices carry no alarm name).
if [[ ${CLI_EXPECT_ALARMS:-0} == 1 ]]; then
    grep -Eq '^alarm store: [1-9][0-9]* rows \(generation 6\), alarm plug-ins 1$' "$work/cli.out" ||
        { echo "FAIL: no alarm store"; fail=1; }
    grep -Eq '^alarm row [0-9]+ \| Vehicle [1-5] \| [^|]* \| [0-9-]+ [0-9:]+ \|' "$work/cli.out" ||
        { echo "FAIL: no alarm row with its vehicle"; fail=1; }
    grep -q '^alarm classes: ' "$work/cli.out" || { echo "FAIL: no class counts"; fail=1; }
fi
exit $fail
