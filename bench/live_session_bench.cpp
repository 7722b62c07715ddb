// A live video session end to end: a forked platform server streams over
// loopback (RTSP, interleaved RTP) through the media library into decoded
// pictures; against the decoder front decoding the same frames from memory
// in the same run. Figures: pictures per second, and CPU per picture of this
// process (the server's CPU is its own process's).
#include "libframedec/avdec.h"
#include "libmedialink/medialink.h"
#include "testsupport/media_units.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"

#include "bench/bench_child.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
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

struct Figures {
    int pictures = 0;
    double seconds = 0;
    double cpu = 0;
    double Fps() const { return seconds > 0 ? pictures / seconds : 0; }
    double CpuPerPicture() const { return pictures > 0 ? cpu / pictures : 0; }
};

bool MeasureLive(Figures& out)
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
              MEDIALINK_StartRealPlay(handle, &target, 2) == 0;
    const auto waitStart = std::chrono::steady_clock::now();
    while (ok && count.load() == 0 && Since(waitStart) < std::chrono::duration<double>(kFirstPictureWait).count())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ok = ok && count.load() > 0;
    if (ok) {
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

// The same frames through the decoder front from memory, flat out.
bool MeasureMemory(const std::vector<media::AccessUnit>& units, Figures& out)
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
    uint32_t stamp = 0;
    for (const media::AccessUnit& unit : units) {
        uint32_t waiting = 0;
        while (AVDEC_GetVideoFrameNum(player, &waiting) == 0 && waiting >= 32)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        AVDEC_InputFrameData(player, unit.data.data(), static_cast<int>(unit.data.size()),
                             unit.key ? 0x63643030 : 0x63643130, stamp, 0);
        stamp += 40000;
    }
    const int expected = static_cast<int>(units.size());
    while (count.load() < expected && Since(start) < 60)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    out.pictures = count.load();
    out.cpu = CpuSeconds() - cpu0;
    out.seconds = Since(start);
    AVDEC_ClosePlayHandle(player);
    return out.pictures > 0;
}

} // namespace

int main()
{
    const std::string path = std::string(TEST_MEDIA_DIR) + "/" + kVideoFile;
    const std::vector<media::AccessUnit> units = media::SplitAccessUnits(media::ReadFileBytes(path), false);
    if (units.empty()) {
        std::fprintf(stderr, "live_session_bench: no frames in %s\n", path.c_str());
        return 1;
    }
    Figures live;
    if (!MeasureLive(live))
        return 1;
    // The media library has started the decoder front.
    AVDEC_Initialize(0);
    Figures memory;
    if (!MeasureMemory(units, memory)) {
        std::fprintf(stderr, "live_session_bench: the decoder front decoded nothing\n");
        return 1;
    }
    const double ratio = memory.CpuPerPicture() / live.CpuPerPicture();
    std::printf("live session: %s over loopback RTSP into decoded pictures\n", kVideoFile);
    std::printf("  live session      %6.1f pictures/s (stream rate 25)  %6.3f ms CPU per picture  (%d pictures)\n",
                live.Fps(), live.CpuPerPicture() * 1e3, live.pictures);
    std::printf("  AVDEC_* memory    %6.1f pictures/s                  %6.3f ms CPU per picture  (%d pictures)\n",
                memory.Fps(), memory.CpuPerPicture() * 1e3, memory.pictures);
    std::printf("  ratio memory/live CPU per picture: %.2f (target >= %.2f) %s\n", ratio, kTargetRatio,
                ratio >= kTargetRatio ? "ok" : "BELOW TARGET");
    return 0;
}
