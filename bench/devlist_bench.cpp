// Device-list download on loopback: a 20,000-vehicle, 40,000-device fleet,
// downloaded through the libsvrlink exports (open, record callback, start
// until the end call, close), once from a server of the older generation
// (2/32: groups and vehicles) and once from a JT/T 808 server (2/76: groups,
// vehicles and relations). Prints the client's wall time and peak memory
// growth for the download against reading the same number of bytes from a
// plain loopback TCP socket into one buffer, and the ratios against the
// target. Each figure is the fastest of a few alternating rounds, so that
// load from other processes on the machine weighs less; the peak memory is
// the largest of the rounds.
//
// The servers (sim::PlatformSim, and the baseline's writer) run in forked
// child processes, started before the library, so the peak memory of this
// process is the client's alone. Each server builds its list before it
// reports ready (each reply still copies it). The library's debug traces (a
// summary line per download; a line per record only with detail traces on)
// go to a counting sink rather than to standard error.
#include "bench/bench_child.h"
#include "bench/bench_report.h"
#include "base/download_records.h"
#include "base/fleet_records.h"
#include "base/net_request.h"
#include "libsvrlink/login/dir_login.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_download.h"
#include "platform/debug_output.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include "bench/bench_timing.h"

namespace {

constexpr int kVehicles = 20000;
constexpr int kDevicesPerVehicle = 2;
constexpr auto kLoginWait = std::chrono::seconds(60);
constexpr auto kDownloadWait = std::chrono::seconds(300);
const int kRounds = bench::Rounds(3);
// At most this many times the plain socket read.
constexpr double kTargetTimeRatio = 2.0;

using bench::Child;

void SendPort(int fd, uint16_t port)
{
    [[maybe_unused]] const ssize_t n = write(fd, &port, sizeof(port));
    close(fd);
}

// The bench counts the library's debug trace writes instead of printing them.
std::atomic<uint64_t> g_traceLines{0};

void CountTrace(const char*)
{
    g_traceLines.fetch_add(1, std::memory_order_relaxed);
}

// Peak resident size (VmHWM) in KiB; -1 when unreadable.
long PeakKiB()
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof(line), file) != nullptr)
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    std::fclose(file);
    return kib;
}

// Sets the peak back to the current resident size; false where the kernel
// does not allow it (the growth then counts from the run's earlier peak).
bool ResetPeak()
{
    FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (file == nullptr)
        return false;
    const bool ok = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && ok;
}

struct Figures {
    double seconds = 0;
    long peakGrowthKiB = 0;
    uint64_t groups = 0;
    uint64_t vehicles = 0;
    uint64_t relations = 0;
    uint64_t bytes = 0;
};

// A platform server in a child: the fleet, the login answer of serverKind,
// its device list built before it reports ready.
uint16_t StartServer(Child& child, uint16_t serverKind)
{
    return child.Start([serverKind](int fd) {
        // Large blocks from the heap, and freed ones kept: the reply of the
        // warm-up request below leaves its pages mapped for the timed one, so
        // that the server's copies of the list do not pay for fresh pages
        // inside the figure of the client.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        sim::SimOptions options;
        options.vehicles = kVehicles;
        options.devicesPerVehicle = kDevicesPerVehicle;
        sim::PlatformSim platform(options);
        sim::LoginOutcome outcome;
        outcome.serverKind = serverKind;
        platform.Directory().SetLoginOutcome(outcome);
        if (!platform.Start())
            _exit(1);
        platform.Subs().SetPushInterval(0);
        const uint16_t command = serverKind == 2 ? kDownCmdDevList808 : kDownCmdDevList;
        const uint32_t zero = 0;
        uint8_t result = 0;
        std::vector<uint8_t> reply;
        if (NetTcpRequestHost("", kDownTypeDevice, command, &zero, sizeof(zero), command + 1, result, reply,
                              "127.0.0.1", platform.DirectoryPort()) != 0)
            _exit(1);
        reply = {};
        SendPort(fd, platform.DirectoryPort());
        for (;;)
            pause();
    });
}

// The baseline's writer in a child: on each connection it reads a u64 count
// and writes that many bytes, up to maxBytes, from a buffer made beforehand.
uint16_t StartWriter(Child& child, uint64_t maxBytes)
{
    return child.Start([maxBytes](int fd) {
        const std::vector<uint8_t> bytes(static_cast<size_t>(maxBytes), 0x5A);
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener, 4) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            _exit(1);
        SendPort(fd, ntohs(address.sin_port));
        for (;;) {
            const int s = accept(listener, nullptr, nullptr);
            if (s < 0)
                continue;
            uint64_t count = 0;
            if (recv(s, &count, sizeof(count), MSG_WAITALL) == static_cast<ssize_t>(sizeof(count))) {
                count = std::min(count, maxBytes);
                uint64_t at = 0;
                while (at < count) {
                    const ssize_t w = send(s, bytes.data() + at, static_cast<size_t>(count - at), MSG_NOSIGNAL);
                    if (w <= 0)
                        break;
                    at += static_cast<uint64_t>(w);
                }
            }
            close(s);
        }
    });
}

// Login messages and the download's calls.
struct Client {
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<int> loginCodes;
    uint64_t groups = 0;
    uint64_t vehicles = 0;
    uint64_t relations = 0;
    int endKind = -1;        // 3 success, 2 failure
    intptr_t endCode = 0;

    static void OnLogin(int code, void* user)
    {
        auto* self = static_cast<Client*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->loginCodes.push_back(code);
        self->cond.notify_all();
    }

    static void OnRecord(int kind, const void* record, void* user)
    {
        auto* self = static_cast<Client*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        switch (kind) {
        case 1: ++self->groups; break;
        case 0: ++self->vehicles; break;
        case 4: ++self->relations; break;
        case 2:
        case 3:
            self->endKind = kind;
            self->endCode = SvrLinkRecordValue(record);
            self->cond.notify_all();
            break;
        default: break;
        }
    }
};

// Logs in to the server on port and downloads its device list.
bool MeasureDownload(uint16_t port, Figures& out, bool& peakReset)
{
    Client client;
    SVRLINK_Initialize(0);
    SVRLINK_RegLoginMsg(&client, &Client::OnLogin);
    bool ok = SVRLINK_LoginDirSvr("127.0.0.1", port, "", "bench", "bench", 1) == 0;
    if (ok) {
        std::unique_lock<std::mutex> lock(client.mutex);
        ok = client.cond.wait_for(lock, kLoginWait, [&] { return !client.loginCodes.empty(); }) &&
             client.loginCodes.front() == kLoginMsgSuccess;
    }
    if (!ok) {
        std::fprintf(stderr, "devlist_bench: the login failed\n");
    } else {
        SVRLINK_DOWNHANDLE handle = nullptr;
        ok = SVRLINK_DEVOpenDevDownEx(&handle) == 0 && handle != nullptr &&
             SVRLINK_DEVRegDevDownCBEx(handle, &client, &Client::OnRecord) == 0;
        if (ok) {
            peakReset = ResetPeak();
            const long peak0 = PeakKiB();
            const auto t0 = std::chrono::steady_clock::now();
            ok = SVRLINK_DEVStartDevDownEx(handle, 0, 0) == 0;
            if (ok) {
                std::unique_lock<std::mutex> lock(client.mutex);
                ok = client.cond.wait_for(lock, kDownloadWait, [&] { return client.endKind >= 0; });
            }
            out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            out.peakGrowthKiB = PeakKiB() - peak0;
            if (!ok)
                std::fprintf(stderr, "devlist_bench: the download did not end\n");
        }
        if (handle != nullptr)
            SVRLINK_DEVCloseDevDownEx(handle);
        std::lock_guard<std::mutex> lock(client.mutex);
        if (ok && client.endKind != 3) {
            std::fprintf(stderr, "devlist_bench: the download failed (%d, %ld)\n", client.endKind,
                         static_cast<long>(client.endCode));
            ok = false;
        }
        out.groups = client.groups;
        out.vehicles = client.vehicles;
        out.relations = client.relations;
    }
    SVRLINK_UnInitialize();
    return ok;
}

// Reads bytes from the writer into one buffer of that size.
bool MeasureBaseline(uint16_t port, uint64_t bytes, Figures& out)
{
    ResetPeak();
    const long peak0 = PeakKiB();
    const auto t0 = std::chrono::steady_clock::now();
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        send(s, &bytes, sizeof(bytes), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(bytes))) {
        if (s >= 0)
            close(s);
        return false;
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
    uint64_t received = 0;
    while (received < bytes) {
        const ssize_t r = recv(s, buffer.data() + received, static_cast<size_t>(bytes - received), 0);
        if (r <= 0)
            break;
        received += static_cast<uint64_t>(r);
    }
    close(s);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.peakGrowthKiB = PeakKiB() - peak0;
    out.bytes = received;
    return received == bytes;
}

struct Kind {
    const char* name;
    uint16_t serverKind;
    uint64_t replyBytes;     // header and payload
    uint64_t relations;
};

} // namespace

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    // A fixed threshold keeps the baseline's buffer a fresh mapping in every
    // round, as the download's reply is; otherwise the allocator would raise
    // it after the first round and later rounds would reuse warm pages.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    platform::SetDebugOutputSink(&CountTrace);
    const uint64_t groups = sim::Fleet(0).Groups().size();
    const uint64_t vehicles = kVehicles;
    const uint64_t devices = uint64_t{kVehicles} * kDevicesPerVehicle;
    const Kind kinds[] = {
        {"2/32 groups and vehicles", 0,
         kNetHeadSize + sizeof(_tagDownDevListRet) + groups * kGpsDevGroupSize + vehicles * kGpsDevInfoSize, 0},
        {"2/76 groups, vehicles and relations", 2,
         kNetHeadSize + sizeof(_tagDownDevList808Ret) + groups * kGpsDevGroupSize + vehicles * kGpsDevInfoSize +
             devices * kGpsVehiDevRelationSize,
         devices},
    };

    // Every child before the library starts a thread.
    Child servers[2];
    uint16_t ports[2] = {};
    for (int i = 0; i < 2; ++i) {
        ports[i] = StartServer(servers[i], kinds[i].serverKind);
        if (ports[i] == 0) {
            std::fprintf(stderr, "devlist_bench: the platform server did not start\n");
            return 1;
        }
    }
    Child writer;
    const uint16_t writerPort = StartWriter(writer, std::max(kinds[0].replyBytes, kinds[1].replyBytes));
    if (writerPort == 0) {
        std::fprintf(stderr, "devlist_bench: the baseline writer did not start\n");
        return 1;
    }

    std::printf("device-list download: %d vehicles, %llu devices, %llu groups; servers in child processes\n",
                kVehicles, static_cast<unsigned long long>(devices), static_cast<unsigned long long>(groups));
    bool broken = false;
    for (int i = 0; i < 2; ++i) {
        const Kind& kind = kinds[i];
        Figures down;
        Figures base;
        bool peakReset = true;
        uint64_t traces = 0;
        bool ok = true;
        for (int round = 0; round < kRounds && ok; ++round) {
            Figures d;
            bool reset = false;
            const uint64_t traces0 = g_traceLines.load();
            if (!MeasureDownload(ports[i], d, reset)) {
                ok = false;
                break;
            }
            traces = g_traceLines.load() - traces0;
            peakReset = peakReset && reset;
            if (d.groups != groups || d.vehicles != vehicles || d.relations != kind.relations) {
                std::fprintf(stderr, "devlist_bench: %s: %llu groups, %llu vehicles, %llu relations delivered\n",
                             kind.name, static_cast<unsigned long long>(d.groups),
                             static_cast<unsigned long long>(d.vehicles),
                             static_cast<unsigned long long>(d.relations));
                ok = false;
                break;
            }
            Figures b;
            if (!MeasureBaseline(writerPort, kind.replyBytes, b)) {
                std::fprintf(stderr, "devlist_bench: the baseline read failed\n");
                ok = false;
                break;
            }
            if (round == 0 || d.seconds < down.seconds)
                down.seconds = d.seconds;
            down.peakGrowthKiB = std::max(down.peakGrowthKiB, d.peakGrowthKiB);
            down.groups = d.groups;
            down.vehicles = d.vehicles;
            down.relations = d.relations;
            if (round == 0 || b.seconds < base.seconds)
                base.seconds = b.seconds;
            base.peakGrowthKiB = std::max(base.peakGrowthKiB, b.peakGrowthKiB);
        }
        const std::string figure = std::string("download / socket read time, ") + kind.name;
        if (!ok) {
            bench::Report(figure, std::nan(""), "x", bench::AtMost, kTargetTimeRatio);
            broken = true;
            continue;
        }
        const double mib = static_cast<double>(kind.replyBytes) / (1 << 20);
        std::printf("  %s: %.1f MiB reply, %llu records, %llu debug trace writes per download (counted, not "
                    "printed)%s\n",
                    kind.name, mib, static_cast<unsigned long long>(down.groups + down.vehicles + down.relations),
                    static_cast<unsigned long long>(traces),
                    peakReset ? "" : " (peak not resettable here: growth over the run's earlier peak)");
        std::printf("    download     %8.3f s  %8.1f MiB/s  peak memory growth %8.1f MiB  (fastest of %d)\n",
                    down.seconds, mib / down.seconds, static_cast<double>(down.peakGrowthKiB) / 1024, kRounds);
        std::printf("    socket read  %8.3f s  %8.1f MiB/s  peak memory growth %8.1f MiB  (fastest of %d)\n",
                    base.seconds, mib / base.seconds, static_cast<double>(base.peakGrowthKiB) / 1024, kRounds);
        const double timeRatio = base.seconds > 0 ? down.seconds / base.seconds : std::nan("");
        const char* verdict = bench::Report(figure, timeRatio, "x", bench::AtMost, kTargetTimeRatio);
        if (base.seconds > 0)
            std::printf("    ratio download/socket read: time %.2f (target at most %.2f): %s", timeRatio,
                        kTargetTimeRatio, verdict);
        if (base.peakGrowthKiB > 0)
            std::printf("  memory %.2f", static_cast<double>(down.peakGrowthKiB) /
                                             static_cast<double>(base.peakGrowthKiB));
        std::printf("\n");
    }
    return broken ? 1 : 0;
}
