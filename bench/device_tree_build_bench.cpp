// The device tree of 20,000 vehicles with 40,000 devices and their channels
// (the loopback platform server's fleet description) built by the loader
// task (worker thread, main thread in timed portions) and shown, against the
// same items inserted at once on the main thread by the manager's direct
// fill. Figures: both times and their ratio (target at most 1.5), the
// longest main-thread stall while the loader runs, seen by a 2 ms timer
// (target at most 50 ms), and the heap bytes per tree item. Best of two.
//
// Then the device pane, logged in to the loopback server, takes 1,000
// vehicle online changes a second for 5 s through its status callback (on
// a thread of its own, as the status channel calls it), against the same
// number of changes applied to the model alone. Figures: the main thread's
// busy share (target under 25 %), the lag from the callback to the
// vehicle's icon and its ancestors' counters (99th percentile under 100 ms),
// and whether every counter equals the model's at the end.
// Needs a display (run under cmake/test-env.sh --display).
#include "bench/bench_memory.h"
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/online_change.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "tarvenor/fleet/tree/task_tree_init.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/fleet/tree/tree_item_kind.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"
#include "tools/platform-sim/fleet.h"
#include "testsupport/login_codes.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/fleet_downloads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pthread.h>
#include <time.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>
#include "bench/bench_timing.h"
#include "bench/bench_report.h"

namespace {

constexpr int kVehicles = 20000;
constexpr int kDevicesPerVehicle = 2;
constexpr double kTargetRatio = 1.5;
constexpr double kTargetStallMs = 50;
const int kRounds = bench::Rounds(2);
// The online half: changes a second, for how long, in slices of the period.
constexpr int kChangesPerSecond = 1000;
constexpr int kChangeSeconds = 5;
constexpr int kSliceMs = 100;
constexpr double kTargetBusyPercent = 25;
constexpr double kTargetLagMs = 100;
constexpr const char* kBusyFigure = "main thread busy during online changes";
constexpr const char* kLagFigure = "lag to the icon, 99th percentile";
constexpr const char* kUnseenFigure = "online changes never seen";

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

class TreeBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

std::wstring ProgramFolder()
{
    return std::filesystem::path(GetModuleDir() + "../bin/").lexically_normal().wstring();
}

void StartSession()
{
    CMgrConfig* config = CStaticObject<CMgrConfig>::GetInstance();
    config->SetAppPath(ProgramFolder());
    config->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    CStaticObject<CMgrAppInfo>::GetInstance()->SetLoginInfo(L"127.0.0.1", 6605, L"", L"bench", L"", L"127.0.0.1");
    config->Init(1);
    CLanguage::GetInstance()->SetLanguageFile(ProgramFolder() + L"Language/english");
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
}

bool LoadModel(const sim::Fleet& fleet) { return sim_model::Load(fleet); }

struct Figures {
    double ms = 0;         // start to the tree shown
    double stallMs = 0;    // longest main-thread piece of work meanwhile
    size_t items = 0;
    long heapBytes = 0;    // heap growth of the filled tree
};

CDevCtrlMgr* Manager() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }

void Empty(CTreeCtrl* tree)
{
    Manager()->ClearTree(tree);
    tree->Update();
}

// A 2 ms timer on the main thread: the longest gap between its ticks is the
// longest time the event loop could not answer anything (input comes at the
// same priority as timers).
class StallProbe : public wxTimer {
public:
    void Begin()
    {
        m_last = Clock::now();
        m_longestMs = 0;
        Start(2);
    }
    double End()
    {
        Stop();
        return m_longestMs;
    }
    void Notify() override
    {
        const auto now = Clock::now();
        m_longestMs = std::max(m_longestMs, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
    }

private:
    Clock::time_point m_last;
    double m_longestMs = 0;
};

// The loader, with the main thread in its event loop meanwhile.
Figures BuildByLoader(CTreeCtrl* tree, const std::wstring& rootText)
{
    Empty(tree);
    Manager()->DeleteTreeLoad(tree);
    const long before = bench::HeapInUseBytes();
    Figures f;
    StallProbe probe;
    const auto t0 = Clock::now();
    probe.Begin();
    Manager()->StartTreeLoad(tree, rootText);
    while (Manager()->IsTreeLoadBusy(tree)) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    tree->Refresh();
    tree->Update();
    f.ms = MsSince(t0);
    f.stallMs = probe.End();
    f.items = tree->GetCount();
    f.heapBytes = bench::HeapInUseBytes() - before;
    return f;
}

// The baseline: the same items inserted at once, then shown.
Figures BuildAtOnce(CTreeCtrl* tree, const std::wstring& rootText)
{
    Empty(tree);
    const long before = bench::HeapInUseBytes();
    Figures f;
    const auto t0 = Clock::now();
    Manager()->FillDeviceInfoEx(tree, rootText, true, true);
    tree->Refresh();
    tree->Update();
    f.ms = MsSince(t0);
    f.stallMs = f.ms;
    f.items = tree->GetCount();
    f.heapBytes = bench::HeapInUseBytes() - before;
    return f;
}

// ---- online changes through the device pane

double ThreadCpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ThisThreadCpuMs() { return ThreadCpuMs(CLOCK_THREAD_CPUTIME_ID); }

// One vehicle's change: both its devices' records carry the new state.
struct Change {
    int vehicleId = 0;
    bool online = false;
};

// The status replies of the run: a slice of changes every kSliceMs.
struct StatusSlice {
    std::vector<Change> changes;
    std::vector<_GPSVehicleState> records;
    std::vector<int8_t> online;
};

std::vector<StatusSlice> MakeSlices(const sim::Fleet& fleet, std::vector<bool>& state)
{
    const int perSlice = kChangesPerSecond * kSliceMs / 1000;
    const int slices = kChangeSeconds * 1000 / kSliceMs;
    const auto& vehicles = fleet.Vehicles();
    const auto& devices = fleet.AllDevices();
    std::vector<StatusSlice> out(static_cast<size_t>(slices));
    size_t next = 0;
    for (StatusSlice& slice : out) {
        for (int i = 0; i < perSlice; ++i) {
            // Spread over the groups: a stride prime to the fleet size.
            const size_t index = (next++ * 7919) % vehicles.size();
            const sim::FleetVehicle& v = vehicles[index];
            state[index] = !state[index];
            slice.changes.push_back({v.id, state[index]});
            for (int d = 0; d < v.deviceCount; ++d) {
                _GPSVehicleState record{};
                std::strncpy(record.szDevIDNO, devices[v.firstDevice + static_cast<size_t>(d)].deviceId.c_str(),
                             sizeof record.szDevIDNO - 1);
                slice.records.push_back(record);
                slice.online.push_back(state[index] ? 1 : 0);
            }
        }
    }
    return out;
}

bool VehicleOnline(int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    return vehicle && COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0;
}

// Online and total read off a counter label "name(online/total)".
bool ReadCounters(const wxString& label, int& online, int& total)
{
    const int open = label.Find('(', true);
    return open != wxNOT_FOUND && std::sscanf(label.Mid(static_cast<size_t>(open)).utf8_str().data(), "(%d/%d)",
                                              &online, &total) == 2;
}

// Every counter above a vehicle against the model's vehicles under it.
bool CountersMatchModel(CTreeCtrl* tree, const sim::Fleet& fleet, int& checked)
{
    std::map<HTREEITEM, std::pair<int, int>> expected;
    for (const sim::FleetVehicle& v : fleet.Vehicles()) {
        const HTREEITEM item = Manager()->FindVehicleItem(tree, v.id);
        if (!item)
            return false;
        const bool online = VehicleOnline(v.id);
        for (HTREEITEM p = tree->GetParentItem(item); p; p = tree->GetParentItem(p)) {
            auto& [on, all] = expected[p];
            on += online ? 1 : 0;
            ++all;
        }
    }
    checked = 0;
    for (const auto& [item, counts] : expected) {
        int online = -1;
        int total = -1;
        if (!ReadCounters(tree->GetItemText(item), online, total) || online != counts.first)
            return false;
        ++checked;
    }
    return true;
}

struct OnlineFigures {
    size_t changes = 0;
    double wallMs = 0;
    double mainCpuMs = 0;     // the main thread while the changes came
    double callbackCpuMs = 0; // the status callback's thread
    double modelCpuMs = 0;    // the same number of changes into the model alone
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
    size_t unseen = 0;
    bool countersExact = false;
    bool modelExact = false;
    int countersChecked = 0;
};

// The pane's icon of each change, looked at every 2 ms on the main thread:
// the lag is from the callback's call to the first look that finds it.
class LagProbe : public wxTimer {
public:
    LagProbe(CTreeCtrl* tree, size_t expected) : m_tree(tree), m_expected(expected) {}
    void Add(const std::vector<Change>& changes, Clock::time_point sent)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Change& c : changes)
            m_incoming.push_back({c, sent});
    }
    void Notify() override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_pending.insert(m_pending.end(), m_incoming.begin(), m_incoming.end());
            m_incoming.clear();
        }
        // The pane applies the changes in the order they came: the oldest
        // few are looked at, so the probe stays light whatever waits.
        const auto now = Clock::now();
        const size_t window = std::min<size_t>(m_pending.size(), kLookAhead);
        auto keep = m_pending.begin();
        for (auto it = m_pending.begin(); it != m_pending.begin() + static_cast<std::ptrdiff_t>(window); ++it) {
            int image = -1;
            int selected = -1;
            const HTREEITEM item = Manager()->FindVehicleItem(m_tree, it->change.vehicleId);
            if (item)
                m_tree->GetItemImage(item, image, selected);
            if (item && devtree::IsOfflineImage(image) != it->change.online)
                m_lags.push_back(std::chrono::duration<double, std::milli>(now - it->sent).count());
            else
                *keep++ = *it;
        }
        m_pending.erase(keep, m_pending.begin() + static_cast<std::ptrdiff_t>(window));
        if (m_lags.size() >= m_expected || (m_deadline != Clock::time_point{} && now > m_deadline))
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->Exit();
    }
    void SetDeadline(Clock::time_point deadline) { m_deadline = deadline; }
    std::vector<double>& Lags() { return m_lags; }

private:
    static constexpr size_t kLookAhead = 256;
    struct Pending {
        Change change;
        Clock::time_point sent;
    };
    CTreeCtrl* m_tree;
    size_t m_expected;
    std::mutex m_lock;
    std::vector<Pending> m_incoming;
    std::vector<Pending> m_pending;
    std::vector<double> m_lags;
    Clock::time_point m_deadline{};
};

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

// The pane logged in to the server and its tree built; the changes sent
// through its status callback on a thread of its own.
bool MeasureOnlineChanges(sim::PlatformSim& server, OnlineFigures& f)
{
    const sim::Fleet& fleet = server.GetFleet();
    const int32_t none[1] = {0};
    CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(none, 0);
    server.Subs().SetPushInterval(0);
    test_support::LoginCodes login;
    sim::LoginOutcome outcome;
    outcome.serverKind = 2;
    server.Directory().SetLoginOutcome(outcome);
    if (SVRLINK_Initialize(0) != 0 || SVRLINK_RegLoginMsg(&login, &test_support::LoginCodes::Callback) != 0 ||
        SVRLINK_LoginDirSvr("127.0.0.1", server.DirectoryPort(), "", "bench", "bench", 1) != 0 || login.WaitFirst() != 0) {
        std::fprintf(stderr, "device_tree_build_bench: no login to the loopback server\n");
        return false;
    }
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(SVRLINK_GetSvrVersion());
    // The model as the login's download leaves it.
    {
        CTaskDevDown download;
        download.Start();
        for (const auto limit = Clock::now() + std::chrono::seconds(120); !download.IsDone() && Clock::now() < limit;)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool loaded = download.IsDone() && !download.IsFailed();
        download.Stop();
        if (!loaded) {
            std::fprintf(stderr, "device_tree_build_bench: the login's download did not end\n");
            SVRLINK_RegLoginMsg(nullptr, nullptr);
            SVRLINK_UnInitialize();
            return false;
        }
    }
    CStaticObject<CTreeItemIndex>::GetInstance()->Init();
    SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
    CStaticObject<CUIManager>::GetInstance()->InitUIRGB(ProgramFolder());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "device pane", wxDefaultPosition, wxSize(320, 720));
    auto* pane = new CDlgPaneDev(frame);
    wxImageList images(18, 16, true, 160);
    deskbase::DevImgMgr().InitDevStateImgList(images, ProgramFolder() + L"Theme/Common/");
    CTreeCtrl* tree = pane->GetTree();
    tree->SetImageList(&images, TVSIL_NORMAL);
    frame->Show();
    pane->Start();
    const auto ready = [&] {
        return !Manager()->IsTreeLoadBusy(tree) && Manager()->FindVehicleItem(tree, 1) && pane->IsSubscriptionReady();
    };
    for (const auto limit = Clock::now() + std::chrono::seconds(120); !ready() && Clock::now() < limit;) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    bool measured = ready();
    if (!measured)
        std::fprintf(stderr, "device_tree_build_bench: the device pane did not load\n");

    std::vector<bool> state(fleet.Vehicles().size());
    for (size_t i = 0; i < state.size(); ++i)
        state[i] = VehicleOnline(fleet.Vehicles()[i].id);
    const std::vector<bool> initial = state;
    const std::vector<StatusSlice> slices = MakeSlices(fleet, state);
    for (const StatusSlice& slice : slices)
        f.changes += slice.changes.size();

    if (measured) {
        LagProbe probe(tree, f.changes);
        void* user = reinterpret_cast<void*>(static_cast<uintptr_t>(pane->GetTargetId()));
        std::atomic<double> callbackCpu{0};
        const auto t0 = Clock::now() + std::chrono::milliseconds(50);
        std::thread callbacks([&] {
            const double cpu0 = ThisThreadCpuMs();
            for (size_t i = 0; i < slices.size(); ++i) {
                std::this_thread::sleep_until(t0 + std::chrono::milliseconds(kSliceMs) * i);
                probe.Add(slices[i].changes, Clock::now());
                CDlgPaneDev::OnStatusRecords(slices[i].records.data(), slices[i].online.data(),
                                             static_cast<int>(slices[i].records.size()), user);
            }
            callbackCpu = ThisThreadCpuMs() - cpu0;
        });
        probe.SetDeadline(t0 + std::chrono::seconds(kChangeSeconds + 30));
        const double main0 = ThisThreadCpuMs();
        const auto wall0 = Clock::now();
        probe.Start(2);
        wxGUIEventLoop loop;
        loop.Run();
        probe.Stop();
        f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall0).count();
        f.mainCpuMs = ThisThreadCpuMs() - main0;
        callbacks.join();
        f.callbackCpuMs = callbackCpu;
        f.unseen = f.changes - std::min(f.changes, probe.Lags().size());
        f.p50Ms = Percentile(probe.Lags(), 0.50);
        f.p99Ms = Percentile(probe.Lags(), 0.99);
        f.maxMs = probe.Lags().empty() ? 0 : *std::max_element(probe.Lags().begin(), probe.Lags().end());
        f.countersExact = f.unseen == 0 && CountersMatchModel(tree, fleet, f.countersChecked);
    }

    frame->Destroy();
    for (int i = 0; i < 20; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
    Manager()->StopAllTreeLoads();
    Manager()->DeleteAllTreeLoads();
    CStaticObject<CTreeItemIndex>::GetInstance()->SaveAndClear();
    SetActiveTheme(nullptr);
    SVRLINK_RegLoginMsg(nullptr, nullptr);
    SVRLINK_UnInitialize();
    if (!measured)
        return false;

    // The same number of changes into the model alone: the run's vehicles
    // back to where they were, through the same status pass, each notice
    // applied at once.
    std::vector<bool> back = state;
    const std::vector<StatusSlice> reverse = MakeSlices(fleet, back);
    const std::atomic<intptr_t> open{1};
    const double model0 = ThisThreadCpuMs();
    for (const StatusSlice& slice : reverse)
        devpane::ApplyStatusRecords(slice.records.data(), slice.online.data(), static_cast<int>(slice.records.size()),
                                    open, [](const devpane::OnlineNotice& notice) {
                                        devpane::ApplyOnlineToModel(
                                            devpane::MakeOnlineAlarm(notice.deviceId, notice.online != 0));
                                    });
    f.modelCpuMs = ThisThreadCpuMs() - model0;
    f.modelExact = true;
    for (size_t i = 0; i < initial.size(); ++i)
        f.modelExact = f.modelExact && VehicleOnline(fleet.Vehicles()[i].id) == initial[i];
    return true;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TreeBenchApp);

int main(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "device_tree_build_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    StartSession();
    // The loopback server of the same fleet: the tree halves use its fleet
    // description, the online half logs in to it.
    sim::PlatformSim server(sim::SimOptions{.vehicles = kVehicles, .devicesPerVehicle = kDevicesPerVehicle});
    if (!server.Start()) {
        std::fprintf(stderr, "device_tree_build_bench: the loopback server did not start\n");
        return 1;
    }
    const sim::Fleet& fleet = server.GetFleet();
    if (!LoadModel(fleet)) {
        std::fprintf(stderr, "device_tree_build_bench: the fleet did not load\n");
        return 1;
    }
    size_t channels = 0;
    for (const sim::FleetVehicle& v : fleet.Vehicles())
        channels += static_cast<size_t>(v.channels);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(360, 720));
    auto* tree = new CDGTreeCtrl(frame, 1001, wxPoint(0, 0), wxSize(340, 700));
    wxImageList images(18, 16, true, 160);
    deskbase::DevImgMgr().InitDevStateImgList(images, ProgramFolder() + L"Theme/Common/");
    tree->SetImageList(&images, TVSIL_NORMAL);
    tree->SetCheckBoxes(true);
    frame->Show();
    const std::wstring rootText = CLanguage::GetInstance()->GetString(11003);

    BuildAtOnce(tree, rootText); // warm-up: fonts, caches, the allocator
    Figures loader;
    Figures direct;
    loader.ms = direct.ms = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const Figures d = BuildAtOnce(tree, rootText);
        if (d.ms < direct.ms)
            direct = d;
        const Figures l = BuildByLoader(tree, rootText);
        if (l.ms < loader.ms)
            loader = l;
    }
    const CTaskTreeInit* task = Manager()->FindTreeLoad(tree);
    const CTaskTreeInit::Figures tf = task ? task->GetFigures() : CTaskTreeInit::Figures{};

    const double ratio = loader.ms / std::max(1e-9, direct.ms);
    std::printf("fleet: %d vehicles, %zu devices, %zu channels of the vehicles' first devices\n", kVehicles,
                fleet.AllDevices().size(), channels);
    std::printf("at once on the main thread: %zu items in %.1f ms (the main thread held all of it)\n", direct.items,
                direct.ms);
    std::printf("loader task: %zu items in %.1f ms, %zu portions, longest portion %.1f ms, main thread %.1f ms, "
                "worker %.1f ms\n",
                loader.items, loader.ms, tf.ticks, tf.longestTickMs, tf.applyMs, tf.workerMs);
    std::printf("ratio loader / at once: %.2f (target at most %.1f): %s\n", ratio, kTargetRatio,
                bench::Report("tree loader / at once", ratio, "x", bench::AtMost, kTargetRatio));
    std::printf("longest main-thread stall while loading: %.1f ms (target at most %.0f): %s\n", loader.stallMs,
                kTargetStallMs,
                bench::Report("longest main-thread stall while loading", loader.stallMs, "ms", bench::AtMost,
                              kTargetStallMs));
    std::printf("heap per tree item: %ld bytes by the loader, %ld bytes at once\n",
                loader.items ? loader.heapBytes / static_cast<long>(loader.items) : 0,
                direct.items ? direct.heapBytes / static_cast<long>(direct.items) : 0);

    Manager()->StopAllTreeLoads();
    Manager()->DeleteAllTreeLoads();
    Manager()->ClearTree(tree);
    frame->Destroy();

    OnlineFigures online;
    if (MeasureOnlineChanges(server, online)) {
        const double busy = online.wallMs > 0 ? 100.0 * online.mainCpuMs / online.wallMs : 0;
        const double changes = static_cast<double>(std::max<size_t>(1, online.changes));
        std::printf("online changes: %zu vehicles changed (%d a second for %d s) through the device pane's status "
                    "callback\n",
                    online.changes, kChangesPerSecond, kChangeSeconds);
        std::printf("main thread busy (with the 2 ms probe): %.1f %% of %.1f s (target under %.0f %%): %s\n", busy,
                    online.wallMs / 1000, kTargetBusyPercent,
                    bench::Report(kBusyFigure, busy, "%", bench::Under, kTargetBusyPercent));
        // Met only when every change was seen and the 99th percentile is under its target.
        const std::string unseenVerdict = bench::Report(kUnseenFigure, static_cast<double>(online.unseen), "",
                                                        bench::AtMost, 0);
        const std::string lagVerdict = bench::Report(kLagFigure, online.p99Ms, "ms", bench::Under, kTargetLagMs);
        std::printf("lag from the callback to the icon and counters: median %.1f ms, 99th percentile %.1f ms, "
                    "longest %.1f ms, %zu never seen (target 99th percentile under %.0f ms): %s\n",
                    online.p50Ms, online.p99Ms, online.maxMs, online.unseen, kTargetLagMs,
                    unseenVerdict == "met" ? lagVerdict.c_str() : unseenVerdict.c_str());
        std::printf("counters at the end: %d tree counters %s the model's\n", online.countersChecked,
                    online.countersExact ? "all equal" : "DIFFER from");
        std::printf("CPU per change: %.1f us through the pane (callback thread %.0f ms, main thread %.0f ms), "
                    "%.1f us into the model alone (%s); ratio %.1f\n",
                    1000 * (online.callbackCpuMs + online.mainCpuMs) / changes, online.callbackCpuMs,
                    online.mainCpuMs, 1000 * online.modelCpuMs / changes,
                    online.modelExact ? "every change taken" : "CHANGES LOST",
                    (online.callbackCpuMs + online.mainCpuMs) / std::max(1e-9, online.modelCpuMs));
    } else {
        bench::Report(kBusyFigure, std::nan(""), "%", bench::Under, kTargetBusyPercent);
        bench::Report(kUnseenFigure, std::nan(""), "", bench::AtMost, 0);
        bench::Report(kLagFigure, std::nan(""), "ms", bench::Under, kTargetLagMs);
        std::printf("online changes: could not measure\n");
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
