// svrlink-cli: loads libsvrlink.so from its own folder, logs in, subscribes
// a device list and prints every pushed position and alarm as one line
// until --seconds have passed or SIGINT/SIGTERM arrives, then closes the
// subscriptions, logs out and uninitialises. Exit code 0 after a clean run,
// 1 when the library cannot be used or the login fails, 2 for a bad command
// line. The password and the session text are never printed.
#include "base/module_path.h"
#include "platform/dyn_lib.h"
#include "platform/local_clock.h"
#include "tools/svrlink-cli/cli_options.h"
#include "tools/svrlink-cli/fleet_download.h"
#include "tools/svrlink-cli/live_video.h"
#include "tools/svrlink-cli/medialink_api.h"
#include "tools/svrlink-cli/record_lines.h"
#include "tools/svrlink-cli/record_step.h"
#include "tools/svrlink-cli/svrlink_api.h"
#if defined(SVRLINK_CLI_MODEL)
#include "tools/svrlink-cli/fleet_model.h"
#endif
#if defined(SVRLINK_CLI_SHARED_CHANNEL)
#include "tools/svrlink-cli/shared_channel.h"
#endif
#if defined(SVRLINK_CLI_REALTIME)
#include "tools/svrlink-cli/realtime_lines.h"
#include "tools/svrlink-cli/track_demo.h"
#endif
#if defined(SVRLINK_CLI_ALARMS)
#include "tools/svrlink-cli/alarm_demo.h"
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kLoginWait = std::chrono::seconds(60);
constexpr auto kDownloadWait = std::chrono::seconds(120);
// Upper bound of one sleep or wait slice, and so roughly how long a signal goes unnoticed in the
// loops that use it.
constexpr auto kPoll = std::chrono::milliseconds(100);
[[maybe_unused]] constexpr auto kAddressWait = std::chrono::milliseconds(500);
[[maybe_unused]] constexpr int kAlarmRowsShown = 8;

// The handler does nothing but set this flag, because locking, printing or notifying is not
// allowed in a signal handler. The loops poll it instead.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

// Shared with the library's callback threads.
class Output {
public:
    // Text, newline and flush happen under one lock, so lines from different callback threads do
    // not mix. The flush makes a line visible at once even when stdout is a pipe.
    void Line(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    // Login messages: the first code is the login's outcome, later ones are printed.
    void LoginCode(int code)
    {
        {
            // The inner block releases the mutex before Line is called. Line locks the same mutex,
            // which is not recursive, so calling it with the lock held would hang.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_firstCode < 0) {
                m_firstCode = code;
                m_codeArrived.notify_all();
                return;
            }
        }
        Line("login message code " + std::to_string(code));
    }

    // The first login code, or -1 when none came in time or a stop was asked.
    int WaitFirstCode()
    {
        const auto end = std::chrono::steady_clock::now() + kLoginWait;
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait is cut into slices of kPoll because a signal cannot notify the condition
        // variable. A code wakes it at once, a stop is seen within about 100 ms, and after 60 s
        // the result is still -1.
        while (m_firstCode < 0 && g_stop == 0 && std::chrono::steady_clock::now() < end)
            m_codeArrived.wait_for(lock, kPoll);
        return m_firstCode;
    }

    // Counted on callback threads and read by main for the closing line, hence atomic.
    std::atomic<uint64_t> positions{0};
    std::atomic<uint64_t> alarms{0};
    // The first platform message is also printed as the event line it makes.
    std::atomic<bool> platformMessageShown{false};
#if defined(SVRLINK_CLI_MODEL)
    // Set before the subscriptions start and cleared after they stopped.
    cli::FleetModel* model = nullptr;
#endif
#if defined(SVRLINK_CLI_REALTIME)
    // Follows the same rule as model: set before the subscriptions start, cleared after they stop,
    // and owned by Run.
    cli::TrackDemo* track = nullptr;
#endif
#if defined(SVRLINK_CLI_ALARMS)
    // The same for the alarm store the pushed alarms are filed into.
    cli::AlarmDemo* alarmStore = nullptr;
#endif

private:
    // Guards both stdout and m_firstCode. A negative m_firstCode means that no login code has come
    // yet.
    std::mutex m_mutex;
    std::condition_variable m_codeArrived;
    int m_firstCode = -1;
};

void OnLoginMsg(int code, void* user)
{
    static_cast<Output*>(user)->LoginCode(code);
}

// Counts the report, passes it to the model and the track when they are set, then prints it. The
// pointers are read without a lock, which holds only because Run changes them while no
// subscription is running.
void OnRunning(const _GPSVehicleState* record, void* user)
{
    if (record == nullptr)
        return;
    auto* out = static_cast<Output*>(user);
    out->positions.fetch_add(1);
#if defined(SVRLINK_CLI_MODEL)
    if (out->model)
        out->model->Push(*record);
#endif
#if defined(SVRLINK_CLI_REALTIME)
    if (out->track)
        out->track->Push(*record);
#endif
    out->Line(cli::PositionLine(*record));
}

void OnAlarm(const _tagGPSVehicleAlarm* record, int length, void* user)
{
    // A record shorter than the structure is dropped before any field is read. A longer one is
    // accepted, and only the known part is used.
    if (record == nullptr || length < static_cast<int>(sizeof(_tagGPSVehicleAlarm)))
        return;
    auto* out = static_cast<Output*>(user);
    out->alarms.fetch_add(1);
#if defined(SVRLINK_CLI_ALARMS)
    // Only queues the alarm; the store itself is filled by File on the main thread.
    if (out->alarmStore)
        out->alarmStore->Push(*record);
#endif
    out->Line(cli::AlarmLine(*record));
#if defined(SVRLINK_CLI_MODEL)
    if (out->model && !out->platformMessageShown.load()) {
        const std::string text = cli::FleetModel::PlatformMessageText(*record);
        // The load above merely saves formatting work. The exchange decides: if two threads get
        // here together, just one sees false and prints. Testing the text first keeps ordinary
        // alarms from using up the single print.
        if (!text.empty() && !out->platformMessageShown.exchange(true))
            out->Line("platform message " + std::to_string(record->sSubType) + ": " + text);
    }
#endif
}

// The two subscriptions, closed (stopped first) when it goes.
class Subscriptions {
public:
    // Keeps a reference to api, which must outlive this object because the destructor calls
    // through it.
    explicit Subscriptions(const cli::SvrlinkApi& api) : m_api(api) {}
    // Also cleans up after a Start that failed halfway: a handle that was never opened is still
    // null and is skipped. Each channel is stopped before its handle is closed.
    ~Subscriptions()
    {
        if (m_run != nullptr) {
            m_api.VRStopVRChan(m_run);
            m_api.VRCloseVehiRun(m_run);
        }
        if (m_alarm != nullptr) {
            m_api.VAStopVAChan(m_alarm);
            m_api.VACloseVehiAlarm(m_alarm);
        }
    }
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    bool Start(const std::vector<std::string>& devices, Output& out)
    {
        // The tests stop at the first failure. If the alarm handle cannot be opened, the running
        // handle stays set and the destructor closes it.
        if (m_api.VROpenVehiRun(&m_run) != 0 || m_run == nullptr || m_api.VAOpenVehiAlarm(&m_alarm) != 0 ||
            m_alarm == nullptr)
            return false;
        // Both callbacks are in place before either channel starts, so no early record is lost.
        m_api.VRSetRunningCB(m_run, &out, OnRunning);
        m_api.VASetAlarmInfoCB(m_alarm, &out, OnAlarm);
        // The alarm call takes all ids as one block of 32-byte slots: the first id fills bytes 0
        // to 31, the second 32 to 63. The block starts zeroed, so an id of at most 31 characters
        // always ends in a zero. ParseDeviceList and DownloadFleet both keep ids within that
        // length.
        std::vector<char> ids(devices.size() * 32, '\0');
        for (size_t i = 0; i < devices.size(); ++i) {
            std::memcpy(&ids[i * 32], devices[i].data(), devices[i].size()); // at most 31 characters
            // The running channel takes its devices one at a time, numbered from 1.
            m_api.VRAddDevice(m_run, static_cast<int>(i + 1), devices[i].c_str());
        }
        // The alarm device list is set before either channel starts, and a failure skips the steps
        // after it.
        return m_api.VASetAlarmDevice(m_alarm, ids.data(), static_cast<int>(devices.size())) == 0 &&
               m_api.VRStartVRChan(m_run) == 0 && m_api.VAStartVAChan(m_alarm) == 0;
    }

private:
    const cli::SvrlinkApi& m_api;
    SVRLINK_VRHANDLE m_run = nullptr;
    SVRLINK_VAHANDLE m_alarm = nullptr;
};

// The first device's recordings of today (a device search), and the first
// of them downloaded into the output folder.
int RunRecords(const cli::MedialinkApi& media, const std::string& device, const std::string& outDir, Output& out)
{
    // Today is the date on this machine's local clock, whatever the time zone of the device.
    const SYSTEMTIME today = platform::GetLocalTime();
    const cli::RecordStepResult records =
        cli::RunRecordStep(media, device, today.wYear, today.wMonth, today.wDay, outDir, g_stop);
    // Three outcomes are kept apart: a failed search returns 1, a search that finds nothing
    // returns 0 because that is no error, and a recording found but not saved returns 1.
    if (!records.searched) {
        out.Line("record search: failed (code " + std::to_string(records.failure) + ")");
        return 1;
    }
    out.Line("record search: " + std::to_string(records.found) + " recordings of " + device + " today");
    if (records.found == 0)
        return 0;
    if (records.path.empty()) {
        out.Line("record download: failed (code " + std::to_string(records.failure) + ")");
        return 1;
    }
    out.Line("record download: " + records.path + " " + std::to_string(records.size) + " bytes, " +
             std::to_string(records.frames) + " frames");
    return 0;
}

// Live video of the first device through libmedialink.so, which the server
// link library loaded and initialised.
int RunLive(const cli::CliOptions& options, const std::string& device, Output& out)
{
    platform::DynLib library;
    const std::string path = GetModuleDir() + "libmedialink.so";
    cli::MedialinkApi media;
    std::string error;
    // error is filled only by Bind, so a library that does not open is reported by its path alone.
    if (!library.Open(path) || !media.Bind(library, error)) {
        out.Line("live video: cannot use " + path + (error.empty() ? "" : ": " + error));
        return 1;
    }
    out.Line("live video of " + device + " channel 0 for " + std::to_string(options.liveSeconds) + " s");
    const cli::LiveVideoResult live = cli::RunLiveVideo(media, device, 0, options.liveSeconds, options.outDir, g_stop);
    if (live.pictures == 0) {
        out.Line("live video: no picture decoded (last message " + std::to_string(live.lastMessage) + ")");
        return 1;
    }
    char line[160];
    // The division is guarded against a measured time of 0. For example, 250 pictures in 10 s
    // print as 25.0 frames per second.
    std::snprintf(line, sizeof(line), "live video: %d pictures decoded in %.1f s, %.1f frames per second",
                  live.pictures, live.seconds, live.seconds > 0 ? live.pictures / live.seconds : 0.0);
    out.Line(line);
    if (live.snapshot.empty()) {
        out.Line("live video: no snapshot saved");
        return 1;
    }
    out.Line("snapshot: " + live.snapshot);
    // Reached only after pictures were decoded and a snapshot was saved, so the result of the
    // recordings step becomes the result of the whole live step.
    return RunRecords(media, device, options.outDir, out);
}

#if defined(SVRLINK_CLI_SHARED_CHANNEL)
// The first vehicle's channel 0 through the program's shared live streams:
// two consumers, one media session.
int RunShared(const cli::CliOptions& options, int vehicleId, Output& out)
{
    out.Line("shared channel: vehicle " + std::to_string(vehicleId) + " channel 0 with two consumers for " +
             std::to_string(options.liveSeconds) + " s");
    const cli::SharedChannelResult shared = cli::RunSharedChannel(vehicleId, 0, options.liveSeconds, g_stop);
    for (const std::string& line : cli::SharedChannelLines(vehicleId, 0, shared))
        out.Line(line);
    // Success needs exactly one media session and frames at both consumers. Two sessions would
    // mean that the stream was not shared.
    return shared.mediaSessions == 1 && shared.consumers[0].frames > 0 && shared.consumers[1].frames > 0 ? 0 : 1;
}
#endif

// Runs everything between login and logout and returns the exit code. It may return early at any
// step, since main does the logout and shutdown whatever the result.
int Run(const cli::CliOptions& options, const cli::SvrlinkApi& api, Output& out)
{
    // Registered before the login starts, because the outcome arrives through this callback and
    // could otherwise be missed.
    api.RegLoginMsg(&out, OnLoginMsg);
    std::printf("logging in to %s:%d as %s\n", options.server.c_str(), options.port, options.user.c_str());
    std::fflush(stdout);
    // A non-zero return means that the login never began. Zero says only that it is under way; the
    // outcome is the first code waited for below.
    if (api.LoginDirSvr(options.server.c_str(), options.port, "", options.user.c_str(), options.password.c_str(),
                        0) != 0) {
        std::printf("login failed: the login could not start\n");
        return 1;
    }
    const int code = out.WaitFirstCode();
    if (code != 0) {
        // A negative code covers both a timeout and a stop request, and g_stop tells them apart.
        if (code < 0)
            std::printf(g_stop != 0 ? "login failed: interrupted\n" : "login failed: no login message\n");
        else
            std::printf("login failed: code %d\n", code);
        return 1;
    }
    std::vector<std::string> devices = options.devices;
    // Stays 0 without a fleet download, which also skips the shared channel step.
    [[maybe_unused]] int firstVehicle = 0;
#if defined(SVRLINK_CLI_MODEL)
    // Declared at this level so that it outlives the subscriptions, whose callbacks reach it
    // through a plain pointer in out. It stays null unless --fleet was given.
    std::unique_ptr<cli::FleetModel> model;
#endif
#if defined(SVRLINK_CLI_REALTIME)
    std::unique_ptr<cli::TrackDemo> track;
#endif
    if (options.fleet) {
        cli::FleetList fleet;
        const int result = cli::DownloadFleet(api, fleet, kDownloadWait);
        if (result != 0) {
            out.Line("device list download failed: code " + std::to_string(result));
            return 1;
        }
        out.Line("device list: " + std::to_string(fleet.groups) + " groups, " + std::to_string(fleet.vehicles) +
                 " vehicles, " + std::to_string(fleet.devices.size()) + " devices");
        // Only the id list is moved out; the record vectors of fleet are still needed below.
        devices = std::move(fleet.devices);
        if (!fleet.vehicleRecords.empty())
            firstVehicle = fleet.vehicleRecords.front().nID;
#if defined(SVRLINK_CLI_REALTIME)
        if (!fleet.vehicleRecords.empty()) {
            // The first vehicle's positions, from its device (a generation-6
            // vehicle's number is its one terminal's).
            const _tagGPSDevInfo& vehicle = fleet.vehicleRecords.front();
            const std::string vehicleNumber(vehicle.szIDNO, strnlen(vehicle.szIDNO, sizeof(vehicle.szIDNO)));
            std::string device = vehicleNumber;
            // The first relation that names the vehicle decides. If vehicle V1 has a relation to
            // D7, the device is D7; without a relation the vehicle's own number is kept.
            for (const _tagGPSVehiDevRelation& relation : fleet.relationRecords) {
                if (std::string(relation.szVehiIDNO, strnlen(relation.szVehiIDNO, sizeof(relation.szVehiIDNO))) ==
                    vehicleNumber) {
                    device.assign(relation.szDevIDNO, strnlen(relation.szDevIDNO, sizeof(relation.szDevIDNO)));
                    break;
                }
            }
            track = std::make_unique<cli::TrackDemo>(
                device, vehicle.nID, std::string(vehicle.szName, strnlen(vehicle.szName, sizeof(vehicle.szName))));
            out.track = track.get();
        }
#endif
#if defined(SVRLINK_CLI_MODEL)
        // The model is filled before its pointer goes into out, so a callback cannot meet a
        // half-loaded one.
        model = std::make_unique<cli::FleetModel>();
        out.Line("model: " + std::to_string(model->Load(fleet.groupRecords, fleet.vehicleRecords, fleet.relationRecords)) + " devices in the device manager");
        out.model = model.get();
#endif
    }
    // Live video runs before the subscriptions, and a failure ends the run here with code 1. With
    // an empty device list the step is skipped.
    if (options.liveSeconds > 0 && !devices.empty() && RunLive(options, devices.front(), out) != 0)
        return 1;
#if defined(SVRLINK_CLI_SHARED_CHANNEL)
    if (options.liveSeconds > 0 && model && firstVehicle != 0 && RunShared(options, firstVehicle, out) != 0)
        return 1;
#endif
    out.Line("logged in; following " + std::to_string(devices.size()) + " devices");
#if defined(SVRLINK_CLI_ALARMS)
    // Built only after the login, as it needs the server's version. It is declared outside the
    // block below, so the subscriptions that feed it are gone before it is destroyed, also on the
    // early return.
    cli::AlarmDemo alarmStore(api.GetSvrVersion());
    out.alarmStore = &alarmStore;
#endif

    {
        // The end of this block stops and closes both channels. The code after it clears the
        // pointers in out and reads the model, the track and the alarm store, so it has to stay
        // outside.
        Subscriptions subscriptions(api);
        if (!subscriptions.Start(devices, out)) {
            out.Line("the subscriptions could not start");
            return 1;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
        // With seconds 0 the deadline is ignored and only a signal ends the loop.
        while (g_stop == 0 && (options.seconds == 0 || std::chrono::steady_clock::now() < end)) {
            std::this_thread::sleep_for(kPoll);
#if defined(SVRLINK_CLI_ALARMS)
            // Files on the main thread about every 100 ms what the alarm callback has queued.
            alarmStore.File();
#endif
        }
    }
#if defined(SVRLINK_CLI_ALARMS)
    out.alarmStore = nullptr;
    // Picks up alarms that came after the loop's last pass, so the summary counts them too.
    alarmStore.File();
    for (const std::string& line : alarmStore.Summary(kAlarmRowsShown))
        out.Line(line);
#endif
#if defined(SVRLINK_CLI_MODEL)
    if (model) {
        out.model = nullptr;
        // Addresses of the last positions, then what the model holds.
        model->ParseAddresses();
        // Gives the address lookups half a second; Summary prints the position texts as they stand
        // then.
        std::this_thread::sleep_for(kAddressWait);
        for (const std::string& line : model->Summary())
            out.Line(line);
#if defined(SVRLINK_CLI_REALTIME)
        // The program's real-time list over the same model.
        for (const std::string& line : cli::RealtimeLines())
            out.Line(line);
#endif
    }
#endif
#if defined(SVRLINK_CLI_REALTIME)
    if (track) {
        out.track = nullptr;
        for (const std::string& line : track->SaveAndReload(options.outDir, options.server, options.user))
            out.Line(line);
    }
#endif
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    cli::CliOptions options;
    std::string error;
    // Skips argv[0], so the parser sees only options and their values.
    if (!cli::ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "svrlink-cli: %s\n%s", error.c_str(), cli::CliUsage());
        return 2;
    }

    // The zeroed structure leaves sa_flags at 0, so the handler stays installed after the first
    // signal.
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // Declared before api, so it is destroyed after the functions that were bound from it.
    platform::DynLib library;
    const std::string path = GetModuleDir() + "libsvrlink.so";
    if (!library.Open(path)) {
        std::printf("svrlink-cli: cannot load %s: %s\n", path.c_str(), library.LastError().c_str());
        return 1;
    }
    cli::SvrlinkApi api;
    if (!api.Bind(library, error)) {
        std::printf("svrlink-cli: %s\n", error.c_str());
        return 1;
    }

    // The library holds this object's address from RegLoginMsg on, so it must live until the
    // callback is cleared below.
    Output out;
    api.Initialize(0);
    // The result is kept while the shutdown runs, so a failed login or download is also followed
    // by logout and uninitialise.
    int result = Run(options, api, out);
    // The subscriptions are closed by now; log out and stop the library.
    api.LogoutDirSvr();
    // Cleared after the logout, so messages that come during it can still be printed, and before
    // out goes away.
    api.RegLoginMsg(nullptr, nullptr);
    api.UnInitialize();
    // uint64_t is a different type on different platforms, and the casts make it match %llu.
    std::printf("closed: %llu positions, %llu alarms\n", static_cast<unsigned long long>(out.positions.load()),
                static_cast<unsigned long long>(out.alarms.load()));
    return result;
}
