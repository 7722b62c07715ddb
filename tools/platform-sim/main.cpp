// platform-sim: runs the loopback platform server with a demo fleet.
//   platform-sim [--port N] [--data-port N] [--vehicles N]
//                [--devices-per-vehicle N] [--seconds S] [--bind ADDRESS]
//                [--alarm-every MS] [--alarm-kinds alarm|all] [--alarm-type N]
//                [--media-port N] [--media-dir FOLDER] [--account USER:PASSWORD]...
//                [--generation 6|7] [--alarm-flood RATE] [--alarm-flood-count N]
//                [--alarm-flood-types START:END,...] [--add-vehicle-after S]
//                [--hd-video CHANNELS]... [--refuse-stream CHANNELS=CODE]...
//                [--ptz-result CHANNELS=RESULT]... [--color-result CHANNELS=RESULT]...
//                [--record-files N|shapes] [--media-notice-every S]
//                [--track-script NAME]... [--track-interval S] [--talkback-request-after S]
//                [--alarm-centre on] [--map-view world|fleet] [--tile-idle-ms MS] [--record FILE]
//   platform-sim --help
// Prints its ports and runs until SIGINT/SIGTERM or S seconds. Its users log
// in with their passwords only: "demo" with password "demo", and every
// --account (which may also change demo's password); other names are refused. The media
// server streams the test media of FOLDER, by default the testmedia folder
// beside or above the program's folder (build/testmedia for build/bin/).
// --map-view fleet opens the operator's map over the fleet (by default the
// client shows the whole world). --tile-idle-ms closes a map tile connection
// silent that long (default 60 s). --generation 7 answers logins as a
// generation-7 server; --alarm-flood
// pushes RATE generation-7 alarms a second (each a start and an end record)
// from the fleet's devices in turn, N in all (0: until stopped).
// --add-vehicle-after adds a vehicle ("New vehicle", device X10001) S seconds
// after the start and tells the logged-in client that the devices changed;
// with --alarm-every it raises an alarm every MS too.
// SIGUSR1 takes the first vehicle's devices offline (an offline alarm is
// pushed, and the status poll reports it from then on); SIGUSR2 parks the second vehicle with its ACC off (its
// pushed states say only that from then on). With --add-vehicle-after,
// SIGHUP adds the vehicle before its time, so that a test adds it once its
// client is ready.
// The channel options (CHANNELS: all, DEVICE or DEVICE:CHANNEL, channels from 0)
// stream the 1080p test video, refuse live streams so that the client
// reports CODE (-2, -9 or -17), and answer PTZ or colour commands with
// RESULT. The first vehicles of the demo fleet have 4, 8, 4 and 1 channels.
// --media-notice-every pushes a media-file notice of the first vehicle every
// S seconds (its channels and the classes 1, 2 and 5 in turn).
// Track queries are answered from the vehicles' routes, a point per 30 s
// (--track-interval S); --track-script shapes the answers (track_routes.h).
// --record FILE writes a JSON line for every media session's start and end,
// device command, record search and record download it takes, every alarm it
// pushes and every HTTP command (request_journal.h).
#include "base/login_records.h"
#include "platform/program_paths.h"
#include "tools/platform-sim/alarm_flood.h"
#include "tools/platform-sim/track_routes.h"
#include "tools/platform-sim/alarm_centre.h"
#include "tools/platform-sim/chuan_platform.h"
#include "tools/platform-sim/demo_channels.h"
#include "tools/platform-sim/device_settings.h"
#include "tools/platform-sim/demo_talkback_request.h"
#include "tools/platform-sim/dload_task_store.h"
#include "tools/platform-sim/offline_store.h"
#include "tools/platform-sim/param_files.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/fence_store.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "tools/platform-sim/media_file_alarms.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/record_shapes.h"
#include "tools/platform-sim/request_journal.h"
#include "tools/platform-sim/tile_server.h"

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int16_t kAlarmTypeOffline = 67;

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_takeOffline = 0;
volatile std::sig_atomic_t g_parkAccOff = 0;
volatile std::sig_atomic_t g_addVehicle = 0;

void OnSignal(int)
{
    g_stop = 1;
}

void OnOfflineSignal(int)
{
    g_takeOffline = 1;
}

void OnParkSignal(int)
{
    g_parkAccOff = 1;
}

void OnAddVehicleSignal(int)
{
    g_addVehicle = 1;
}

bool ParseNumber(const char* text, long low, long high, long& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < low || v > high)
        return false;
    value = v;
    return true;
}

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: platform-sim [--port N] [--data-port N] [--vehicles N] [--devices-per-vehicle N]"
                 " [--seconds S] [--bind ADDRESS] [--alarm-every MS] [--alarm-kinds alarm|all] [--alarm-type N] [--media-port N]"
                 " [--media-dir FOLDER] [--account USER:PASSWORD]... [--generation 6|7] [--alarm-flood RATE]"
                 " [--alarm-flood-count N] [--alarm-flood-types START:END,...] [--add-vehicle-after S]"
                 " [--hd-video CHANNELS]... [--refuse-stream CHANNELS=CODE]... [--ptz-result CHANNELS=RESULT]..."
                 " [--color-result CHANNELS=RESULT]... [--record-files N|shapes] [--media-notice-every S]"
                 " [--track-script NAME]... [--track-interval S] [--talkback-request-after S] [--alarm-centre on]"
                 " [--map-view world|fleet] [--tile-idle-ms MS] [--record FILE]\n");
}

int Usage()
{
    PrintUsage(stderr);
    return 2;
}

int Help()
{
    PrintUsage(stdout);
    std::printf(
        "\nThe loopback platform server with a demo fleet; runs until SIGINT/SIGTERM or --seconds S.\n"
        "Vehicle i (from 1) has device 10000+i (10001, 10002, ...); their channels are 4, 8, 4 and 1, in turn.\n"
        "Every device streams video and audio, takes snapshots and text messages, talks back and can be\n"
        "listened to, except those of the third vehicle (10003), which stream video only.\n"
        "Log in as demo/demo or an --account.\n"
        "--alarm-every MS raises an alarm of type 2 (--alarm-type N: of type N) every MS milliseconds.\n"
        "The demo fleet holds three offline files and a task of the first device, download tasks of the\n"
        "first three vehicles (23 of the first, over the last six days) and a parameter file of every device.\n\n"
        "Channel options; CHANNELS is all, DEVICE or DEVICE:CHANNEL (channels count from 0):\n"
        "  --hd-video CHANNELS             stream the 1920x1080 H.264 test video\n"
        "  --refuse-stream CHANNELS=CODE   refuse their live streams so that the client reports CODE:\n"
        "                                  -2 or -17 (media address refused with 2 or 45),\n"
        "                                  -9 (media connections refused with 3: live audio,\n"
        "                                  talkback, snapshots; live video goes over RTSP)\n"
        "  --ptz-result CHANNELS=RESULT    answer PTZ commands with RESULT (0 success, 1-255 a failure)\n"
        "  --color-result CHANNELS=RESULT  answer colour settings and readings with RESULT\n"
        "  --record-files N|shapes         the first vehicle's device lists N recordings of today in\n"
        "                                  scrambled order, or one recording of every shape\n"
        "For one channel the most specific choice wins; each option may be given more than once.\n"
        "  --media-notice-every S          push a media-file notice of the first vehicle every S seconds\n"
        "Track queries get the vehicle's route history (driving 07-11 and 13-17 every day):\n"
        "  --alarm-centre on                the alarm-receiving centre on ports 6906 (session) and 7100 (records)\n"
        "  --track-interval S              a point every S seconds (default 30)\n"
        "  --track-script NAME             long (100000 points), slow, refuse, cut (closed after 50),\n"
        "                                  drift, invalid, zero-odometer, falling-odometer,\n"
        "                                  unannounced (a device the counts do not name), short, oversized\n"
        "  --record FILE                   write a JSON line for every media session's start and end\n"
        "                                  (live, listen, talkback, broadcast, snapshot, playback), device\n"
        "                                  command, record search and record download taken, every alarm\n"
        "                                  pushed to a client and every HTTP command (without its session)\n"
        "SIGUSR1 takes the first vehicle's devices offline; SIGUSR2 parks the second vehicle with its ACC off;\n"
        "with --add-vehicle-after, SIGHUP adds the vehicle before its time.\n"
        "The program prints its ports, then \"platform-sim first vehicle DEVICE channels N\".\n");
    return 0;
}

bool IsFolder(const std::string& path)
{
    struct stat info{};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A file every test media folder holds.
constexpr const char* kMediaProbeFile = "h264_320x240_50f.h264";

// The testmedia folder beside or above the program's folder that holds the
// media, else the one the build named (a build folder may use another
// build's media and keep an empty testmedia folder of its own).
std::string FindMediaDir()
{
    const std::string programDir = platform::ProgramDir();
    if (!programDir.empty()) {
        for (const char* candidate : {"testmedia", "../testmedia"}) {
            const std::string path = programDir + candidate;
            if (IsFolder(path) && IsFile(path + "/" + kMediaProbeFile))
                return path;
        }
    }
    return sim::DefaultMediaDir();
}

} // namespace

int main(int argc, char** argv)
{
    sim::SimOptions options;
    options.vehicles = 10;
    long seconds = 0;
    long alarmEveryMs = 0;
    bool alarmKindsMixed = false;
    long alarmType = 2;
    bool mediaDirGiven = false;
    std::vector<std::pair<std::string, std::string>> accounts;
    long generation = 6;
    long addVehicleAfter = -1;
    long mediaNoticeEvery = 0;
    long talkbackRequestAfter = -1;
    bool alarmCentre = false;
    sim::AlarmFloodPlan flood;
    flood.alarmsPerSecond = 0;
    sim::DemoChannels demoChannels;
    long recordFiles = -1; // -2: one of every shape
    sim::TrackAnswerOptions trackOptions;
    bool trackOptionsGiven = false;
    std::string recordPath;
    bool mapOverFleet = false;
    long tileIdleMs = 0;
    for (int i = 1; i < argc; i += 2) { // every option but --help takes one value
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long number = 0;
        if (arg == "--help" || arg == "-h") {
            return Help();
        } else if (value != nullptr && sim::ParseDemoChannelOption(arg, value, demoChannels)) {
            // read into the channel options
        } else if (sim::ParseTrackOption(arg, value, trackOptions)) {
            trackOptionsGiven = true;
        } else if (arg == "--port" && ParseNumber(value, 0, 65535, number)) {
            options.directoryPort = static_cast<uint16_t>(number);
        } else if (arg == "--data-port" && ParseNumber(value, 0, 65535, number)) {
            options.dataPort = static_cast<uint16_t>(number);
        } else if (arg == "--vehicles" && ParseNumber(value, 0, 100000, number)) {
            options.vehicles = static_cast<int>(number);
        } else if (arg == "--devices-per-vehicle" && ParseNumber(value, 1, 16, number)) {
            options.devicesPerVehicle = static_cast<int>(number);
        } else if (arg == "--seconds" && ParseNumber(value, 0, 100000000, number)) {
            seconds = number;
        } else if (arg == "--alarm-every" && ParseNumber(value, 0, 100000000, number)) {
            alarmEveryMs = number;
        } else if (arg == "--alarm-type" && ParseNumber(value, 1, 32767, number)) {
            alarmType = number;
        } else if (arg == "--alarm-kinds" && value != nullptr &&
                   (std::strcmp(value, "alarm") == 0 || std::strcmp(value, "all") == 0)) {
            // all: the alarms go through every pushed kind, not type 2 only.
            alarmKindsMixed = std::strcmp(value, "all") == 0;
        } else if (arg == "--media-port" && ParseNumber(value, 0, 65535, number)) {
            options.mediaPort = static_cast<uint16_t>(number);
        } else if (arg == "--media-dir" && value != nullptr) {
            options.mediaDir = value;
            mediaDirGiven = true;
        } else if (arg == "--media-notice-every" && ParseNumber(value, 1, 86400, number)) {
            mediaNoticeEvery = number;
        } else if (arg == "--tile-idle-ms" && ParseNumber(value, 1, 3600000, number)) {
            tileIdleMs = number;
        } else if (arg == "--map-view" && value && (std::string(value) == "world" || std::string(value) == "fleet")) {
            // fleet: the operator's map opens over the fleet, not the world.
            mapOverFleet = std::string(value) == "fleet";
        } else if (arg == "--alarm-centre" && value && std::string(value) == "on") {
            // The alarm-receiving centre on its ports 6906 and 7100.
            alarmCentre = true;
        } else if (arg == "--talkback-request-after" && ParseNumber(value, 0, 86400, number)) {
            // The first vehicle asks for a talkback once, S seconds after a
            // client's alarm link follows it.
            talkbackRequestAfter = number;
        } else if (arg == "--generation" && ParseNumber(value, 6, 7, number)) {
            generation = number;
        } else if (arg == "--alarm-flood" && ParseNumber(value, 1, 1000000, number)) {
            flood.alarmsPerSecond = static_cast<int>(number);
        } else if (arg == "--alarm-flood-count" && ParseNumber(value, 0, 100000000, number)) {
            flood.alarms = static_cast<uint64_t>(number);
        } else if (arg == "--alarm-flood-types" && value != nullptr && sim::ParseAlarmFloodTypes(value, flood.types)) {
            // read into the plan
        } else if (arg == "--add-vehicle-after" && ParseNumber(value, 0, 100000000, number)) {
            addVehicleAfter = number;
        } else if (arg == "--record-files" && value != nullptr && std::strcmp(value, "shapes") == 0) {
            recordFiles = -2;
        } else if (arg == "--record-files" && ParseNumber(value, 0, 1000000, number)) {
            recordFiles = number;
        } else if (arg == "--record" && value != nullptr && *value != '\0') {
            recordPath = value;
        } else if (arg == "--bind" && value != nullptr) {
            options.bindAddress = value;
        } else if (arg == "--account" && value != nullptr && std::strchr(value, ':') != nullptr &&
                   *value != ':') {
            const std::string account = value;
            const size_t colon = account.find(':');
            accounts.emplace_back(account.substr(0, colon), account.substr(colon + 1));
        } else {
            return Usage();
        }
    }

    if (!mediaDirGiven)
        options.mediaDir = FindMediaDir();

    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction offline{};
    offline.sa_handler = OnOfflineSignal;
    sigemptyset(&offline.sa_mask);
    sigaction(SIGUSR1, &offline, nullptr);
    struct sigaction park{};
    park.sa_handler = OnParkSignal;
    sigemptyset(&park.sa_mask);
    sigaction(SIGUSR2, &park, nullptr);
    if (addVehicleAfter >= 0) {
        struct sigaction addVehicle{};
        addVehicle.sa_handler = OnAddVehicleSignal;
        sigemptyset(&addVehicle.sa_mask);
        sigaction(SIGHUP, &addVehicle, nullptr);
    }

    sim::PlatformSim platform(options);
    if (!recordPath.empty() && !platform.Journal().Open(recordPath)) {
        std::fprintf(stderr, "platform-sim: cannot write the record %s\n", recordPath.c_str());
        return 1;
    }
    if (!platform.Start()) {
        std::fprintf(stderr, "platform-sim: cannot start on %s\n", options.bindAddress.c_str());
        return 1;
    }
    platform.GetFleet().SetAlarmKindsMixed(alarmKindsMixed);
    platform.GetFleet().SetAlarmType(static_cast<int16_t>(alarmType));
    sim::ApplyDemoChannels(platform, demoChannels);
    // Some terminals of mobile style, which the resource search lists.
    platform.GetFleet().MakeDemoMobileVehicles();
    // And one without audio or snapshots, whose menus offer only video.
    platform.GetFleet().MakeDemoVideoOnlyVehicle();
    sim::AddDemoFences(platform.Fences(), platform.GetFleet());
    sim::AddDemoOfflineFiles(platform.Offline(), platform.GetFleet());
    sim::AddDemoDloadTasks(platform.DloadTasks(), platform.GetFleet());
    sim::AddDemoParamFiles(platform.ParamFiles(), platform.GetFleet());
    if (trackOptionsGiven)
        sim::UseTrackAnswers(platform.Queries(), platform.GetFleet(), trackOptions);
    if (mapOverFleet)
        sim::ServeMapOverFleet(platform.Downloads(), platform.GetFleet());
    if (tileIdleMs > 0)
        platform.Tiles().SetIdleCloseMs(static_cast<int>(tileIdleMs));
    // The demo's users, and no one else.
    platform.Directory().SetAcceptUnknownUsers(false);
    for (const auto& [user, password] : accounts)
        platform.Directory().SetUserPassword(user, password);
    platform.GetFleet().SetAlarmEvery(static_cast<int>(alarmEveryMs));
    if (generation == 7) {
        sim::LoginOutcome outcome;
        outcome.serverKind = 2;
        platform.Directory().SetLoginOutcome(outcome);
    }
    sim::AlarmFlood flooding(platform.GetFleet(), platform.Subs());
    if (flood.alarmsPerSecond > 0) {
        flood.devices = platform.GetFleet().Devices();
        flooding.Start(flood);
    }
    // The directory port serves HTTP (the map tiles too); the application
    // information names it as the web port.
    platform.GetFleet().SetWebServer(options.bindAddress, platform.DirectoryPort());
    std::printf("platform-sim directory port %u data port %u vehicles %d devices per vehicle %d\n",
                static_cast<unsigned>(platform.DirectoryPort()), static_cast<unsigned>(platform.DataPort()),
                options.vehicles, options.devicesPerVehicle);
    std::printf("platform-sim media port %u\n", static_cast<unsigned>(platform.MediaPort()));
    // For scripts that open the first vehicle's channels in the client.
    if (!platform.GetFleet().Vehicles().empty()) {
        const sim::FleetVehicle& first = platform.GetFleet().Vehicles().front();
        std::printf("platform-sim first vehicle %s channels %d\n", first.deviceId.c_str(), first.channels);
    }
    if (recordFiles != -1 && !platform.GetFleet().Vehicles().empty())
        sim::ListDemoRecordings(platform.Records(), platform.GetFleet().Vehicles().front().deviceId, recordFiles);
    std::fflush(stdout);

    // The provincial platform's users; one of them writes every 20 s.
    sim::ChuanPlatform chuanDemo(platform, "demo");
    chuanDemo.Install();
    chuanDemo.AddHistory(2, 1, "Good morning, please report the road conditions.");
    chuanDemo.AddHistory(1, 2, "All roads clear.");
    if (!platform.GetFleet().Vehicles().empty())
        chuanDemo.SetAutoReply(platform.GetFleet().Vehicles().front().deviceId, 1);
    sim::AlarmCentre centre;
    if (alarmCentre)
        sim::StartDemoAlarmCentre(centre, platform.GetFleet());
    // Data-flow use, oil tables, renames and service states of the demo fleet.
    sim::DeviceSettings deviceSettings(platform.GetFleet());
    deviceSettings.AddDemoData();
    deviceSettings.Install(platform.Downloads(), platform.Commands());
    const auto started = std::chrono::steady_clock::now();
    const auto end = started + std::chrono::seconds(seconds);
    auto nextChuanMessage = started + std::chrono::seconds(20);
    int chuanMessages = 0;
    uint64_t mediaNotices = 0;
    sim::DemoTalkbackRequest talkbackRequest(talkbackRequestAfter);
    auto nextMediaNotice = started + std::chrono::seconds(mediaNoticeEvery);
    std::string joinedDevice;
    auto nextJoinedAlarm = started;
    while (g_stop == 0 && (seconds == 0 || std::chrono::steady_clock::now() < end)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        talkbackRequest.Tick(platform);
        if (std::chrono::steady_clock::now() >= nextChuanMessage && !platform.GetFleet().Vehicles().empty()) {
            nextChuanMessage += std::chrono::seconds(20);
            chuanDemo.PushMessage(platform.GetFleet().Vehicles().front().deviceId, 2, 1,
                                  "Status check " + std::to_string(++chuanMessages));
        }
        const bool addDue =
            g_addVehicle != 0 || std::chrono::steady_clock::now() >= started + std::chrono::seconds(addVehicleAfter);
        if (addVehicleAfter >= 0 && addDue) {
            addVehicleAfter = -1;
            sim::Fleet& fleet = platform.GetFleet();
            const std::string device = fleet.AddVehicle("New vehicle", fleet.Groups().back().id, 4);
            const std::string paramFile = sim::DemoParamFileText(device, 4);
            platform.ParamFiles().Set(device, std::vector<uint8_t>(paramFile.begin(), paramFile.end()));
            const bool told = platform.Directory().SendNotice(kLoginNoticeDeviceChange);
            std::printf("platform-sim added vehicle with device %s%s\n", device.c_str(),
                        told ? ", client told" : ", no client to tell");
            std::fflush(stdout);
            joinedDevice = device;
            nextJoinedAlarm = std::chrono::steady_clock::now();
        }
        // The fleet's round of alarms covers the vehicles it started with; a
        // joined vehicle raises its own at the same period and of the same type.
        if (!joinedDevice.empty() && alarmEveryMs > 0 && std::chrono::steady_clock::now() >= nextJoinedAlarm) {
            nextJoinedAlarm = std::chrono::steady_clock::now() + std::chrono::milliseconds(alarmEveryMs);
            platform.GetFleet().RaiseAlarm(joinedDevice, static_cast<int16_t>(alarmType));
        }
        if (g_takeOffline != 0 && !platform.GetFleet().Vehicles().empty()) {
            g_takeOffline = 0;
            sim::Fleet& fleet = platform.GetFleet();
            const sim::FleetVehicle& first = fleet.Vehicles().front();
            for (int i = 0; i < first.deviceCount; ++i) {
                const std::string device = fleet.AllDevices()[first.firstDevice + static_cast<size_t>(i)].deviceId;
                fleet.Changes().SetOnline(device, false);
                fleet.RaiseAlarm(device, kAlarmTypeOffline);
            }
            std::printf("platform-sim took vehicle %s offline\n", first.name.c_str());
            std::fflush(stdout);
        }
        if (g_parkAccOff != 0 && platform.GetFleet().Vehicles().size() >= 2) {
            g_parkAccOff = 0;
            const sim::FleetVehicle& second = platform.GetFleet().Vehicles()[1];
            platform.GetFleet().ParkWithAccOff(second.deviceId);
            std::printf("platform-sim parked vehicle %s with its ACC off\n", second.name.c_str());
            std::fflush(stdout);
        }
        if (mediaNoticeEvery > 0 && std::chrono::steady_clock::now() >= nextMediaNotice &&
            !platform.GetFleet().Vehicles().empty()) {
            nextMediaNotice += std::chrono::seconds(mediaNoticeEvery);
            const sim::FleetVehicle& first = platform.GetFleet().Vehicles().front();
            sim::PushMediaFileAlarm(platform, sim::DemoMediaNotice(first.deviceId, first.channels, mediaNotices++,
                                                                   static_cast<int64_t>(std::time(nullptr))));
        }
    }
    flooding.Stop();
    centre.Stop();
    platform.Stop();
    std::printf("platform-sim stopped\n");
    return 0;
}
