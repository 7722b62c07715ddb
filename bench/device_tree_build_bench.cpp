// The device tree of 20,000 vehicles with 40,000 devices and their channels
// (the loopback platform server's fleet description) built by the loader
// task (worker thread, main thread in timed portions) and shown, against the
// same items inserted at once on the main thread by the manager's direct
// fill. Figures: both times and their ratio (target at most 1.5), the
// longest main-thread stall while the loader runs, seen by a 2 ms timer
// (target at most 50 ms), and the heap bytes per tree item. Best of three.
// Needs a display (run under cmake/test-env.sh --display).
//
// The online-change half (pushed status into tree icons and counters) is
// measured once the device pane that applies it to the tree exists.
#include "bench/bench_memory.h"
#include "base/fleet_records.h"
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/task_tree_init.h"
#include "tools/platform-sim/fleet.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/fleet_downloads.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/init.h>
#include <wx/timer.h>

namespace {

constexpr int kVehicles = 20000;
constexpr int kDevicesPerVehicle = 2;
constexpr double kTargetRatio = 1.5;
constexpr double kTargetStallMs = 50;
constexpr int kRounds = 3;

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

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TreeBenchApp);

int main(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "device_tree_build_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    StartSession();
    const sim::Fleet fleet(kVehicles, kDevicesPerVehicle);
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
                ratio <= kTargetRatio ? "met" : "MISSED");
    std::printf("longest main-thread stall while loading: %.1f ms (target at most %.0f): %s\n", loader.stallMs,
                kTargetStallMs, loader.stallMs <= kTargetStallMs ? "met" : "MISSED");
    std::printf("heap per tree item: %ld bytes by the loader, %ld bytes at once\n",
                loader.items ? loader.heapBytes / static_cast<long>(loader.items) : 0,
                direct.items ? direct.heapBytes / static_cast<long>(direct.items) : 0);
    std::printf("online changes into tree icons and counters: not measured (no device pane applies them yet)\n");

    Manager()->StopAllTreeLoads();
    Manager()->DeleteAllTreeLoads();
    Manager()->ClearTree(tree);
    frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
