// Sixteen live video cells of 1080p H.264: players (AVDEC_* through the
// player library) decoding the same frames from memory and drawing each into
// one window of a 4 x 4 grid through the drawing surface, against the same
// players decoding without drawing, in the same run. Prints the CPU time per
// picture and the memory per open cell of both, and their ratios.
// Needs a display (run under cmake/test-env.sh --display).
#include "bench/bench_memory.h"
#include "components/libvideodraw/video_draw_target.h"
#include "components/libvideodraw/videodraw.h"
#include "libframedec/avdec.h"
#include "testsupport/media_units.h"

#include <sys/resource.h>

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

constexpr int kCells = 16;
constexpr int kColumns = 4;
constexpr int kFrames = 25; // one group of pictures per cell keeps the run short
constexpr double kTargetCpuRatio = 1.3;
constexpr double kTargetExtraPictures = 2.0;
constexpr double kPictureBytes = 1920.0 * 1080.0 * 3.0 / 2.0; // one decoded 4:2:0 picture

class CellsBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void CountPicture(const uint8_t*, const uint8_t*, const uint8_t*, int, int, int, int, uint32_t, uint32_t, int,
                  void* user)
{
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

// The overlay a live cell draws: the zoom frame and the status text.
void DrawOverlay(void* context, int width, int height, long, void*)
{
    auto* canvas = static_cast<VIDEODRAW_CANVAS*>(context);
    VIDEODRAW_CanvasRect(canvas, width / 4, height / 4, width * 3 / 4, height * 3 / 4, 0x0000FFFF, 0);
    VIDEODRAW_CanvasText(canvas, 10, 10, "CH1 1080p", 0x0000FF00);
}

void Pump()
{
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

struct RunFigures {
    int pictures = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long heapPerCell = 0; // bytes held per open cell after its pictures
    bool complete = false;
};

RunFigures Run(const std::vector<media::AccessUnit>& units, bool draw)
{
    RunFigures figures;
    wxFrame* frame = nullptr;
    std::vector<wxWindow*> windows;
    if (draw) {
        frame = new wxFrame(nullptr, wxID_ANY, "cells", wxPoint(0, 0), wxSize(1300, 800));
        auto* host = new wxWindow(frame, wxID_ANY);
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
    }
    const long heapBefore = bench::HeapInUseBytes();
    std::vector<std::unique_ptr<CVideoDrawTarget>> targets;
    std::vector<AVDEC_HANDLE> players(kCells, nullptr);
    std::vector<std::atomic<int>> counts(kCells);
    for (int i = 0; i < kCells; ++i) {
        if (AVDEC_OpenPlayHandle(nullptr, &players[i]) != 0)
            return figures;
        AVDEC_SetDecCallBack(players[i], &counts[i], &CountPicture);
        if (draw) {
            targets.push_back(std::make_unique<CVideoDrawTarget>(windows[i]));
            AVDEC_SetPlayWnd(players[i], targets.back().get());
            AVDEC_SetDisplayCallBack(players[i], nullptr, &DrawOverlay);
        }
        // The main stream's input buffer, as a live cell opens it.
        AVDEC_OpenStream(players[i], nullptr, 0, 0x600000, 2);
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
    const auto deadline = wallStart + std::chrono::seconds(60);
    while (total() < kCells * kFrames && std::chrono::steady_clock::now() < deadline) {
        if (draw)
            Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    feeder.join();
    if (draw) {
        // The last repaints.
        for (int i = 0; i < 20; ++i)
            Pump();
    }
    figures.cpuSeconds = CpuSeconds() - cpuStart;
    figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    figures.pictures = total();
    figures.complete = figures.pictures == kCells * kFrames;
    for (const auto& target : targets)
        figures.complete = figures.complete && target->HasPicture();
    figures.heapPerCell = (bench::HeapInUseBytes() - heapBefore) / kCells;

    for (AVDEC_HANDLE player : players) {
        AVDEC_SetPlayWnd(player, nullptr);
        AVDEC_ClosePlayHandle(player);
    }
    targets.clear();
    if (frame) {
        frame->Destroy();
        for (int i = 0; i < 20; ++i)
            Pump();
    }
    return figures;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CellsBenchApp);

int main(int argc, char** argv)
{
    const std::string path = TEST_MEDIA_DIR "/h264_1920x1080_50f.h264";
    const std::vector<media::AccessUnit> units = media::SplitAccessUnits(media::ReadFileBytes(path), false);
    if (units.size() < static_cast<size_t>(kFrames) || !units[0].key) {
        std::fprintf(stderr, "video_cells_bench: no 1080p frames in %s\n", path.c_str());
        return 1;
    }
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "video_cells_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    if (!AVDEC_Initialize(0)) {
        std::fprintf(stderr, "video_cells_bench: the decoder front did not start\n");
        return 1;
    }
    VIDEODRAW_Initialize();

    const RunFigures plain = Run(units, false);
    const RunFigures drawn = Run(units, true);

    VIDEODRAW_UnInitialize();
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (!plain.complete || !drawn.complete || plain.pictures == 0 || drawn.pictures == 0) {
        std::fprintf(stderr, "video_cells_bench: not every picture arrived (%d and %d of %d)\n", plain.pictures,
                     drawn.pictures, kCells * kFrames);
        return 1;
    }
    const double plainCpu = plain.cpuSeconds / plain.pictures;
    const double drawnCpu = drawn.cpuSeconds / drawn.pictures;
    const double cpuRatio = drawnCpu / plainCpu;
    const double extraPictures = static_cast<double>(drawn.heapPerCell - plain.heapPerCell) / kPictureBytes;
    std::printf("video cells: %d cells of 1080p H.264 (%s), %d frames each, from memory\n", kCells, path.c_str(),
                kFrames);
    std::printf("  decoding only          %6.2f ms CPU/picture  %6.2f s wall  %8ld KiB/cell\n", plainCpu * 1e3,
                plain.wallSeconds, plain.heapPerCell / 1024);
    std::printf("  decoding and drawing   %6.2f ms CPU/picture  %6.2f s wall  %8ld KiB/cell (16 windows of 320 x 180)\n",
                drawnCpu * 1e3, drawn.wallSeconds, drawn.heapPerCell / 1024);
    std::printf("  ratio CPU drawn/plain: %.2f (target <= %.2f) %s\n", cpuRatio, kTargetCpuRatio,
                cpuRatio <= kTargetCpuRatio ? "ok" : "ABOVE TARGET");
    std::printf("  drawing adds per cell: %.2f full-size pictures (target <= %.1f) %s\n", extraPictures,
                kTargetExtraPictures, extraPictures <= kTargetExtraPictures ? "ok" : "ABOVE TARGET");
    return 0;
}
