// Alarm dispatch and the snapshot queue's timer tick.
// 1. 10,000 pushed alarms of mixed kinds from 200 devices of the model
//    through the main window's plain dispatcher with the real alarm plug-in,
//    against the plug-in manager's GetAlarmHandle alone on the same alarms:
//    once with the steps only counted (the dispatcher's own cost), once
//    with the main window's window-free work of each step (device lookup;
//    for codes 9, 10 and 15 the action link, its time window and the
//    linkage plan). Prints each ratio (target at most 1.5 x).
// 2. One timer-17 tick (ReapFinished, then StartDueJobs, 50 ms each) with
//    20,000 queued jobs and 10 finished tasks to reap. Prints the tick's time
//    against its two budgets.
// 3. The same alarms through the main window's alarm path (the alarm-centre
//    link first, then the dispatcher with the linkage work) with the link up
//    to the loopback centre, forwarding on against forwarding off, rounds of
//    each in turn, timed on the main thread's CPU clock. Prints alarms per
//    second of each, what forwarding adds per alarm on the main thread
//    (target at most 0.1 us of its CPU time, met only when
//    every record also reached the centre in order), and how fast the
//    forwarded records reached the centre.
#include "base/status_records.h"
#include "bench/bench_alarm_setup.h"
#include "bench/bench_report.h"
#include "bench/bench_timing.h"
#include "controls/base/language.h"
#include "base/fleet_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/centre/centre_rules.h"
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"
#include "tarvenor/shell/login/secret_store.h"
#include "tarvenor/app/main_window/alarm_dispatch_rules.h"
#include "tarvenor/app/main_window/alarm_dispatcher.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/tasks/snapshot_task_queue.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/alarm_centre.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kAlarms = 10000;
constexpr double kTargetRatio = 1.5;
constexpr size_t kQueuedJobs = 20000;
// Forwarding's main-thread time per alarm, in microseconds.
constexpr double kForwardingTargetUs = 0.1;
constexpr const char* kForwardingFigure = "forwarding's main-thread cost per alarm";

constexpr int kDevices = 200;
size_t g_sink = 0;

std::vector<_tagGPSVehicleAlarm> MixedAlarms()
{
    const std::pair<int16_t, int16_t> kinds[] = {{2, 0}, {11, 0}, {61, 0}, {17, 0}, {67, 0}, {4, 5},
                                                 {130, 0}, {113, 43}, {113, 22}, {162, 0}};
    std::vector<_tagGPSVehicleAlarm> alarms(kAlarms);
    for (int i = 0; i < kAlarms; ++i) {
        _tagGPSVehicleAlarm& alarm = alarms[static_cast<size_t>(i)];
        alarm = _tagGPSVehicleAlarm{};
        std::snprintf(alarm.szDevIDNO, sizeof alarm.szDevIDNO, "D%d", 1 + i % kDevices);
        std::snprintf(alarm.szAlarmId, sizeof alarm.szAlarmId, "A%08d", i);
        const auto& kind = kinds[static_cast<size_t>(i) % (sizeof kinds / sizeof kinds[0])];
        alarm.sAlarmType = kind.first;
        alarm.sSubType = kind.second;
    }
    return alarms;
}

// The main window's window-free work for each step: the device and vehicle
// looked up for every step, and for codes 9, 10 and 15 the action link
// asked of the plug-in, its time window and the linkage plan.
class BenchHost : public IAlarmDispatchHost {
public:
    BenchHost(CAlarmPluginMgr& plugins, bool linkage) : m_plugins(plugins), m_linkage(linkage) {}
    void OnPlatformUserState(const uint8_t*, std::size_t) override { ++g_sink; }
    void OnHandleStep(alarm_dispatch::HandleStep step, int, const uint8_t* record, std::size_t) override
    {
        using alarm_dispatch::HandleStep;
        if (!m_linkage) {
            ++g_sink;
            return;
        }
        const auto& alarm = *reinterpret_cast<const _tagGPSVehicleAlarm*>(record);
        char id[sizeof alarm.szDevIDNO + 1] = {};
        std::memcpy(id, alarm.szDevIDNO, sizeof alarm.szDevIDNO);
        const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(id);
        const long vehicle = device ? COMMONDEV_GetDevVehicleHandle(device) : 0;
        if (step != HandleStep::LinkageByAction && step != HandleStep::LinkageAlways) {
            g_sink += static_cast<size_t>(vehicle != 0);
            return;
        }
        if (!vehicle)
            return;
        _tagArmActionLink link{};
        link.nVehicleID = COMMONDEV_GetDevInt(device, 1);
        link.nAlarmType = alarm_dispatch::ActionType(alarm.sAlarmType, alarm.sSubType);
        const int filled = m_plugins.GetDevAction(alarm, &link);
        if (alarm_dispatch::ActionApplies(filled, link, 43200)) {
            alarm_dispatch::LinkageFacts facts;
            facts.deviceId = link.nVehicleID;
            facts.channelCount = 4;
            facts.channels = alarm_dispatch::LinkedChannels(alarm.sAlarmType, alarm.sSubType);
            g_sink += alarm_dispatch::PlanLinkage(facts, link.item).size();
        }
    }

private:
    CAlarmPluginMgr& m_plugins;
    bool m_linkage;
};

// A snapshot task that opens nothing and is done at once.
class DoneTask : public CTaskSnapshot {
public:
    void Start() override { SetResult(true, true); }
    void Stop() override {}
};

// The desktop's secret store may be missing or slow here: the centre's
// account has no password to look up.
class NoCentreSecrets : public ISecretBackend {
public:
    SecretResult Store(const std::wstring&, const std::wstring&, const std::wstring&) override
    {
        return SecretResult::Ok;
    }
    SecretResult Lookup(const std::wstring&, const std::wstring&, std::wstring& password) override
    {
        password.clear();
        return SecretResult::NotFound;
    }
    SecretResult Clear(const std::wstring&, const std::wstring&) override { return SecretResult::Ok; }
};

// As CMelbrantDlg::DispatchAlarm: the record to the process's centre link
// (ForwardToAlarmCentre), then through the dispatcher.
void PushThroughMainPath(CAlarmDispatcher& dispatcher, const _tagGPSVehicleAlarm& pushed, IAlarmDispatchHost& host)
{
    const auto* record = reinterpret_cast<const uint8_t*>(&pushed);
    if (CPluginAlarmFandolo* link = CPluginAlarmFandolo::Current()) {
        _tagGPSVehicleAlarm alarm;
        std::memcpy(&alarm, record, sizeof alarm);
        link->ForwardAlarm(alarm);
    }
    g_sink += static_cast<size_t>(dispatcher.Dispatch(record, sizeof pushed, host) + 1);
}

// The link's program folder: the partner library stand-in and a settings
// file that converts every kind of MixedAlarms to a centre code.
bool InstallCentreLink(const std::string& programFolder, uint16_t sessionPort)
{
    const std::filesystem::path folder = programFolder + "/plugin/other/libAlarmFandolo";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::copy_file(ALARMFANDOLO_MODULE, folder / "libAlarmFandolo.so", ec);
    if (ec) {
        std::fprintf(stderr, "the alarm-centre library %s could not be copied: %s\n", ALARMFANDOLO_MODULE,
                     ec.message().c_str());
        return false;
    }
    std::ofstream ini(folder / "libAlarmFandolo.ini");
    ini << "[ALARM32]\nAlarmType=101-10A\nServerIP=127.0.0.1\nServerPort=" << sessionPort
        << "\nUserName=\n[ALARM32_Convert]\nEnable=1\n";
    const int keys[] = {2, 11, 61, 17, 67, 4, 130, 43 * 0x10000 + 113, 22 * 0x10000 + 113, 162};
    int code = 0x101;
    for (int key : keys)
        ini << key << '=' << std::hex << std::uppercase << code++ << std::dec << '\n';
    return static_cast<bool>(ini.flush());
}

template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Section 3; false when the link could not be set up.
bool RunCentreForwarding(CAlarmPluginMgr& plugins, const std::vector<_tagGPSVehicleAlarm>& alarms,
                         const std::string& userFolder)
{
    auto oldSecrets = secret_store::SetBackend(std::make_unique<NoCentreSecrets>());
    sim::AlarmCentre centre;
    if (!centre.Start("127.0.0.1", 0, 0)) {
        std::fprintf(stderr, "the loopback alarm centre did not start\n");
        return false;
    }
    const TempFolder program("alarm-dispatch-bench-program");
    if (program.Path().empty() || !InstallCentreLink(program.Path(), centre.SessionPort()))
        return false;
    CPluginAlarmFandolo link(platform::Utf8ToWide(program.Path()), platform::Utf8ToWide(userFolder));
    link.SetRecordPort(centre.RecordPort());
    CPluginAlarmFandolo::SetCurrent(&link);
    const bool up = link.IsLoaded() && link.Connect() == 1 &&
                    WaitUntil([&] { return link.IsLinkUp() == 1; }, std::chrono::seconds(10));
    if (!up) {
        std::fprintf(stderr, "the alarm-centre link did not come up (library loaded: %d)\n", link.IsLoaded() ? 1 : 0);
        CPluginAlarmFandolo::SetCurrent(nullptr);
        return false;
    }

    CAlarmDispatcher dispatcher(&plugins);
    BenchHost host(plugins, true);
    // Timed on the main thread's own CPU clock: the target is the main
    // thread's time, and on a busy machine the wall clock also counts the
    // centre's thread and the link's worker taking the main thread's core.
    const auto push = [&](int forward) {
        link.SetForwardEnabled(forward);
        const double t0 = bench::ThreadCpuSeconds();
        for (const _tagGPSVehicleAlarm& alarm : alarms)
            PushThroughMainPath(dispatcher, alarm, host);
        return bench::ThreadCpuSeconds() - t0;
    };
    // The link has run a while in the program: its worker and its record
    // connection are up before the first timed alarm.
    link.SetForwardEnabled(1);
    link.ForwardAlarm(alarms.front());
    if (!centre.WaitRecords(1, 10000)) {
        std::fprintf(stderr, "the first forwarded record did not reach the centre\n");
        CPluginAlarmFandolo::SetCurrent(nullptr);
        return false;
    }
    // What the centre must receive for each round's alarms, in this order.
    std::vector<sim::AlarmCentre::Record> expected;
    for (const _tagGPSVehicleAlarm& alarm : alarms) {
        int code = 0;
        if (!link.ConvertCode(centre_rules::ClientAlarmKey(alarm), code))
            continue;
        const _tagCentreAlarmRecord record = centre_rules::BuildAlarmRecord(alarm, code);
        sim::AlarmCentre::Record bytes{};
        std::memcpy(bytes.data(), &record, sizeof record);
        expected.push_back(bytes);
    }
    double bestOn = 1e30;
    double bestOff = 1e30;
    double bestDelivery = 1e30;
    bool delivered = true;
    bool inOrder = true;
    const int rounds = bench::Rounds(5);
    for (int round = 0; round < rounds && delivered; ++round) {
        bestOff = std::min(bestOff, push(0));
        const size_t before = centre.Records().size();
        const auto t0 = std::chrono::steady_clock::now();
        bestOn = std::min(bestOn, push(1));
        delivered = centre.WaitRecords(before + expected.size(), 60000);
        bestDelivery = std::min(bestDelivery,
                                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        const std::vector<sim::AlarmCentre::Record> got = centre.Records();
        inOrder = inOrder && delivered && got.size() == before + expected.size() &&
                  std::equal(expected.begin(), expected.end(), got.begin() + static_cast<std::ptrdiff_t>(before));
    }
    const size_t received = centre.Records().size();
    const uint64_t dropped = link.Forwarder().Dropped();
    CPluginAlarmFandolo::SetCurrent(nullptr);
    link.Disconnect();
    centre.Stop();
    secret_store::SetBackend(std::move(oldSecrets));

    const double n = static_cast<double>(alarms.size());
    std::printf("alarm-centre forwarding: %zu alarms through the main window's alarm path, link up to the loopback "
                "centre, best of %d round(s) each\n",
                alarms.size(), rounds);
    std::printf("  %-28s: %8.3f ms  %10.0f alarms/s (main thread CPU)\n", "forwarding off", bestOff * 1e3,
                n / bestOff);
    std::printf("  %-28s: %8.3f ms  %10.0f alarms/s (main thread CPU)\n", "forwarding on", bestOn * 1e3, n / bestOn);
    // What forwarding adds on the main thread, per alarm; the target also
    // asks that every record reaches the centre in order.
    const double ownCostUs = std::max(0.0, bestOn - bestOff) * 1e6 / n;
    std::printf("  %-28s: %6.3f us/alarm on the main thread (target at most %.1f): %s\n", "forwarding's own cost",
                ownCostUs, kForwardingTargetUs,
                bench::Report(kForwardingFigure, ownCostUs, "us", bench::AtMost, kForwardingTargetUs));
    bench::Report("forwarded records not at the centre in order", inOrder ? 0.0 : 1.0, "", bench::AtMost, 0.0);
    std::printf("  %-28s: %8.3f ms  %10.0f records/s (%zu received, %llu dropped)%s\n", "all at the centre",
                bestDelivery * 1e3, n / bestDelivery, received, static_cast<unsigned long long>(dropped),
                !delivered ? "; NOT ALL ARRIVED" : inOrder ? ", in order" : "; NOT IN ORDER");
    return true;
}

} // namespace

int main()
{
    // Settings and texts as at start-up, in a private folder.
    const bench::StartupSettings settings("alarm-dispatch-bench", LANGUAGE_FILE);
    if (settings.Folder().empty())
        return 1;
    if (!bench::LoadTruckFleet(kDevices))
        return 1;
    CAlarmPluginMgr plugins;
    if (!bench::LoadAlarmPlugins(plugins, REAL_ALARM_PLUGIN_ROOT, settings.Folder()))
        return 1;

    const std::vector<_tagGPSVehicleAlarm> alarms = MixedAlarms();
    CAlarmDispatcher dispatcher(&plugins);
    const auto run = [&](bool linkage) {
        BenchHost host(plugins, linkage);
        return bench::BestSeconds(3, [&] {
            for (const _tagGPSVehicleAlarm& alarm : alarms)
                g_sink += static_cast<size_t>(
                    dispatcher.Dispatch(reinterpret_cast<const uint8_t*>(&alarm), sizeof alarm, host) + 1);
        });
    };
    const double dispatchOnly = run(false);
    const double dispatch = run(true);
    const double handleOnly = bench::BestSeconds(3, [&] {
        for (const _tagGPSVehicleAlarm& alarm : alarms)
            g_sink += static_cast<size_t>(plugins.GetAlarmHandle(alarm));
    });
    std::map<int, int> codes;
    for (const _tagGPSVehicleAlarm& alarm : alarms)
        ++codes[plugins.GetAlarmHandle(alarm)];
    std::string codeText;
    for (const auto& [code, count] : codes)
        codeText += " " + std::to_string(code) + ":" + std::to_string(count);
    const auto line = [&](const char* name, double seconds) {
        const double ratio = handleOnly > 0 ? seconds / handleOnly : 0;
        std::printf("  %-28s: %8.3f ms  %6.3f us/alarm  %5.2f x the baseline (target at most %.1f x): %s\n", name,
                    seconds * 1e3, seconds * 1e6 / kAlarms, ratio, kTargetRatio,
                    bench::Report(std::string(name) + " / GetAlarmHandle alone", ratio, "x", bench::AtMost,
                                  kTargetRatio));
    };
    std::printf("alarm dispatch: %d alarms of mixed kinds from %d devices (handling codes%s)\n", kAlarms, kDevices,
                codeText.c_str());
    std::printf("  %-28s: %8.3f ms  %6.3f us/alarm\n", "GetAlarmHandle alone", handleOnly * 1e3,
                handleOnly * 1e6 / kAlarms);
    line("dispatcher, steps counted", dispatchOnly);
    line("dispatcher with linkage work", dispatch);
    if (!RunCentreForwarding(plugins, alarms, settings.Folder()))
        std::printf("alarm-centre forwarding: %s (see above)\n",
                    bench::Report(kForwardingFigure, std::nan(""), "us", bench::AtMost, kForwardingTargetUs));
    plugins.UnloadAll();

    // The timer-17 tick: 10 finished tasks to reap, 20,000 jobs of which
    // none is due yet (the start walk passes every one).
    CSnapshotTaskQueue queue;
    int64_t now = 1'700'000'000;
    queue.SetClock([&now] { return now; });
    queue.SetTaskFactory([] { return std::make_unique<DoneTask>(); });
    for (int i = 0; i < 10; ++i)
        queue.AddSnapshot(i, 0, 1, 0, 1, 11, 0);
    ++now;
    queue.StartDueJobs(CSnapshotTaskQueue::kTimerBudgetMs);
    for (size_t i = 0; i < kQueuedJobs; ++i)
        queue.AddSnapshot(static_cast<int32_t>(i), static_cast<int32_t>(i % 8), 1, 0, 0, 0, 0);
    const auto t0 = std::chrono::steady_clock::now();
    queue.ReapFinished(CSnapshotTaskQueue::kTimerBudgetMs);
    queue.StartDueJobs(CSnapshotTaskQueue::kTimerBudgetMs);
    const double tick = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("snapshot queue tick: %zu queued jobs, %zu left running, %zu queued after\n", kQueuedJobs,
                queue.GetRunningCount(), queue.GetJobCount());
    std::printf("  tick             : %8.3f ms (budgets 2 x %u ms): %s\n", tick * 1e3,
                CSnapshotTaskQueue::kTimerBudgetMs,
                bench::Report("snapshot queue tick, 20000 jobs", tick * 1e3, "ms", bench::AtMost,
                              2.0 * CSnapshotTaskQueue::kTimerBudgetMs));
    std::printf("(%zu)\n", g_sink % 7);
    return 0;
}
