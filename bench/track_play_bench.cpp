// A 100,000-point track queried from a forked loopback server by the track
// page's control pane, added to the track holder and drawn by fast play on
// the page's map, against the same records read from memory through the same
// AddPoint, filter and drawing in the same run. Figures: both times and their
// ratio (target at most 1.5), points per second, the heap bytes per held
// point (target under 640) and one paint of the speed curve over the whole
// track. Prints "could not measure" and exits 0 where it cannot run (no
// display, no server, no map).
// Needs a display (run under cmake/test-env.sh --display).
#include "bench/bench_child.h"
#include "bench/bench_memory.h"
#include "bench/bench_report.h"
#include "base/module_path.h"
#include "components/libmapview/mapview_map.h"
#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "tarvenor/track/control/dlg_pane_track_back_control.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/file_gps.h"
#include "tarvenor/track/info/dlg_pane_track_info.h"
#include "tarvenor/track/info/wnd_track_curves.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/track/query/track_record_views.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/track_routes.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kPoints = 100000;
constexpr double kTargetRatio = 1.5;
constexpr long kTargetBytesPerPoint = 640;

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

class TrackBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

int CouldNotMeasure(const char* why)
{
    std::printf("track_play_bench: could not measure (%s)\n", why);
    return 0;
}

std::wstring ProgramFolder()
{
    return std::filesystem::path(GetModuleDir() + "../bin/").lexically_normal().wstring();
}

sim::TrackAnswerOptions Answers()
{
    sim::TrackAnswerOptions options;
    options.points = kPoints;
    options.intervalSeconds = 5;
    return options;
}

SYSTEMTIME Day(int hour, int minute, int second)
{
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 14;
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

struct LoginWait {
    std::mutex lock;
    std::condition_variable changed;
    int code = -1;
    static void Callback(int code, void* user)
    {
        auto* self = static_cast<LoginWait*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        if (self->code < 0)
            self->code = code;
        self->changed.notify_all();
    }
    int Wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return code >= 0; });
        return code;
    }
};

bool YieldUntil(const std::function<bool()>& done, double limitMs)
{
    const Clock::time_point t0 = Clock::now();
    while (!done()) {
        if (MsSince(t0) > limitMs)
            return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Fast play of the held track by the control pane, to its end.
double FastPlay(CDlgPaneTrackBackControl* control)
{
    const Clock::time_point t0 = Clock::now();
    control->OnModeRadio(CTrackPlayData::kPlayModeFast);
    control->OnPlayPause();
    YieldUntil([&] { return control->GetPlayState() == CTrackPlayData::kPlayStopped; }, 20000);
    return MsSince(t0);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TrackBenchApp);

int main(int argc, char** argv)
{
    // The server in a process of its own, so that its memory stays out of the figures.
    bench::Child child;
    const uint16_t port = child.Start([](int fd) {
        sim::PlatformSim server(sim::SimOptions{.vehicles = 1});
        uint16_t port = 0;
        if (server.Start()) {
            sim::UseTrackAnswers(server.Queries(), server.GetFleet(), Answers());
            port = server.DirectoryPort();
        }
        if (write(fd, &port, sizeof port) != static_cast<ssize_t>(sizeof port) || port == 0)
            return;
        close(fd);
        for (;;)
            pause();
    });
    if (port == 0)
        return CouldNotMeasure("the loopback server did not start");
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit())
        return CouldNotMeasure("the toolkit did not start: no display?");

    CMgrConfig* config = CStaticObject<CMgrConfig>::GetInstance();
    config->SetAppPath(ProgramFolder());
    config->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(INI_ID_TRACK_AUTO_PLAY, 0);
    CLanguage::GetInstance()->SetLanguageFile(ProgramFolder() + L"Language/english");
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    const sim::Fleet fleet(1);
    if (!sim_model::Load(fleet, {}, false))
        return CouldNotMeasure("the model did not load");
    _tagClientFunction functions{};
    functions.bySwitch[4] = 1; // track
    functions.bySwitch[5] = 1; // map
    CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
    _tagUserPrivilege administrator{};
    CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(administrator);
    const std::filesystem::path tracks = std::filesystem::temp_directory_path() /
                                         ("track_play_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(tracks);
    CStaticObject<CFileGPS>::GetInstance()->SetTrackFolder(tracks.wstring(), L"127.0.0.1", L"bench");

    LoginWait login;
    if (SVRLINK_Initialize(0) != 0 || SVRLINK_RegLoginMsg(&login, &LoginWait::Callback) != 0 ||
        SVRLINK_LoginDirSvr("127.0.0.1", port, "", "alice", "secret", 1) != 0 || login.Wait() != 0)
        return CouldNotMeasure("the login to the loopback server failed");
    if (MAP_Initialize() != 0)
        return CouldNotMeasure("the map component did not start");

    _tagUserMapConfig mapConfig{};
    mapConfig.nMapType = 1;
    mapConfig.nCentreLongitude = 113950000;
    mapConfig.nCentreLatitude = 22550000;
    mapConfig.nZoom = 12;
    CStaticObject<CUserMapConfig>::GetInstance()->SetUserMapConfig(1, mapConfig);
    CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(INI_ID_MAP_MAPTYPE, 1);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "track bench", wxDefaultPosition, wxSize(1280, 800));
    // The track map follows the work area's real-time map, as in the program.
    auto* realtime = new CDlgPaneMap(frame, mappane::kModeRealtime);
    realtime->SetSize(0, 0, 200, 150);
    auto* page = new CDlgPaneTrackNew(frame);
    frame->Show();
    page->SetSize(frame->GetClientSize());
    realtime->Start();
    page->Start();
    CDlgPaneTrackBackControl* control = page->GetPaneControl();
    CDlgPaneTrackInfo* info = page->GetPaneInfo();
    if (!control || !info || !YieldUntil([&] { return page->GetPaneMap()->IsReady(); }, 8000))
        return CouldNotMeasure("the track map did not load");
    CTrackPlayData& data = GetTrackPlayData();
    const SYSTEMTIME begin = Day(0, 0, 0);
    const SYSTEMTIME end = Day(23, 59, 59);

    // The records the memory path feeds, made as the server makes them.
    std::vector<TrackPointRecord> records;
    records.reserve(kPoints);
    // What the server spends making the same records, told beside the figures.
    const Clock::time_point g0 = Clock::now();
    const std::vector<_tagVehiTrackRecord> made =
        sim::TrackRoutePoints(fleet, 0, fleet.Vehicles().at(0).name, fleet.Vehicles().at(0).deviceId, begin, end,
                              Answers());
    const double makeMs = MsSince(g0);
    for (const _tagVehiTrackRecord& raw : made) {
        TrackPointRecord view;
        if (DecodeTrackPointRecord(&raw, sizeof raw, view))
            records.push_back(view);
    }

    // One untimed fill first: the holder keeps its point pool and list room
    // after Clear, so both timed paths start from the same warm holder. The
    // heap per held point is taken on this first, cold fill.
    const long heapBefore = bench::HeapInUseBytes();
    for (const TrackPointRecord& record : records)
        control->OnTrackData(record);
    const int warmHeld = data.GetPointCount();
    const long bytesPerPoint = warmHeld > 0 ? (bench::HeapInUseBytes() - heapBefore) / warmHeld : 0;
    data.DeleteMapTracks();
    data.Clear();

    // From the server: query to its end, then fast play.
    const Clock::time_point t0 = Clock::now();
    control->StartQuery(1, begin, end);
    if (!YieldUntil([&] { return control->IsQueryFinished() && !control->IsQueryRunning(); }, 20000))
        return CouldNotMeasure("the query did not end");
    const double queryMs = MsSince(t0);
    const int held = data.GetPointCount();
    const double serverPlayMs = FastPlay(control);
    if (held != static_cast<int>(kPoints))
        return CouldNotMeasure("the server delivered another number of points");

    // The one paint of the speed curve over the whole track.
    CWndTrackSpeed* speed = info->GetSpeedCurve();
    double curveMs = -1;
    if (speed) {
        speed->SetHighestIndex(held - 1);
        const wxSize size(std::max(speed->GetSize().x, 800), std::max(speed->GetSize().y, 200));
        wxBitmap bitmap(size);
        wxMemoryDC dc(bitmap);
        const Clock::time_point c0 = Clock::now();
        speed->DrawCurve(dc);
        curveMs = MsSince(c0);
    }

    // From memory: the same records through the same AddPoint, filter and drawing.
    data.DeleteMapTracks();
    data.Clear();
    const Clock::time_point m0 = Clock::now();
    for (const TrackPointRecord& record : records)
        control->OnTrackData(record);
    const double memoryFillMs = MsSince(m0);
    const double memoryPlayMs = FastPlay(control);

    const double fromServer = queryMs + serverPlayMs;
    const double fromMemory = memoryFillMs + memoryPlayMs;
    const double ratio = fromServer / fromMemory;
    std::printf("track of %d points: queried and fast-played %.1f ms (query %.1f, play %.1f), from memory %.1f ms "
                "(fill %.1f, play %.1f), ratio %.2f (target at most %.1f) %s\n",
                held, fromServer, queryMs, serverPlayMs, fromMemory, memoryFillMs, memoryPlayMs, ratio, kTargetRatio,
                bench::Report("track queried and played / from memory", ratio, "x", bench::AtMost, kTargetRatio));
    std::printf("(the server itself makes the %zu records in %.1f ms)\n", made.size(), makeMs);
    std::printf("points per second: %.0f from the server, %.0f from memory\n", held * 1000.0 / fromServer,
                held * 1000.0 / fromMemory);
    std::printf("heap per held point: %ld bytes (target under %ld) %s\n", bytesPerPoint, kTargetBytesPerPoint,
                bench::Report("track heap per held point", static_cast<double>(bytesPerPoint), "bytes", bench::Under,
                              static_cast<double>(kTargetBytesPerPoint)));
    if (curveMs >= 0)
        std::printf("speed curve over %d points: one paint %.1f ms\n", held, curveMs);
    else
        std::printf("speed curve: could not measure (no curve window)\n");

    frame->Destroy();
    wxTheApp->Yield(true);
    MAP_UnInitialize();
    SVRLINK_LogoutDirSvr();
    SVRLINK_UnInitialize();
    std::filesystem::remove_all(tracks);
    wxEntryCleanup();
    return 0;
}
