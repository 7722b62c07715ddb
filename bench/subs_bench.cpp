// Subscription pushes on loopback: 10,000 devices followed by one running-
// state subscription of libsubslink, the loopback platform server pushing
// their 104- and 552-byte records without pause. Prints records per second
// through the data callback and the client's CPU time per record, against a
// baseline of reading the same bytes, in the same frame sizes, from a plain
// loopback TCP socket, and the ratio of the client CPU per record (target
// at most 2).
//
// The server side (platform-sim, or the baseline's writer) runs in a forked
// child process, so getrusage(RUSAGE_SELF) of this process is the client's
// CPU time alone.
#include "bench/bench_child.h"
#include "bench/bench_report.h"
#include "base/net_records.h"
#include "base/subs_records.h"
#include "components/libsubslink/subslink.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the subscription measurement first, because its record and byte counts set how many bytes
// the plain socket read must carry. Each measurement forks a child that serves on a loopback port
// and reports that port back through a descriptor; port 0 means the child failed to start. In the
// first, callbacks add to shared atomic counters, and the measuring thread reads them before and
// after a fixed window. Both fill a Figures, from which main derives the CPU time per record and
// the ratio.
constexpr int kDevices = 10000;
constexpr double kTargetRatio = 2.0;
// Runs after the first record has arrived and before the counters are read, so connecting and the
// first pushes stay out of the window.
constexpr auto kWarmUp = std::chrono::milliseconds(500);
constexpr auto kMeasure = std::chrono::seconds(3);
constexpr auto kFirstRecordWait = std::chrono::seconds(30);
// Bytes of one pushed running-state pair on the wire.
constexpr size_t kPairBytes = 2 * kStreamRecordHeadSize + kGpsVehicleStateSize + kVehiStateExDataSize;

// CPU time of another process so far (user + system), from /proc; -1 when unreadable.
double ProcessCpuSeconds(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return -1;
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    text[n] = '\0';
    // Fields after the command name (which may hold spaces) start at state, field 3.
    const char* at = std::strrchr(text, ')');
    unsigned long long utime = 0, stime = 0;
    // After the state letter, ten fields are skipped, which leaves fields 14 and 15, the user and
    // system time in clock ticks. With 100 ticks a second, 200 and 50 ticks make 2.5 seconds.
    if (at == nullptr ||
        std::sscanf(at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Adds user and system time over all threads of this process, so callbacks on another thread are
// counted too.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

using bench::Child;

// The port goes out as two raw bytes in host order, so the baseline's writer converts it with
// ntohs before the call. The descriptor is closed here, so this can be called once per child.
void SendPort(int fd, uint16_t port)
{
    [[maybe_unused]] const ssize_t n = write(fd, &port, sizeof(port));
    close(fd);
}

struct Counts {
    std::atomic<uint64_t> records{0};
    std::atomic<uint64_t> bytes{0};
};

// The user pointer is the Counts passed to SUBSLINK_SetSubsDataCB. Calls with no data are not
// counted, and relaxed order is enough because the two totals are independent tallies that guard
// no other memory.
void OnRecord(int, const uint8_t* record, int length, int, void* user)
{
    auto* counts = static_cast<Counts*>(user);
    if (record != nullptr && length > 0) {
        counts->records.fetch_add(1, std::memory_order_relaxed);
        counts->bytes.fetch_add(static_cast<uint64_t>(length), std::memory_order_relaxed);
    }
}

struct Figures {
    uint64_t records = 0;
    uint64_t bytes = 0;   // payload bytes handed to the callback
    double seconds = 0;
    double cpu = 0;
    double serverCpu = -1; // the server process in the same window, when known
};

// Polls every 10 ms and tests the value before the deadline, so a value already reached returns
// true even with a zero limit.
bool WaitFor(const std::atomic<uint64_t>& value, uint64_t atLeast, std::chrono::steady_clock::duration limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (value.load() < atLeast) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Pushes through libsubslink from a forked platform server.
bool MeasureSubscription(Figures& out)
{
    Child server;
    const uint16_t port = server.Start([](int fd) {
        sim::SimOptions options;
        options.vehicles = kDevices;
        sim::PlatformSim platform(options);
        if (!platform.Start())
            _exit(1);
        platform.Subs().SetPushInterval(1); // push again as soon as a round is out
        SendPort(fd, platform.DirectoryPort());
        for (;;)
            pause();
    });
    if (port == 0) {
        std::fprintf(stderr, "subs_bench: the platform server did not start\n");
        return false;
    }

    Counts counts;
    SUBSLINK_Initialize(1);
    SUBSLINK_SetSession("bench-session");
    SUBSLINK_HANDLE handle = nullptr;
    // From here each setup step runs only if those before it succeeded, and a failure falls
    // through to the shared teardown below instead of returning.
    bool ok = SUBSLINK_OpenSubscribe(&handle, SUBSLINK_KIND_RUNNING) == 0 && handle != nullptr;
    ok = ok && SUBSLINK_SetSubsServer(handle, "127.0.0.1", port) == 0;
    ok = ok && SUBSLINK_SetSubsDataCB(handle, &counts, OnRecord) == 0;
    SUBSLINK_DEVICE* list = nullptr;
    ok = ok && SUBSLINK_CreateDevInfo(handle, &list, kDevices) == 0 && list != nullptr;
    if (ok) {
        for (int i = 0; i < kDevices; ++i) {
            std::memset(&list[i], 0, sizeof(list[i]));
            std::snprintf(list[i].szDevIDNO, sizeof(list[i].szDevIDNO), "%d", 10001 + i);
        }
        ok = SUBSLINK_SetSubsDevice(handle, list, kDevices) == 0 && SUBSLINK_StartWork(handle) == 0;
    }
    if (ok && !WaitFor(counts.records, 1, kFirstRecordWait)) {
        std::fprintf(stderr, "subs_bench: no record arrived\n");
        ok = false;
    }
    if (ok) {
        std::this_thread::sleep_for(kWarmUp);
        // The counters are never reset, as callbacks keep adding to them; the figures are
        // differences, so 1,000,000 before and 4,000,000 after give 3,000,000 records.
        const uint64_t records0 = counts.records.load();
        const uint64_t bytes0 = counts.bytes.load();
        const double cpu0 = CpuSeconds();
        const double serverCpu0 = ProcessCpuSeconds(server.Pid());
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kMeasure);
        out.records = counts.records.load() - records0;
        out.bytes = counts.bytes.load() - bytes0;
        out.cpu = CpuSeconds() - cpu0;
        const double serverCpu1 = ProcessCpuSeconds(server.Pid());
        if (serverCpu0 >= 0 && serverCpu1 >= 0)
            out.serverCpu = serverCpu1 - serverCpu0;
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Work stops and the handle closes before counts goes out of scope, since the callback writes
    // to it through a raw pointer.
    if (handle != nullptr) {
        SUBSLINK_StopWork(handle);
        SUBSLINK_CloseSubscribe(handle);
    }
    SUBSLINK_UnInitialize();
    server.Stop();
    // A window without records counts as failure, which also keeps main from dividing by zero.
    return ok && out.records > 0;
}

// Reads the same number of bytes, written in the same frame sizes, from a
// plain loopback TCP connection.
bool MeasureBaseline(uint64_t wireBytes, Figures& out)
{
    Child writer;
    const uint16_t port = writer.Start([wireBytes](int fd) {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The port in address is still 0, so bind lets the system choose a free one and
        // getsockname reads it back.
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            _exit(1);
        // Sent only once listen has succeeded, so the parent's connect can queue even before
        // accept is reached.
        SendPort(fd, ntohs(address.sin_port));
        const int s = accept(listener, nullptr, nullptr);
        if (s < 0)
            _exit(1);
        std::vector<uint8_t> frame(kStreamRecordHeadSize + kVehiStateExDataSize, 0x5A);
        const size_t sizes[2] = {kStreamRecordHeadSize + kGpsVehicleStateSize,
                                 kStreamRecordHeadSize + kVehiStateExDataSize};
        uint64_t sent = 0;
        for (int i = 0; sent < wireBytes; i ^= 1) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(sizes[i], wireBytes - sent)); // exactly wireBytes in all
            size_t at = 0;
            // A send may take only part of a frame, so the loop goes on from at until all n bytes
            // are out.
            while (at < n) {
                const ssize_t w = send(s, frame.data() + at, n - at, MSG_NOSIGNAL);
                if (w <= 0)
                    _exit(1);
                at += static_cast<size_t>(w);
            }
            sent += n;
        }
        // Closing the sending side makes the reader's recv return 0 once all bytes are read, which
        // ends its loop.
        shutdown(s, SHUT_WR);
        for (;;)
            pause();
    });
    if (port == 0)
        return false;

    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (s >= 0)
            close(s);
        return false;
    }
    std::vector<uint8_t> buffer(64u << 10);
    uint64_t received = 0;
    // Volatile, so that the compiler cannot drop the read of one byte from each received block.
    volatile uint8_t sink = 0;
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (;;) {
        const ssize_t r = recv(s, buffer.data(), buffer.size(), 0);
        // An error ends the loop just as the end of the stream does; comparing the byte count on
        // return tells a broken read from a full one.
        if (r <= 0)
            break;
        received += static_cast<uint64_t>(r);
        sink = sink + buffer[0];
    }
    out.cpu = CpuSeconds() - cpu0;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.bytes = received;
    close(s);
    return received == wireBytes;
}

} // namespace

int main()
{
    // Set before any fork so the children inherit it: a write to a closed pipe or socket then
    // returns an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    Figures subs;
    if (!MeasureSubscription(subs))
        return 1;
    // The wire bytes of the records seen: payload plus one frame head each.
    const uint64_t wireBytes = subs.bytes + subs.records * kStreamRecordHeadSize;
    Figures base;
    if (!MeasureBaseline(wireBytes, base)) {
        std::fprintf(stderr, "subs_bench: the baseline read failed\n");
        return 1;
    }

    const double mib = static_cast<double>(wireBytes) / (1 << 20);
    const double perRecordUs = subs.cpu * 1e6 / static_cast<double>(subs.records);
    // Uses the subscription's record count, as the same bytes stand for the same records. CPU
    // times of 1.2 s and 0.6 s over 3,000,000 records give 0.4 and 0.2 us, a ratio of 2.0, just
    // within the target.
    const double basePerRecordUs = base.cpu * 1e6 / static_cast<double>(subs.records);
    std::printf("subscription pushes: %d devices followed, server in a child process, client CPU from getrusage\n",
                kDevices);
    std::printf("  %llu records (%.1f MiB on the wire, %.2f rounds of %zu bytes per device) in %.2f s\n",
                static_cast<unsigned long long>(subs.records), mib,
                static_cast<double>(wireBytes) / (static_cast<double>(kPairBytes) * kDevices), kPairBytes,
                subs.seconds);
    std::printf("  subscription  %10.0f records/s  %8.1f MiB/s  client CPU %7.3f s  %6.2f us/record\n",
                static_cast<double>(subs.records) / subs.seconds, mib / subs.seconds, subs.cpu, perRecordUs);
    std::printf("  socket read   %10.0f records/s  %8.1f MiB/s  reader CPU %7.3f s  %6.2f us/record\n",
                static_cast<double>(subs.records) / base.seconds, mib / base.seconds, base.cpu, basePerRecordUs);
    if (subs.serverCpu >= 0)
        std::printf("  server process CPU in the same window %.3f s (%.0f%% of one core)\n", subs.serverCpu,
                    100.0 * subs.serverCpu / subs.seconds);
    // A very short baseline can show no CPU time; the ratio is then NaN, and the ratio line is not
    // printed.
    const double ratio = basePerRecordUs > 0 ? perRecordUs / basePerRecordUs : std::nan("");
    const char* verdict =
        bench::Report("client CPU per record, subscription / socket read", ratio, "x", bench::AtMost, kTargetRatio);
    if (basePerRecordUs > 0)
        std::printf("  ratio client CPU subscription/socket read: %.2f (target at most %.1f): %s\n", ratio,
                    kTargetRatio, verdict);
    // A missed target does not change the exit status; only a failed measurement returns 1.
    return 0;
}
