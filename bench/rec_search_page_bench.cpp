// 10,000 recordings that the loopback server lists out of order, searched on
// the device through the record search page until the last row of its file
// list is painted, against the same search through the media library into a
// callback that only collects the records. Figures: both times, their ratio
// (target at most 2), the page's heap bytes per row, and whether the rows
// came out sorted. Best of three.
// Needs a display (run under cmake/test-env.sh --display).
#include "bench/bench_memory.h"
#include "bench/bench_report.h"
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libmedialink/medialink.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "testsupport/fleet_block.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/record_server.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Measures how long the record search page takes from the press of its search button to a painted
// last row, with a bare media library search as the yardstick. main starts the toolkit, the
// settings, a loopback server and the library, gives the server one day of recordings, then runs
// LibrarySearch and PageSearch in turn for three rounds. Both searches go to the same server and
// must return every recording, or the run ends with an error. The best time of each side is kept
// separately.
constexpr int kFiles = 10000;
constexpr int kVehicle = 7;
constexpr double kTargetRatio = 2.0;

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

class RecBenchApp : public wxApp {
public:
    // Replaces the base OnInit, which would parse the command line.
    bool OnInit() override { return true; }
};

std::wstring ProgramFolder()
{
    // The ".." is folded in the text alone, without asking the disk. The trailing slash survives,
    // and the language path built in main by plain appending relies on it.
    return std::filesystem::path(GetModuleDir() + "../bin/").lexically_normal().wstring();
}

// Receives the library's callbacks, which get the object back through the user pointer. The list
// is filled under the lock, while the end flag is atomic so that LibrarySearch can poll it without
// locking.
struct Collector {
    std::mutex lock;
    std::vector<_tagGPSFile> files;
    std::atomic<bool> done{false};
    static void OnFile(const _tagGPSFile* file, void* user)
    {
        auto* self = static_cast<Collector*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->files.push_back(*file);
    }
    static void OnMsg(int kind, int, void* user)
    {
        // Kinds 1 and 3 both end the wait and are not told apart afterwards, so main also checks
        // the number of files found.
        if (kind == 1 || kind == 3)
            static_cast<Collector*>(user)->done = true;
    }
};

// The library alone: open, start, collect until the end. -1 on failure.
double LibrarySearch(const wxDateTime& day, size_t& found)
{
    Collector collector;
    MEDIALINK_HANDLE handle = nullptr;
    const Clock::time_point t0 = Clock::now();
    if (MEDIALINK_SFOpenSrchFile(&handle, "D7", 1, 2) != 0 || !handle)
        return -1;
    // Both callbacks are set before the search starts, so no record or end message can arrive
    // unheard.
    MEDIALINK_SFSetSearchMsgCB(handle, &collector, &Collector::OnMsg);
    MEDIALINK_SFSetSearchFileCB(handle, &collector, &Collector::OnFile);
    // wxDateTime counts months from 0, hence the + 1. The range 0 to 86399 covers the day in
    // seconds, 24 * 3600 - 1 being the last.
    if (MEDIALINK_SFStartSearchFile(handle, day.GetYear(), static_cast<int>(day.GetMonth()) + 1, day.GetDay(), -1, -1,
                                    0, 86399, 0) != 0)
        return -1;
    // Sleeping 200 microseconds between looks keeps the error small against a search of many
    // milliseconds; after 60 seconds the wait is given up.
    while (!collector.done && MsSince(t0) < 60000)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Read before the stop and close calls, so that teardown does not count as search time.
    const double ms = MsSince(t0);
    MEDIALINK_SFStopSearchFile(handle);
    MEDIALINK_SFCloseSearchFile(handle);
    found = collector.files.size();
    return collector.done ? ms : -1;
}

// The page: the search button until the last row is painted. -1 on failure.
double PageSearch(CDlgRecSearch* page, long& heapPerRow, bool& sorted)
{
    CDlgRecSearchInfo* info = page->GetInfo();
    // The rows of the last round go when this search begins; measured without them.
    const bool measureHeap = info->GetRowCount() == 0;
    const long heapBefore = bench::HeapInUseBytes();
    const Clock::time_point t0 = Clock::now();
    // The search runs while this thread keeps serving events, so the page can handle its results
    // and the loop can see the search end.
    page->GetCondition()->OnSearchButton();
    while (page->GetCondition()->IsSearching() && MsSince(t0) < 60000)
        wxTheApp->Yield(true);
    // Catches a timeout as well as a short result, since either leaves the wrong number of rows.
    if (info->GetRowCount() != kFiles)
        return -1;
    info->ShowView(CDlgRecSearchInfo::View::Files);
    CXListCtrl* list = info->GetFileList();
    // Scrolls the last row into view and marks the list for redrawing; Update then paints at once
    // instead of at some later event, so the time read next includes the paint.
    list->EnsureVisible(kFiles - 1, false);
    list->Refresh(false);
    list->Update();
    const double ms = MsSince(t0);
    // Written only when the page began empty, which is the first round; later rounds leave that
    // figure standing.
    if (measureHeap)
        heapPerRow = (bench::HeapInUseBytes() - heapBefore) / kFiles;
    sorted = true;
    // Comparing neighbours is enough to prove the whole order, and equal start times pass.
    for (int i = 1; i < kFiles; ++i)
        sorted = sorted && info->GetRow(i - 1).file.iBegin <= info->GetRow(i).file.iBegin;
    return ms;
}

} // namespace

// Registers the application class without generating a main, so the one below can start and stop
// the toolkit itself.
wxIMPLEMENT_APP_NO_MAIN(RecBenchApp);

int main(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "rec_search_page_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    CMgrConfig* config = CStaticObject<CMgrConfig>::GetInstance();
    config->SetAppPath(ProgramFolder());
    config->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    CLanguage::GetInstance()->SetLanguageFile(ProgramFolder() + L"Language/english");
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);

    sim::PlatformSim server;
    if (!server.Start() || MEDIALINK_Initialize(0, 128, 2000, 2) != 0) {
        std::fprintf(stderr, "rec_search_page_bench: the loopback server or the media library did not start\n");
        return 1;
    }
    // The port is read from the server, so the server has to be started first.
    MEDIALINK_SetDirSvr("127.0.0.1", server.DirectoryPort());
    MEDIALINK_SetSession("bench-session");
    if (!test_fleet::LoadNumbered({{kVehicle, "Truck 7"}}, 1000)) {
        std::fprintf(stderr, "rec_search_page_bench: the model did not load\n");
        return 1;
    }
    const wxDateTime day = wxDateTime::Today();
    std::vector<sim::SimRecording> recordings;
    for (int i = 0; i < kFiles; ++i) {
        sim::SimRecording r;
        char name[64];
        std::snprintf(name, sizeof name, "/rec/f%05d.264", i);
        r.name = name;
        r.year = day.GetYear();
        r.month = static_cast<int>(day.GetMonth()) + 1;
        r.day = day.GetDay();
        // For example, i = 10 gives 79190 and i = 11 gives 87109 - 86000 = 1109, so the start
        // falls back. 7919 and 86000 share no factor, so all 10,000 starts differ, and the latest
        // possible end, 86059, stays within the day.
        r.begin = static_cast<int>((static_cast<long>(i) * 7919) % 86000); // out of order
        r.end = r.begin + 60;
        r.type = 0;
        r.size = 1 << 20;
        recordings.push_back(r);
    }
    // The library half asks for the device, the page for the vehicle's main device.
    for (const char* id : {"D7", "V7"})
        server.Records().SetRecordings(id, recordings);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700));
    CDlgRecSearch::Environment env = CDlgRecSearch::DefaultEnvironment();
    env.ownWindows = false;
    env.leftWidth = [] { return 260; };
    // Answers at once, so a message from the page cannot hold up the run waiting for an operator.
    env.condition.message = [](const std::wstring&, bool) { return true; };
    auto* page = new CDlgRecSearch(frame, env);
    page->SetSize(frame->GetClientSize());
    frame->Show();
    page->Start();
    page->SetSearchDevice(kVehicle, -1);
    wxTheApp->Yield(true);

    double bestLibrary = 1e18, bestPage = 1e18;
    long heapPerRow = 0;
    bool sorted = false;
    size_t found = 0;
    for (int round = 0; round < 3; ++round) {
        const double library = LibrarySearch(day, found);
        // Run right after the library search, so both halves of a round meet similar machine load.
        const double shown = PageSearch(page, heapPerRow, sorted);
        if (library < 0 || shown < 0 || found != static_cast<size_t>(kFiles)) {
            std::fprintf(stderr, "rec_search_page_bench: a search failed (library %.1f ms, %zu files; page %.1f ms)\n",
                         library, found, shown);
            return 1;
        }
        bestLibrary = std::min(bestLibrary, library);
        bestPage = std::min(bestPage, shown);
    }
    const double ratio = bestPage / bestLibrary;
    std::printf("record search of %d out-of-order files: page to last row painted %.1f ms, library into a "
                "collecting callback %.1f ms, ratio %.2f (target at most %.1f) %s\n",
                kFiles, bestPage, bestLibrary, ratio, kTargetRatio,
                bench::Report("record search, page to last row painted / library into a callback", ratio, "x",
                              bench::AtMost, kTargetRatio));
    std::printf("page heap per row: %ld bytes; rows sorted: %s\n", heapPerRow, sorted ? "yes" : "NO");
    // Destroy only queues a top-level window for deletion; the event pass after it lets the page
    // go while the library and the server are still up.
    frame->Destroy();
    wxTheApp->Yield(true);
    MEDIALINK_UnInitialize();
    server.Stop();
    wxEntryCleanup();
    // Reflects the last round, as each PageSearch sets the flag anew. A missed time target does
    // not change the exit code.
    return sorted ? 0 : 1;
}
