// A live video session end to end: a forked platform server streams over
// loopback (RTSP, interleaved RTP) through the media library into decoded
// pictures; against the decoder front decoding the frames it received from
// memory, at the times they arrived, in the same run. Figures: pictures per second, and CPU per
// picture of this process (the server's CPU is its own process's).
#include "libframedec/avdec.h"
#include "libmedialink/medialink.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"

#include "bench/bench_child.h"
#include "bench/bench_report.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

constexpr double kTargetRatio = 0.9;
constexpr const char* kVideoFile = "h264_640x480_500f.h264";
constexpr const char* kDevice = "10001";
constexpr auto kMeasure = std::chrono::seconds(8);
constexpr auto kFirstPictureWait = std::chrono::seconds(30);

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

// Where the pictures go in both runs: nothing is drawn.
class NullTarget : public AVDEC_RenderTarget {
public:
    void Present(const PLAYCORE_PICTURE&) override {}
};

void CountPicture(const uint8_t*, const uint8_t*, const uint8_t*, int, int, int, int, uint32_t, uint32_t, int,
                  void* user)
{
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

// Every frame the live session delivered, with when it arrived.
struct Recorded {
    std::atomic<bool> recording{true};
    std::mutex mutex;
    std::chrono::steady_clock::time_point first;
    struct Frame {
        std::chrono::steady_clock::duration at;
        uint32_t tag, stamp1, stamp2;
        std::vector<uint8_t> data;
    };
    std::vector<Frame> frames;
};

void RecordFrame(const char* data, int length, uint32_t tag, uint32_t stamp1, uint32_t stamp2, void* user)
{
    auto* recorded = static_cast<Recorded*>(user);
    if (!recorded->recording.load())
        return;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(recorded->mutex);
    if (recorded->frames.empty())
        recorded->first = now;
    recorded->frames.push_back({now - recorded->first, tag, stamp1, stamp2,
                                std::vector<uint8_t>(data, data + length)});
}

struct Figures {
    int pictures = 0;
    double seconds = 0;
    double cpu = 0;
    double Fps() const { return seconds > 0 ? pictures / seconds : 0; }
    double CpuPerPicture() const { return pictures > 0 ? cpu / pictures : 0; }
};

bool MeasureLive(Figures& out, Recorded& recorded)
{
    bench::Child server;
    const uint16_t port = server.Start([](int fd) {
        sim::SimOptions options;
        options.vehicles = 1;
        sim::PlatformSim platform(options);
        if (!platform.Start())
            _exit(1);
        sim::MediaChannelSetup setup;
        setup.videoFile = kVideoFile;
        platform.Media().SetChannelSetup(kDevice, 0, setup);
        const uint16_t directoryPort = platform.DirectoryPort();
        if (write(fd, &directoryPort, sizeof(directoryPort)) != static_cast<ssize_t>(sizeof(directoryPort)))
            _exit(1);
        for (;;)
            pause();
    });
    if (port == 0) {
        std::fprintf(stderr, "live_session_bench: the platform server did not start\n");
        return false;
    }
    MEDIALINK_Initialize(0, 128, 2000, 2);
    MEDIALINK_SetDirSvr("127.0.0.1", port);
    MEDIALINK_SetSession("bench-session");
    NullTarget target;
    std::atomic<int> count{0};
    MEDIALINK_HANDLE handle = nullptr;
    bool ok = MEDIALINK_OpenRealPlay(kDevice, 0, 1, 0, 0, &handle) == 0 &&
              MEDIALINK_SetRealDecCallBack(handle, &count, &CountPicture) == 0 &&
              MEDIALINK_SetRealDataCallBack(handle, &recorded, &RecordFrame) == 0 &&
              MEDIALINK_StartRealPlay(handle, &target, 2) == 0;
    const auto waitStart = std::chrono::steady_clock::now();
    while (ok && count.load() == 0 && Since(waitStart) < std::chrono::duration<double>(kFirstPictureWait).count())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ok = ok && count.load() > 0;
    if (ok) {
        // The frames of the first seconds are kept for the run from memory;
        // the measured seconds that follow keep none.
        std::this_thread::sleep_for(kMeasure);
        recorded.recording = false;
        const int pictures0 = count.load();
        const double cpu0 = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kMeasure);
        out.pictures = count.load() - pictures0;
        out.cpu = CpuSeconds() - cpu0;
        out.seconds = Since(start);
    }
    if (handle != nullptr) {
        MEDIALINK_StopRealPlay(handle);
        MEDIALINK_CloseRealPlay(handle);
    }
    MEDIALINK_UnInitialize();
    if (!ok)
        std::fprintf(stderr, "live_session_bench: no live picture was decoded\n");
    return ok && out.pictures > 0;
}

// The frames the live session received, from memory through the decoder
// front at the times they arrived, so that both runs pay the same for pacing
// and for decoding, and the difference is what the live path costs.
bool MeasureMemory(const Recorded& recorded, Figures& out)
{
    AVDEC_HANDLE player = nullptr;
    if (AVDEC_OpenPlayHandle(nullptr, &player) != 0)
        return false;
    NullTarget target;
    std::atomic<int> count{0};
    AVDEC_SetDecCallBack(player, &count, &CountPicture);
    AVDEC_OpenStream(player, nullptr, 0, 2097152, 2);
    AVDEC_SetPlayWnd(player, &target);
    const double cpu0 = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (const Recorded::Frame& frame : recorded.frames) {
        std::this_thread::sleep_until(start + frame.at);
        uint32_t code = 0;
        AVDEC_GetFrmType(nullptr, frame.tag, &code);
        AVDEC_InputFrameData(player, frame.data.data(), static_cast<int>(frame.data.size()), code, frame.stamp1,
                             frame.stamp2);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last picture
    out.pictures = count.load();
    out.cpu = CpuSeconds() - cpu0;
    out.seconds = Since(start);
    AVDEC_ClosePlayHandle(player);
    return out.pictures > 0;
}

} // namespace

int main()
{
    Figures live;
    Recorded recorded;
    if (!MeasureLive(live, recorded))
        return 1;
    // The media library has started the decoder front.
    AVDEC_Initialize(0);
    Figures memory;
    if (!MeasureMemory(recorded, memory)) {
        std::fprintf(stderr, "live_session_bench: the decoder front decoded nothing\n");
        return 1;
    }
    const double ratio = memory.CpuPerPicture() / live.CpuPerPicture();
    std::printf("live session: %s over loopback RTSP into decoded pictures\n", kVideoFile);
    std::printf("  live session      %6.1f pictures/s  %6.3f ms CPU per picture  (%d pictures)\n", live.Fps(),
                live.CpuPerPicture() * 1e3, live.pictures);
    std::printf("  AVDEC_* memory    %6.1f pictures/s  %6.3f ms CPU per picture  (%d pictures, %zu frames as they arrived)\n",
                memory.Fps(), memory.CpuPerPicture() * 1e3, memory.pictures, recorded.frames.size());
    std::printf("  ratio memory/live CPU per picture: %.2f (target >= %.2f) %s\n", ratio, kTargetRatio,
                bench::Report("CPU per picture, decoding from memory / live session", ratio, "x", bench::AtLeast,
                              kTargetRatio));
    return 0;
}
