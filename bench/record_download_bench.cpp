// A record file download end to end: a forked platform server sends a
// generated 200 MB recording over loopback through the MEDIALINK_DF*
// exports into a local file; against reading the same stream bytes from a
// loopback socket in the same run. Figures: wall time and the ratio, and the
// peak memory growth of this process for a small and a large file.
#include "base/media_records.h"
#include "base/net_head.h"
#include "base/search_records.h"
#include "bench/bench_child.h"
#include "bench/bench_memory.h"
#include "bench/bench_report.h"
#include "libmedialink/medialink.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/record_files.h"
#include "tools/platform-sim/record_server.h"
#include "tools/platform-sim/sim_socket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The download may take at most this many times the baseline's time. The verdict is only printed;
// main returns 0 whether or not the target is met.
constexpr double kTargetRatio = 1.5;
// 209,715,200 bytes, which fits both the 32-bit offset in the stream record head and the signed
// 32-bit iFileLen that Download fills.
constexpr uint64_t kLargeBytes = 200ull * 1024 * 1024;
constexpr uint64_t kSmallBytes = 20ull * 1024 * 1024;
constexpr const char* kDevice = "dev-bench";
constexpr const char* kLargeName = "/record/bench-large.264";
constexpr const char* kSmallName = "/record/bench-small.264";

// Only a name and a size are set. Both servers build their recordings here, so the baseline
// describes the same large file as the platform.
sim::SimRecording BenchRecording(const char* name, uint64_t size)
{
    sim::SimRecording r;
    r.name = name;
    r.size = size;
    return r;
}

// The baseline server: sends the same frames the record server sends for the
// large file, then closes.
void ServeBaseline(int portPipe)
{
    sim::Fd listener = sim::BindSocket(SOCK_STREAM, "127.0.0.1", 0);
    ::listen(listener.Get(), 1);
    // Port 0 above leaves the choice to the system, so the real port is read back. It goes into
    // the pipe only after listen(), so the parent can connect as soon as it has the number.
    const uint16_t port = sim::LocalPort(listener.Get());
    if (write(portPipe, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)))
        return;
    const sim::SimRecording recording = BenchRecording(kLargeName, kLargeBytes);
    // One client at a time, each getting the whole recording from offset 0; main connects once per
    // round.
    for (;;) {
        const int s = ::accept(listener.Get(), nullptr, nullptr);
        if (s < 0)
            return;
        // Head and chunk share one buffer, so each frame leaves in a single SendAll.
        std::vector<uint8_t> frame(kStreamRecordHeadSize + sim::RecordServer::kChunkBytes);
        uint64_t offset = 0;
        for (;;) {
            const size_t n = sim::ReadRecording(recording, offset, frame.data() + kStreamRecordHeadSize,
                                                sim::RecordServer::kChunkBytes);
            if (n == 0)
                break;
            _tagStreamRecordHead head;
            // The head carries n, the bytes really read, so a shorter last chunk is described
            // correctly.
            StreamRecordInit(head, n, kDownItemChunk, static_cast<uint32_t>(offset));
            std::memcpy(frame.data(), &head, sizeof(head));
            // A failed send, for instance to a reader that has gone, ends this connection only;
            // the outer loop goes on to the next client.
            if (!sim::SendAll(s, frame.data(), kStreamRecordHeadSize + n, 20000))
                break;
            offset += n;
        }
        ::close(s);
    }
}

void ServePlatform(int portPipe)
{
    sim::SimOptions options;
    options.mediaDir.clear();
    sim::PlatformSim platform(options);
    if (!platform.Start())
        return;
    // The recordings are in place before the port is published, so no client can ask for a file
    // that is not there yet.
    platform.Records().SetRecordings(
        kDevice, {BenchRecording(kLargeName, kLargeBytes), BenchRecording(kSmallName, kSmallBytes)});
    const uint16_t port = platform.DirectoryPort();
    if (write(portPipe, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)))
        return;
    // Returning would destroy the local platform object and end the service, so the child sleeps
    // on.
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(60));
}

// Reads every byte the baseline server sends; the seconds it took.
double ReadBaseline(uint16_t port, uint64_t& bytes)
{
    // The clock covers connecting as well as reading, as the clock in Download covers everything
    // from the start call on.
    const auto t0 = std::chrono::steady_clock::now();
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bytes = 0;
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        std::vector<uint8_t> buffer(5840);
        for (;;) {
            const ssize_t n = ::recv(s, buffer.data(), buffer.size(), 0);
            // Zero is the server closing after the last frame, a negative value an error; both end
            // the read. The count includes the record heads, so a full read comes out slightly
            // above kLargeBytes.
            if (n <= 0)
                break;
            bytes += static_cast<uint64_t>(n);
        }
    }
    ::close(s);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Carries the outcome from the message callback to the thread waiting in Download. It lives on
// that function's stack, so the download has to be closed before the function returns.
struct DownWait {
    std::mutex mutex;
    std::condition_variable changed;
    // 0 means no final message yet, and the wait in Download tests for exactly that. Of the two
    // kinds stored, Download accepts 3 as success and reports 1 as failure.
    int kind = 0;
    int code = 0;
    static void OnMsg(int kind, int code, void* user)
    {
        auto* self = static_cast<DownWait*>(user);
        if (kind != 1 && kind != 3)
            return;
        {
            // Both values change under the lock, so the waiter never sees a new kind with an old
            // code.
            std::lock_guard<std::mutex> guard(self->mutex);
            self->kind = kind;
            self->code = code;
        }
        self->changed.notify_all();
    }
};

// Downloads one file; the seconds it took, or a negative value on failure.
double Download(const char* name, uint64_t size, const std::string& path)
{
    // A file left by the previous round could otherwise pass the size check below.
    std::remove(path.c_str());
    // The zeroed struct and the copy limit of one less than each array keep both strings
    // terminated.
    _tagGPSFile file{};
    std::strncpy(file.szFile, name, sizeof(file.szFile) - 1);
    std::strncpy(file.szDevIDNO, kDevice, sizeof(file.szDevIDNO) - 1);
    file.iFileLen = static_cast<int32_t>(size);
    DownWait wait;
    MEDIALINK_HANDLE handle = nullptr;
    if (MEDIALINK_DFOpenDownFile(&handle, 2) != 0)
        return -1;
    // Registered before the start, so even a message sent at once finds its receiver.
    MEDIALINK_DFSetDFileMsgCB(handle, &wait, &DownWait::OnMsg);
    const auto t0 = std::chrono::steady_clock::now();
    if (MEDIALINK_DFStartDownFile(handle, &file, path.c_str()) != 0) {
        MEDIALINK_DFCloseDownFile(handle);
        return -1;
    }
    {
        std::unique_lock<std::mutex> lock(wait.mutex);
        // The predicate also catches a message that came before the wait began. After five minutes
        // without one, kind is still 0 and the download counts as failed.
        wait.changed.wait_for(lock, std::chrono::minutes(5), [&] { return wait.kind != 0; });
    }
    // Taken before stopping, closing and checking the file, so none of these count as download
    // time.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Stop and close come before wait is read without its lock and before it goes out of scope.
    MEDIALINK_DFStopDownFile(handle);
    MEDIALINK_DFCloseDownFile(handle);
    if (wait.kind != 3) {
        std::printf("download of %s failed: message (%d, %d)\n", name, wait.kind, wait.code);
        return -1;
    }
    // Opened at the end, so tellg() gives the size. If the file is missing it gives -1, which as
    // an unsigned value matches neither size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (static_cast<uint64_t>(in.tellg()) != size) {
        std::printf("download of %s: %lld bytes, not %llu\n", name, static_cast<long long>(in.tellg()),
                    static_cast<unsigned long long>(size));
        return -1;
    }
    return seconds;
}

} // namespace

int main()
{
    // Both servers start before MEDIALINK_Initialize, so the children inherit no running library,
    // and their memory stays out of the peak measured here.
    bench::Child platform;
    const uint16_t directoryPort = platform.Start(ServePlatform);
    bench::Child baseline;
    const uint16_t baselinePort = baseline.Start(ServeBaseline);
    if (directoryPort == 0 || baselinePort == 0) {
        std::printf("the servers did not start\n");
        return 1;
    }
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char folder[] = "/tmp/record-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string path = std::string(folder) + "/download.264";

    MEDIALINK_Initialize(0, 128, 2000, 2);
    MEDIALINK_SetDirSvr("127.0.0.1", directoryPort);
    MEDIALINK_SetSession("bench-session");

    // Warm-up: the first connection and the page cache of the folder.
    Download(kSmallName, kSmallBytes, path);

    // Read after the warm-up, so what the first download allocates for good is not counted as
    // growth. Both growth figures are taken against this value.
    const long rssBefore = bench::RssKiB();
    bench::ResetPeakRss();
    const double small = Download(kSmallName, kSmallBytes, path);
    const long smallGrowth = bench::PeakRssKiB() - rssBefore;

    // Best of five rounds each, the download and the baseline taking turns so
    // that a busy moment of the machine does not fall on one side only. The
    // peak covers every download.
    bench::ResetPeakRss();
    // Larger than any real time, so the first round replaces it.
    double large = 1e30;
    uint64_t baselineBytes = 0;
    double base = 1e30;
    for (int i = 0; i < 5 && large >= 0; ++i) {
        const double seconds = Download(kLargeName, kLargeBytes, path);
        // A failure turns large into -1, which ends the loop and makes main return 1 after the
        // cleanup.
        large = seconds < 0 ? -1 : std::min(large, seconds);
        base = std::min(base, ReadBaseline(baselinePort, baselineBytes));
    }
    const long largeGrowth = bench::PeakRssKiB() - rssBefore;

    // The file goes first, since rmdir only removes an empty directory.
    std::remove(path.c_str());
    rmdir(folder);
    MEDIALINK_UnInitialize();
    if (small < 0 || large < 0)
        return 1;

    const double mb = static_cast<double>(kLargeBytes) / (1024.0 * 1024.0);
    // For example 0.25 s against 0.20 s gives 1.25, within the target of 1.5.
    const double ratio = large / base;
    std::printf("record download of %.0f MB: %.3f s (%.0f MB/s)\n", mb, large, mb / large);
    std::printf("loopback read of the same %.0f MB stream: %.3f s (%.0f MB/s)\n",
                static_cast<double>(baselineBytes) / (1024.0 * 1024.0), base, mb / base);
    std::printf("ratio %.2f (target at most %.1f): %s\n", ratio, kTargetRatio,
                bench::Report("record download / loopback read", ratio, "x", bench::AtMost, kTargetRatio));
    std::printf("peak memory growth: %ld KB for %llu MB, %ld KB for %llu MB\n", smallGrowth,
                static_cast<unsigned long long>(kSmallBytes >> 20), largeGrowth,
                static_cast<unsigned long long>(kLargeBytes >> 20));
    // The large file is 180 MB bigger but may add only 4096 KB to the small file's growth, so
    // holding the whole file in memory would show up as NO.
    const bool flat = largeGrowth <= smallGrowth + 4096;
    std::printf("memory independent of the file's size: %s\n", flat ? "yes" : "NO");
    return 0;
}
