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
#include "base/status_records.h"
#include "bench/bench_alarm_setup.h"
#include "bench/bench_timing.h"
#include "controls/base/language.h"
#include "base/fleet_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "tarvenor/shell/main_window/alarm_dispatch_rules.h"
#include "tarvenor/shell/main_window/alarm_dispatcher.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/tasks/snapshot_task_queue.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kAlarms = 10000;
constexpr double kTargetRatio = 1.5;
constexpr size_t kQueuedJobs = 20000;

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
                    seconds * 1e3, seconds * 1e6 / kAlarms, ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "missed");
    };
    std::printf("alarm dispatch: %d alarms of mixed kinds from %d devices (handling codes%s)\n", kAlarms, kDevices,
                codeText.c_str());
    std::printf("  %-28s: %8.3f ms  %6.3f us/alarm\n", "GetAlarmHandle alone", handleOnly * 1e3,
                handleOnly * 1e6 / kAlarms);
    line("dispatcher, steps counted", dispatchOnly);
    line("dispatcher with linkage work", dispatch);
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
                CSnapshotTaskQueue::kTimerBudgetMs, tick * 1e3 <= 2.0 * CSnapshotTaskQueue::kTimerBudgetMs ? "met" : "missed");
    std::printf("(%zu)\n", g_sink % 7);
    return 0;
}
