// Running records of 20,000 vehicles pushed without pause by a forked
// loopback platform server, through libsubslink and the SVRLINK_VR* exports
// into the running subscription (CVehicleRunning) and the model, with map
// follow on (a counting map pane):
//   full  - all 20,000 vehicles as rows of the real-time list (all on the
//           map), and once a second a refresh of every row with its
//           counters, one screen of cells and a re-sort;
//   empty - the same pushes with an empty list (the baseline; target: full
//           at least 0.8 of its records per second);
// and the client CPU time per record of both against a counting callback
// registered on the same exports. Each side runs in the same process, one
// after the other, against the one server process.
#include "bench/bench_child.h"
#include "bench/bench_report.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tarvenor/fleet/push_data/running_subscription.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_list_batches.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tools/platform-sim/fleet.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kVehicles = 20000;
constexpr auto kWarmUp = std::chrono::milliseconds(1000);
constexpr auto kMeasure = std::chrono::seconds(2);
constexpr auto kFirstRecordWait = std::chrono::seconds(60);
constexpr int kScreenRows = 40;
constexpr double kTargetRatio = 0.8;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A map pane that hands out entries and counts the moves.
class CountingMap : public IMapPaneLink {
public:
    long PutRowVehicle(int) override { return m_next.fetch_add(1); }
    void RemoveRowVehicle(long) override {}
    void SelectRowVehicle(long) override {}
    void RedrawRowVehicle(long, int) override { m_redraws.fetch_add(1, std::memory_order_relaxed); }
    void SetVehicleInfo(long, double, double, int, int) override { m_moves.fetch_add(1, std::memory_order_relaxed); }
    uint64_t Moves() const { return m_moves.load(); }

private:
    std::atomic<long> m_next{1};
    std::atomic<uint64_t> m_moves{0};
    std::atomic<uint64_t> m_redraws{0};
};

bool LoadModel(const sim::Fleet& fleet) { return sim_model::Load(fleet); }

struct Figures {
    uint64_t records = 0;
    double seconds = 0;
    double cpu = 0;
    double perSecond() const { return seconds > 0 ? records / seconds : 0; }
    double cpuMicrosPerRecord() const { return records > 0 ? cpu * 1e6 / static_cast<double>(records) : 0; }
};

bool WaitForRecords(const std::function<uint64_t()>& count)
{
    const auto end = Clock::now() + kFirstRecordWait;
    while (count() == 0) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Warm-up, then the measuring window; once a second work() runs on this thread.
Figures Measure(const std::function<uint64_t()>& count, const std::function<void()>& work)
{
    std::this_thread::sleep_for(kWarmUp);
    Figures out;
    const uint64_t records0 = count();
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    auto next = t0;
    while (Clock::now() - t0 < kMeasure) {
        if (work && Clock::now() >= next) {
            work();
            next += std::chrono::seconds(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    out.records = count() - records0;
    out.cpu = CpuSeconds() - cpu0;
    out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return out;
}

// The baseline of the library: a callback that only counts.
std::atomic<uint64_t> g_counted{0};
void CountRunning(const _GPSVehicleState*, void*) { g_counted.fetch_add(1, std::memory_order_relaxed); }
void CountStateEx(const _tagVehiStateExData*, void*) {}

bool MeasureCounting(const sim::Fleet& fleet, Figures& out)
{
    SVRLINK_VRHANDLE handle = nullptr;
    if (SVRLINK_VROpenVehiRun(&handle) != 0 || !handle)
        return false;
    SVRLINK_VRSetRunningCB(handle, nullptr, &CountRunning);
    SVRLINK_VRSetStateExDataCB(handle, nullptr, &CountStateEx);
    int id = 0;
    for (const std::string& device : fleet.Devices())
        SVRLINK_VRAddDevice(handle, ++id, device.c_str());
    bool ok = SVRLINK_VRStartVRChan(handle) == 0;
    const auto count = [] { return g_counted.load(); };
    ok = ok && WaitForRecords(count);
    if (ok)
        out = Measure(count, nullptr);
    SVRLINK_VRStopVRChan(handle);
    SVRLINK_VRCloseVehiRun(handle);
    return ok && out.records > 0;
}

// The subscription as the program fills it after login; full adds every
// vehicle's row first and does the once-a-second list work.
bool MeasureRunning(bool full, Figures& out, double& workMs)
{
    CRealVehiData list;
    CVehicleRunning running(&list);
    fleet::CRealRowsEventLink events(list);
    if (full) {
        list.SetMapFollow(1);
        std::vector<int> ids(kVehicles);
        std::iota(ids.begin(), ids.end(), 1);
        if (fleet::AddRealRows(list, ids.data(), kVehicles) != kVehicles)
            return false;
        list.SetSortColumn(CRealVehiData::kColumnSpeed, 0);
    }
    CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(138, 1); // map follow
    if (FillRunningSubscription(running, 0) != kVehicles)
        return false;
    const auto count = [&running] { return running.GetRecordCount(); };
    if (!WaitForRecords(count))
        return false;
    int passes = 0;
    double totalMs = 0;
    const std::function<void()> work = [&] {
        const auto t0 = Clock::now();
        // Every row with its counters, one screen of cells, a re-sort.
        events.RefreshRunningVehicles(running.GetDevices(), 1000);
        wchar_t text[256];
        for (int row = 0; row < kScreenRows; ++row)
            for (int column = 0; column < CRealVehiData::kColumnCount; ++column) {
                CRealVehiData::CellRequest request;
                request.item = row;
                request.subItem = column;
                request.text = text;
                request.textMax = 256;
                list.GetCellText(request);
            }
        list.Resort();
        totalMs += Ms(Clock::now() - t0);
        ++passes;
    };
    out = Measure(count, full ? work : std::function<void()>());
    workMs = passes > 0 ? totalMs / passes : 0;
    running.Close();
    return out.records > 0;
}

} // namespace

int main()
{
    // The server: 20,000 vehicles, pushed again as soon as a round is out.
    bench::Child server;
    const uint16_t port = server.Start([](int fd) {
        sim::SimOptions options;
        options.vehicles = kVehicles;
        sim::PlatformSim platform(options);
        if (!platform.Start())
            _exit(1);
        platform.Subs().SetPushInterval(1);
        const uint16_t directory = platform.DirectoryPort();
        [[maybe_unused]] const ssize_t n = write(fd, &directory, sizeof directory);
        close(fd);
        for (;;)
            pause();
    });
    if (port == 0) {
        std::fprintf(stderr, "running_list_bench: the platform server did not start\n");
        return 1;
    }

    CStaticObject<CMgrConfig>::GetInstance()->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2);
    const sim::Fleet fleet(kVehicles);
    if (!LoadModel(fleet)) {
        std::fprintf(stderr, "running_list_bench: the model did not load\n");
        return 1;
    }
    SetCurrentMapPane(std::make_shared<CountingMap>());

    SVRLINK_Initialize(0);
    static std::atomic<int> loginCode{-1};
    SVRLINK_RegLoginMsg(nullptr, [](int code, void*) {
        if (code != 2)
            loginCode = code;
    });
    SVRLINK_LoginDirSvr("127.0.0.1", port, "", "demo", "demo", 1);
    const auto start = Clock::now();
    while (loginCode.load() < 0 && Clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (loginCode.load() != 0) {
        std::fprintf(stderr, "running_list_bench: login failed (%d)\n", loginCode.load());
        return 1;
    }

    Figures counting, empty, full;
    double emptyWork = 0, fullWork = 0;
    const bool ok = MeasureCounting(fleet, counting) && MeasureRunning(false, empty, emptyWork) &&
                    MeasureRunning(true, full, fullWork);
    SVRLINK_RegLoginMsg(nullptr, nullptr);
    SVRLINK_LogoutDirSvr();
    SVRLINK_UnInitialize();
    SetCurrentMapPane(nullptr);
    server.Stop();
    if (!ok) {
        std::fprintf(stderr, "running_list_bench: a measurement failed\n");
        return 1;
    }

    std::printf("running records of %d vehicles pushed without pause, %.0f s each\n", kVehicles,
                std::chrono::duration<double>(kMeasure).count());
    std::printf("  counting callback   %9.0f records/s  %6.2f us CPU per record\n", counting.perSecond(),
                counting.cpuMicrosPerRecord());
    std::printf("  empty list          %9.0f records/s  %6.2f us CPU per record\n", empty.perSecond(),
                empty.cpuMicrosPerRecord());
    std::printf("  full list           %9.0f records/s  %6.2f us CPU per record (list work %.1f ms a second)\n",
                full.perSecond(), full.cpuMicrosPerRecord(), fullWork);
    const double ratio = empty.perSecond() > 0 ? full.perSecond() / empty.perSecond() : 0;
    std::printf("  full / empty        %9.2f (target at least %.2f): %s\n", ratio, kTargetRatio,
                bench::Report("records a second into the running list, full / empty", ratio, "x", bench::AtLeast,
                              kTargetRatio));
    std::printf("  CPU per record against the counting callback: empty %.2fx, full %.2fx\n",
                counting.cpuMicrosPerRecord() > 0 ? empty.cpuMicrosPerRecord() / counting.cpuMicrosPerRecord() : 0,
                counting.cpuMicrosPerRecord() > 0 ? full.cpuMicrosPerRecord() / counting.cpuMicrosPerRecord() : 0);
    return 0;
}
