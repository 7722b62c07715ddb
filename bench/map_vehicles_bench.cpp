// 20,000 vehicles moving on a map while a worker calls MAP_SetVehicleInfo
// 20,000 times a second: the map's frame time against drawing the same
// points with the same icon into a plain wxBitmap through wxMemoryDC in the
// same run, the heap the map holds per vehicle beyond the caller's record,
// and the longest time the main thread could not serve its events while
// the map redraws on its own. Targets: at most 1.5 times the frame time,
// under 300 bytes per vehicle, no stall over 50 ms.
// Needs a display (run under cmake/test-env.sh --display).
#include "bench/bench_memory.h"
#include "bench/bench_report.h"
#include "components/libmapview/api/component.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/view/vehicle_icons.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/timer.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kVehicles = 20000;
constexpr int kUpdatesPerSecond = 20000;
constexpr int kBatchesPerSecond = 100;
constexpr int kFrames = 40;
constexpr double kCentreLng = 114.0, kCentreLat = 22.6;
constexpr double kTargetFrameRatio = 1.5;
constexpr double kTargetBytesPerVehicle = 300;
constexpr double kTargetStallMs = 50;

class MapBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Pump(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(MapBenchApp);

int main(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "map_vehicles_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    if (MAP_Initialize() != 0)
        return 1;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "map bench", wxPoint(0, 0), wxSize(1280, 800));
    auto* host = new wxPanel(frame);
    frame->Show();
    Pump(300);
    long map = 0;
    if (MAP_InitMap(0, host, 11, L"114.000000", L"22.600000", 0, L"default", 0, L"0", &map) != 0)
        return 1;
    while (MAP_IsLoadComplete(map) != 0)
        Pump(10);
    mapview::MapWindow* window = mapview::Component::Get().FindMap(map)->window;
    const wxSize size = window->GetClientSize();

    // The caller's records and the places, made before anything is measured.
    std::vector<MAP_VehicleRecord> records(kVehicles);
    std::vector<double> lngs(kVehicles), lats(kVehicles);
    std::mt19937 random(11);
    const double spanLng = size.x / mapview::WorldPixels(11) * 360.0 * 0.95;
    const double spanLat = spanLng * size.y / size.x * 0.9;
    for (int i = 0; i < kVehicles; ++i) {
        records[i] = MAP_VehicleRecord{i + 1, reinterpret_cast<long>(&records[i]), 0};
        lngs[i] = kCentreLng + (std::uniform_real_distribution<double>(-0.5, 0.5)(random)) * spanLng;
        lats[i] = kCentreLat + (std::uniform_real_distribution<double>(-0.5, 0.5)(random)) * spanLat;
    }
    wxBitmap target(size.x, size.y, 24);
    const auto paintMap = [&] {
        wxMemoryDC dc(target);
        window->PaintTo(dc);
    };

    paintMap(); // the bitmap's own surface is made here, before the count
    const long heapBefore = bench::HeapInUseBytes();
    for (int i = 0; i < kVehicles; ++i) {
        MAP_InsertVehicle(map, &records[i]);
        MAP_SetVehicleInfo(map, records[i].handle, lngs[i], lats[i], 0, 0);
    }
    paintMap(); // the frame's own scratch belongs to the vehicles too
    const long heapAfter = bench::HeapInUseBytes();
    const double bytesPerVehicle = static_cast<double>(heapAfter - heapBefore) / kVehicles;

    // The worker: 20,000 moves a second, in batches of 200 every 10 ms.
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> moves{0};
    std::thread worker([&] {
        const int batch = kUpdatesPerSecond / kBatchesPerSecond;
        auto next = Clock::now();
        size_t at = 0;
        uint64_t round = 0;
        while (!stop) {
            for (int k = 0; k < batch; ++k, at = (at + 1) % kVehicles) {
                const double wobble = ((round + at) % 20) * 0.00002;
                MAP_SetVehicleInfo(map, records[at].handle, lngs[at] + wobble, lats[at] + wobble, 0, 0);
            }
            moves += batch;
            ++round;
            next += std::chrono::milliseconds(1000 / kBatchesPerSecond);
            std::this_thread::sleep_until(next);
        }
    });

    // Frame time: the map against the same icon at the same points drawn
    // straight into a bitmap, frame by frame in turn.
    const wxBitmap& icon = mapview::SharedIcons().Vehicle(0, 0, 0);
    const int half = mapview::VehicleIcons::kSize / 2;
    std::vector<double> mapMs, plainMs;
    paintMap();
    for (int f = 0; f < kFrames; ++f) {
        auto t0 = Clock::now();
        paintMap();
        mapMs.push_back(Milliseconds(Clock::now() - t0));

        t0 = Clock::now();
        {
            const mapview::Viewport& view = window->View();
            wxMemoryDC dc(target);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            for (int i = 0; i < kVehicles; ++i) {
                const mapview::WorldPoint w = mapview::LngLatToWorld(lngs[i], lats[i]);
                dc.DrawBitmap(icon, static_cast<int>(view.ScreenX(w.x)) - half, static_cast<int>(view.ScreenY(w.y)) - half,
                              true);
            }
        }
        plainMs.push_back(Milliseconds(Clock::now() - t0));
    }

    // Stalls: the event loop runs as in the program while the map redraws
    // itself from the moves; a 5 ms timer notes the longest gap between its
    // ticks.
    const uint64_t paintsBefore = window->Paints();
    const uint64_t movesBefore = moves;
    double longestGap = 0;
    auto lastTick = Clock::now();
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, Milliseconds(now - lastTick));
        lastTick = now;
    });
    wxGUIEventLoop loop;
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    const auto loopStart = Clock::now();
    lastTick = loopStart;
    ticker.Start(5);
    end.StartOnce(4000);
    loop.Run();
    ticker.Stop();
    const double loopSeconds = Milliseconds(Clock::now() - loopStart) / 1000.0;
    const uint64_t paints = window->Paints() - paintsBefore;
    const double movesPerSecond = static_cast<double>(moves - movesBefore) / loopSeconds;

    stop = true;
    worker.join();

    const double mapFrame = Median(mapMs), plainFrame = Median(plainMs);
    std::printf("map of %d vehicles, %dx%d pixels, %d frames each:\n", kVehicles, size.x, size.y, kFrames);
    std::printf("  map frame (PaintTo into a bitmap):         %.2f ms (median)\n", mapFrame);
    std::printf("  plain frame (same icon, same points):      %.2f ms (median)\n", plainFrame);
    std::printf("  ratio map / plain:                          %.2f (target at most %.1f): %s\n", mapFrame / plainFrame,
                kTargetFrameRatio,
                bench::Report("map frame / plain frame", mapFrame / plainFrame, "x", bench::AtMost, kTargetFrameRatio));
    std::printf("  heap per vehicle beyond the caller's record: %.0f bytes (target under %.0f): %s\n", bytesPerVehicle,
                kTargetBytesPerVehicle,
                bench::Report("map heap per vehicle beyond the caller's record", bytesPerVehicle, "bytes",
                              bench::Under, kTargetBytesPerVehicle));
    std::printf("  with %.0f MAP_SetVehicleInfo a second from a worker, %.1f s of the event loop:\n", movesPerSecond,
                loopSeconds);
    std::printf("  window redraws:                              %llu (%.1f a second)\n",
                static_cast<unsigned long long>(paints), paints / loopSeconds);
    std::printf("  longest main-thread stall:                   %.1f ms (target at most %.0f): %s\n", longestGap,
                kTargetStallMs,
                bench::Report("longest main-thread stall while vehicles move", longestGap, "ms", bench::AtMost,
                              kTargetStallMs));

    MAP_FreeMap(map);
    MAP_UnInitialize();
    frame->Destroy();
    Pump(20);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
