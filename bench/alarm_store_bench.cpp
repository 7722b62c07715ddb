// The alarm store under a flood of generation-7 alarms: 300,000 records (a
// start and an end record for each of 150,000 alarm ids, from 20,000 devices
// in turn) filed with AddAlarm into a store already holding its 100,000
// pairs, so that every new pair pushes the oldest out, and the alarm classes
// file each new pair. After every 1,000 records one screen of the alarm list
// is read: 40 rows, every column, with the real alarm plug-in's texts.
// The baseline in the same run keeps the same records in a std::deque of
// pairs with a hash index by alarm id and the same cap, and reads the same
// screen through the same cell texts. Prints alarms per second (the best of
// two rounds each), the ratio, and the heap each holds at the cap; also
// both without the screens.
#include "bench/bench_alarm_setup.h"
#include "bench/bench_memory.h"
#include "bench/bench_report.h"
#include "controls/base/language.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "testsupport/fleet_block.h"
#include "tools/platform-sim/alarm_flood.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "bench/bench_timing.h"

namespace {

constexpr int kDevices = 20000;
constexpr size_t kRecords = 300000;
constexpr size_t kScreenEvery = 1000;
constexpr int kScreenRows = 40;
constexpr int kColumns = 13;
constexpr size_t kCap = CAlarmDataManager::kMaxAlarms;
constexpr double kTargetRatio = 3.0;
const int kRounds = bench::Rounds(2);

// The flood's records: starts and ends of 4 alarm kinds from every device in turn.
std::vector<_tagGPSVehicleAlarm> FloodRecords(size_t count, uint64_t endAfter, const char* prefix)
{
    sim::AlarmFloodPlan plan;
    for (int i = 1; i <= kDevices; ++i)
        plan.devices.push_back("D" + std::to_string(i));
    plan.types = {{11, 61}, {2, 52}, {21, 71}, {27, 77}};
    plan.endAfter = endAfter;
    sim::AlarmFloodSequence sequence(plan);
    std::vector<_tagGPSVehicleAlarm> records(count);
    for (size_t i = 0; i < count; ++i) {
        sequence.Next(records[i]);
        // A distinct id space per batch; positions spread over a city.
        const std::string id = prefix + std::string(records[i].szAlarmId);
        test_fleet::PutText(records[i].szAlarmId, id);
        records[i].Gps.nLongitude = 113000000 + static_cast<int32_t>(i % 100000) * 10;
        records[i].Gps.nLatitude = 22000000 + static_cast<int32_t>(i % 77777) * 10;
        records[i].Gps.uiStatus1 = kGpsStatus1Valid;
        records[i].nParam2 = 6000 + static_cast<int32_t>(i % 4000);
    }
    return records;
}

// The baseline: pairs by value in a deque, newest first, a hash index, the cap.
class DequeStore {
public:
    void Add(const _tagGPSVehicleAlarm& record, bool isStart)
    {
        const AlarmIdKey id = AlarmIdKey::Of(record);
        AlarmRowCopy* pair = nullptr;
        const auto found = m_index.find(id);
        if (found != m_index.end()) {
            pair = found->second;
        } else {
            if (m_pairs.size() >= kCap) {
                const AlarmRowCopy& oldest = m_pairs.back();
                m_index.erase(AlarmIdKey::Of(oldest.hasEnd ? oldest.end : oldest.start));
                m_pairs.pop_back();
            }
            pair = &m_pairs.emplace_front();
            m_index.emplace(id, pair);
        }
        (isStart ? pair->hasStart : pair->hasEnd) = true;
        (isStart ? pair->start : pair->end) = record;
        (isStart ? pair->startPosition : pair->endPosition) = record.Gps;
    }
    size_t Count() const { return m_pairs.size(); }
    const AlarmRowCopy& Row(size_t row) const { return m_pairs[row]; }

private:
    std::deque<AlarmRowCopy> m_pairs;
    std::unordered_map<AlarmIdKey, AlarmRowCopy*, AlarmIdHash> m_index;
};

// The store and the classes that file its pairs.
struct StoreAndClasses {
    explicit StoreAndClasses(CAlarmPluginMgr* plugins) : store(plugins, &classes), classes(&store.Types()) {}
    CAlarmDataManager store;
    CAlarmClassifyManager classes;
};

size_t g_sink = 0;

struct Run {
    double seconds = 0;
    long heapAtCapBytes = 0;
    size_t cells = 0;
};

template <class Add, class Cell>
Run Measure(const std::vector<_tagGPSVehicleAlarm>& warm, const std::vector<_tagGPSVehicleAlarm>& flood, Add add,
            Cell cell, bool screens)
{
    Run run;
    const long heapBefore = bench::HeapInUseBytes();
    for (const auto& record : warm)
        add(record);
    run.heapAtCapBytes = bench::HeapInUseBytes() - heapBefore;
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < flood.size(); ++i) {
        add(flood[i]);
        if (screens && (i + 1) % kScreenEvery == 0) {
            for (int row = 0; row < kScreenRows; ++row) {
                for (int column = 0; column < kColumns; ++column) {
                    g_sink += cell(row, column).size();
                    ++run.cells;
                }
            }
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return run;
}

} // namespace

int main()
{
    // Settings and texts as at start-up, in a private folder.
    const bench::StartupSettings settings("alarm-store-bench", LANGUAGE_FILE);
    if (settings.Folder().empty())
        return 1;
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2);
    if (!bench::LoadTruckFleet(kDevices))
        return 1;
    CAlarmPluginMgr plugins;
    if (!bench::LoadAlarmPlugins(plugins, REAL_ALARM_PLUGIN_ROOT, settings.Folder()))
        return 1;

    // The cap filled with start records, then the flood.
    const std::vector<_tagGPSVehicleAlarm> warm = FloodRecords(kCap, kCap, "W");
    const std::vector<_tagGPSVehicleAlarm> flood = FloodRecords(kRecords, 50, "F");
    const std::unordered_set<int> endTypes{61, 52, 71, 77};

    std::printf("alarm store: %zu generation-7 records (%zu alarm ids) from %d devices into a store at its cap of "
                "%zu;\n  one screen (%d rows x %d columns, plug-in texts) read after every %zu records\n",
                kRecords, kRecords / 2, kDevices, kCap, kScreenRows, kColumns, kScreenEvery);
    for (const bool screens : {true, false}) {
        // The best of a few rounds of each, in turns, each round on fresh containers.
        Run base, store;
        for (int round = 0; round < kRounds; ++round) {
            Run b;
            {
                DequeStore deque;
                b = Measure(
                    warm, flood, [&](const _tagGPSVehicleAlarm& r) { deque.Add(r, !endTypes.count(r.sAlarmType)); },
                    [&](int row, int column) {
                        return static_cast<size_t>(row) < deque.Count()
                                   ? AlarmCellTextV7(deque.Row(row), column, plugins)
                                   : std::wstring();
                    },
                    screens);
            }
            Run s;
            {
                StoreAndClasses filed(&plugins);
                s = Measure(
                    warm, flood, [&](const _tagGPSVehicleAlarm& r) { filed.store.AddAlarm(&r, nullptr); },
                    [&](int row, int column) { return filed.store.GetAlarmCellText(row, column); }, screens);
                const int inClasses = filed.classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses);
                if (filed.store.GetAlarmCount() != static_cast<int>(kCap) || inClasses != static_cast<int>(kCap)) {
                    std::fprintf(stderr, "store %d, classes %d: not at the cap\n", filed.store.GetAlarmCount(),
                                 inClasses);
                    return 1;
                }
            }
            if (round == 0 || b.seconds < base.seconds)
                base = b;
            if (round == 0 || s.seconds < store.seconds)
                store = s;
        }
        const double storeRate = static_cast<double>(kRecords) / store.seconds;
        const double baseRate = static_cast<double>(kRecords) / base.seconds;
        const double ratio = store.seconds / base.seconds;
        std::printf("%s:\n", screens ? "with a screen read every 1,000 records" : "records only");
        std::printf("  store + classes : %10.0f alarms/s  %7.3f s  (%zu cells)\n", storeRate, store.seconds,
                    store.cells);
        std::printf("  deque + hash    : %10.0f alarms/s  %7.3f s  (%zu cells)\n", baseRate, base.seconds, base.cells);
        std::printf("  time per alarm  : %.2f x the baseline (target at most %.1f x): %s\n", ratio, kTargetRatio,
                    bench::Report(screens ? "time per alarm / deque + hash, with screens"
                                          : "time per alarm / deque + hash, records only",
                                  ratio, "x", bench::AtMost, kTargetRatio));
        if (screens) {
            std::printf("  heap at the cap : store + classes %.1f MiB, deque + hash %.1f MiB\n",
                        store.heapAtCapBytes / 1048576.0, base.heapAtCapBytes / 1048576.0);
        }
    }
    std::printf("peak resident %ld KiB (%zu)\n", bench::PeakRssKiB(), g_sink % 7);
    plugins.UnloadAll();
    return 0;
}
