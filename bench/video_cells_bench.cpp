// Sixteen live video cells of 1080p H.264: a forked platform server streams
// 16 channels (4 vehicles of 4 channels) over loopback RTSP into the cells'
// real-play players (CPVRealPlay through the shared stream table), each
// decoding and drawing into one window of a 4 x 4 grid through the drawing
// surface; against the decoder front decoding the same file's frames from
// memory without drawing, 16 decoders, in the same run. Prints the CPU time
// per picture and the memory per open cell of both, and their ratios.
// Needs a display (run under cmake/test-env.sh --display); exits 1 only
// when it cannot measure.
#include "bench/bench_child.h"
#include "bench/bench_memory.h"
#include "bench/bench_report.h"
#include "components/libvideodraw/video_draw_target.h"
#include "components/libvideodraw/videodraw.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libframedec/avdec.h"
#include "libmedialink/medialink.h"
#include "tarvenor/video/cells/pv_real_play.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/fleet_block.h"
#include "testsupport/media_units.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/window.h>

namespace {

constexpr int kVehicles = 4;
constexpr int kChannels = 4; // per vehicle
constexpr int kCells = kVehicles * kChannels;
constexpr int kColumns = 4;
constexpr int kFirstVehicle = 101;
constexpr int kFrames = 25; // pictures measured per cell: one group of pictures keeps the run short
constexpr double kTargetCpuRatio = 1.3;
constexpr double kTargetExtraPictures = 2.0;
constexpr double kPictureBytes = 1920.0 * 1080.0 * 3.0 / 2.0; // one decoded 4:2:0 picture
constexpr auto kWait = std::chrono::seconds(60);

class CellsBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Pump()
{
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wnd::DispatchPendingMessages();
}

// The cell and the device pane the players report to: what they say is not measured.
class ReportSink : public wnd::IMessageTarget {
public:
    ReportSink() : id(wnd::RegisterTarget(this)) {}
    ~ReportSink() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t, WPARAM, LPARAM, wnd::MessagePayload&) override { return 0; }
    void ReceiveHeldTimer(uint32_t) override {}
    wnd::TargetId id;
};

// A cell's drawing target that counts the pictures handed to it.
class CountingDrawTarget : public CVideoDrawTarget {
public:
    using CVideoDrawTarget::CVideoDrawTarget;
    void Present(const PLAYCORE_PICTURE& picture) override
    {
        CVideoDrawTarget::Present(picture);
        presents.fetch_add(1);
    }
    std::atomic<int> presents{0};
};

struct RunFigures {
    int pictures = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long heapPerCell = 0; // bytes held per open cell while it plays
    double openCpuSeconds = 0; // live: opening the cells until each draws
    double openWallSeconds = 0;
    bool complete = false;
};

// The platform server in a child process, every channel streaming the
// 1080p video: its CPU and memory are not this process's.
uint16_t StartServer(bench::Child& child)
{
    return child.Start([](int fd) {
        sim::PlatformSim platform;
        if (!platform.Start())
            _exit(1);
        sim::MediaChannelSetup setup;
        setup.videoFile = sim::kVideo1080pFile;
        platform.Media().SetChannelSetup(sim::kAnyMediaDevice, sim::kAnyMediaChannel, setup);
        const uint16_t port = platform.DirectoryPort();
        if (write(fd, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)))
            _exit(1);
        for (;;)
            pause();
    });
}

// The live cells: players of the main streams drawing into 16 windows.
RunFigures RunLive(uint16_t directoryPort)
{
    RunFigures figures;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cells", wxPoint(0, 0), wxSize(1300, 800));
    auto* host = new wxWindow(frame, wxID_ANY);
    std::vector<wxWindow*> windows;
    for (int i = 0; i < kCells; ++i) {
        auto* cell = new wxWindow(host, wxID_ANY, wxPoint((i % kColumns) * 322, (i / kColumns) * 182),
                                  wxSize(320, 180));
        cell->SetBackgroundColour(*wxBLACK);
        windows.push_back(cell);
    }
    frame->Show();
    for (int i = 0; i < 50; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    MEDIALINK_Initialize(0, 128, 2000, 2);
    MEDIALINK_SetDirSvr("127.0.0.1", directoryPort);
    MEDIALINK_SetSession("bench-session");
    ReportSink sink;
    const long heapBefore = bench::HeapInUseBytes();
    std::vector<std::unique_ptr<CountingDrawTarget>> targets;
    std::vector<std::unique_ptr<CPVRealPlay>> players;
    for (int i = 0; i < kCells; ++i) {
        targets.push_back(std::make_unique<CountingDrawTarget>(windows[static_cast<size_t>(i)]));
        auto player = std::make_unique<CPVRealPlay>();
        cells::PVCellLink link;
        link.cell = sink.id;
        link.devicePane = sink.id;
        link.pageId = 1;
        link.index = i;
        player->SetCellLink(link);
        player->SetRenderTarget(targets.back().get());
        if (player->OpenChannel(kFirstVehicle + i / kChannels, i % kChannels, 1) != 1)
            std::fprintf(stderr, "video_cells_bench: cell %d did not open\n", i);
        players.push_back(std::move(player));
    }
    const auto counts = [&] {
        std::vector<int> out;
        for (const auto& target : targets)
            out.push_back(target->presents.load());
        return out;
    };
    const auto pump = [](auto done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done() && Since(start) < std::chrono::duration<double>(kWait).count()) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    // Opening: until every cell draws. The sessions start one after the
    // other, so the cells opened first play meanwhile; not measured.
    const double openCpuStart = CpuSeconds();
    const auto openStart = std::chrono::steady_clock::now();
    const bool playing = pump([&] {
        const std::vector<int> now = counts();
        return std::all_of(now.begin(), now.end(), [](int n) { return n > 0; });
    });
    figures.openCpuSeconds = CpuSeconds() - openCpuStart;
    figures.openWallSeconds = Since(openStart);
    if (playing) {
        // Measured: all 16 cells playing until each drew kFrames more.
        const std::vector<int> first = counts();
        const double cpuStart = CpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        figures.complete = pump([&] {
            const std::vector<int> now = counts();
            for (size_t i = 0; i < now.size(); ++i)
                if (now[i] - first[i] < kFrames)
                    return false;
            return true;
        });
        figures.cpuSeconds = CpuSeconds() - cpuStart;
        figures.wallSeconds = Since(wallStart);
        const std::vector<int> last = counts();
        for (size_t i = 0; i < last.size(); ++i)
            figures.pictures += last[i] - first[i];
        for (const auto& target : targets)
            figures.complete = figures.complete && target->HasPicture();
        figures.heapPerCell = (bench::HeapInUseBytes() - heapBefore) / kCells;
    }
    players.clear();
    targets.clear();
    MEDIALINK_UnInitialize();
    frame->Destroy();
    for (int i = 0; i < 20; ++i)
        Pump();
    return figures;
}

void CountPicture(const uint8_t*, const uint8_t*, const uint8_t*, int, int, int, int, uint32_t, uint32_t, int,
                  void* user)
{
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

// The same frames from memory: 16 decoders with the main stream's input
// buffer, as a cell opens them, drawing nothing.
RunFigures RunFromMemory(const std::vector<media::AccessUnit>& units)
{
    RunFigures figures;
    const long heapBefore = bench::HeapInUseBytes();
    std::vector<AVDEC_HANDLE> players(kCells, nullptr);
    std::vector<std::atomic<int>> counts(kCells);
    for (int i = 0; i < kCells; ++i) {
        if (AVDEC_OpenPlayHandle(nullptr, &players[static_cast<size_t>(i)]) != 0)
            return figures;
        AVDEC_SetDecCallBack(players[static_cast<size_t>(i)], &counts[static_cast<size_t>(i)], &CountPicture);
        AVDEC_OpenStream(players[static_cast<size_t>(i)], nullptr, 0, CPVPlay::kMainStreamBuffer, 2);
    }
    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    // One feeder, as the media library's thread hands each frame on.
    std::thread feeder([&] {
        uint32_t stamp = 0;
        for (int f = 0; f < kFrames; ++f) {
            const media::AccessUnit& unit = units[static_cast<size_t>(f)];
            const uint32_t code = unit.key ? 0x63643030 : 0x63643130;
            for (AVDEC_HANDLE player : players) {
                uint32_t waiting = 0;
                while (AVDEC_GetVideoFrameNum(player, &waiting) == 0 && waiting >= 16)
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                AVDEC_InputFrameData(player, unit.data.data(), static_cast<int>(unit.data.size()), code, stamp, 0);
            }
            stamp += 40000;
        }
    });
    const auto total = [&] {
        int sum = 0;
        for (const auto& count : counts)
            sum += count.load();
        return sum;
    };
    while (total() < kCells * kFrames && Since(wallStart) < std::chrono::duration<double>(kWait).count())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    feeder.join();
    figures.cpuSeconds = CpuSeconds() - cpuStart;
    figures.wallSeconds = Since(wallStart);
    figures.pictures = total();
    figures.complete = figures.pictures == kCells * kFrames;
    figures.heapPerCell = (bench::HeapInUseBytes() - heapBefore) / kCells;
    for (AVDEC_HANDLE player : players)
        AVDEC_ClosePlayHandle(player);
    return figures;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CellsBenchApp);

int main(int argc, char** argv)
{
    const std::string path = TEST_MEDIA_DIR "/" + std::string(sim::kVideo1080pFile);
    const std::vector<media::AccessUnit> units = media::SplitAccessUnits(media::ReadFileBytes(path), false);
    if (units.size() < static_cast<size_t>(kFrames) || !units[0].key) {
        std::fprintf(stderr, "video_cells_bench: no 1080p frames in %s\n", path.c_str());
        return 1;
    }
    // The server is forked before this process starts any thread.
    bench::Child server;
    const uint16_t port = StartServer(server);
    if (port == 0) {
        std::fprintf(stderr, "video_cells_bench: the platform server did not start\n");
        return 1;
    }
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "video_cells_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    CStaticObject<CMgrConfig>::GetInstance()->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    // A sixth-generation server: each vehicle is its own device "V<id>".
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    std::vector<test_fleet::NumberedVehicle> vehicles;
    for (int v = 0; v < kVehicles; ++v)
        vehicles.push_back({kFirstVehicle + v, "Bench " + std::to_string(v + 1)});
    if (!test_fleet::LoadNumbered(vehicles, 1000)) {
        std::fprintf(stderr, "video_cells_bench: the model did not load the vehicles\n");
        return 1;
    }
    VIDEODRAW_Initialize();

    const RunFigures live = RunLive(port);
    server.Stop();
    // The media library has let the decoder front go with it.
    AVDEC_Initialize(0);
    const RunFigures plain = RunFromMemory(units);

    VIDEODRAW_UnInitialize();
    test_fleet::Clear();
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (!plain.complete || !live.complete || plain.pictures == 0 || live.pictures == 0) {
        std::fprintf(stderr, "video_cells_bench: not every picture arrived (%d live, %d from memory, %d wanted)\n",
                     live.pictures, plain.pictures, kCells * kFrames);
        return 1;
    }
    const double plainCpu = plain.cpuSeconds / plain.pictures;
    const double liveCpu = live.cpuSeconds / live.pictures;
    const double cpuRatio = liveCpu / plainCpu;
    const double extraPictures = static_cast<double>(live.heapPerCell - plain.heapPerCell) / kPictureBytes;
    std::printf("video cells: %d live cells of 1080p H.264 (%s) from the platform server, %d pictures each\n", kCells,
                sim::kVideo1080pFile, kFrames);
    std::printf("  from memory, decoding only     %6.2f ms CPU/picture  %6.2f s wall  %8ld KiB/cell  (%d pictures)\n",
                plainCpu * 1e3, plain.wallSeconds, plain.heapPerCell / 1024, plain.pictures);
    std::printf("  live, decoding and drawing     %6.2f ms CPU/picture  %6.2f s wall  %8ld KiB/cell  (%d pictures, "
                "16 windows of 320 x 180)\n",
                liveCpu * 1e3, live.wallSeconds, live.heapPerCell / 1024, live.pictures);
    std::printf("  opening the 16 live cells until each draws: %.2f s CPU, %.2f s wall (not in the figures)\n",
                live.openCpuSeconds, live.openWallSeconds);
    std::printf("  ratio CPU live drawn/memory plain: %.2f (target <= %.2f) %s\n", cpuRatio, kTargetCpuRatio,
                bench::Report("CPU per picture, live cells drawn / decoding from memory", cpuRatio, "x", bench::AtMost,
                              kTargetCpuRatio));
    // The live cell also holds its stream's buffers: the figure bounds what drawing adds from above.
    std::printf("  live drawn cell holds more per cell: %.2f full-size pictures (target: drawing adds <= %.1f) %s\n",
                extraPictures, kTargetExtraPictures,
                bench::Report("memory a live drawn cell holds more", extraPictures, "pictures", bench::AtMost,
                              kTargetExtraPictures));
    return 0;
}
