// Loading the device list into the model: a block of 20,000 vehicles with
// 40,000 devices (two relations each) in 200 groups from a generation-7
// server, turned into the caller's temporary model (FleetLoad::Build) and
// copied into both managers (UpdateManagers); then the temporary model is
// deleted, as the load thread does when it ends. Then a reload of the same
// block with 5% of the vehicles changed (a name, a group or a device's
// number). Prints wall times and the memory per vehicle against the targets:
// the heap at the load's peak and the heap the managers hold after it
// (counted by this program's operator new), with the resident set beside
// them. Nothing is asserted.
#include "base/device_list_block.h"
#include "base/fleet_records.h"
#include "bench/bench_report.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Heap bytes in use (as the allocator sized the blocks) and their peak.
namespace heap {
// Measures the time and memory of loading a made-up fleet into the managers, then of loading a
// slightly changed one over it. The replaced operators new and delete keep a live byte count and
// its peak, and main reads both as differences from a baseline taken just before each load. Each
// load runs in a fixed order: Build fills a temporary model, UpdateManagers passes it on, and the
// model is deleted before the held memory is read. Resident figures come from the kernel's status
// file and are set beside the heap figures.
std::atomic<long> g_live{0};
std::atomic<long> g_peak{0};

void* Take(size_t size)
{
    // malloc may return null for a size of 0, but operator new has to return a usable pointer, so
    // at least one byte is requested.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    // The usable size can exceed the request; Give subtracts the same measure, so a block's two
    // entries cancel out. fetch_add returns the old total, which is why the size is added once
    // more.
    const long now = g_live.fetch_add(static_cast<long>(malloc_usable_size(p))) +
                     static_cast<long>(malloc_usable_size(p));
    long peak = g_peak.load();
    // A failed exchange reloads peak with the value another thread stored. The loop ends once this
    // total is stored or is no longer higher, so a higher peak is never overwritten by a lower
    // one.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Give(void* p)
{
    if (!p)
        return;
    // The size has to be read before the block is freed.
    g_live.fetch_sub(static_cast<long>(malloc_usable_size(p)));
    std::free(p);
}

long Live() { return g_live.load(); }
long Peak() { return g_peak.load(); }
void ResetPeak() { g_peak.store(g_live.load()); }
} // namespace heap

void* operator new(size_t size) { return heap::Take(size); }
void* operator new[](size_t size) { return heap::Take(size); }
// Take throws when memory runs out, and an exception leaving a noexcept function would end the
// program, so it is turned into the null that callers of this form expect.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return heap::Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { heap::Give(p); }
void operator delete[](void* p) noexcept { heap::Give(p); }
// The size passed in is ignored, because the count uses the allocator's own figure for the block.
void operator delete(void* p, size_t) noexcept { heap::Give(p); }
void operator delete[](void* p, size_t) noexcept { heap::Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { heap::Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { heap::Give(p); }

namespace {

constexpr int kGroups = 200;
constexpr int kVehicles = 20000;
constexpr int kDevicesPerVehicle = 2;
constexpr int kRelations = kVehicles * kDevicesPerVehicle;
// 20,000 / 20 = 1,000 changed vehicles.
constexpr int kChangedEvery = 20; // 5%

template <size_t N>
void Put(char (&field)[N], const std::string& text)
{
    // Clears the rest of the field, so a shorter text ends in zeros. A text of N or more
    // characters is cut to N and leaves no terminator.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// This number ties the block together: a relation names its vehicle by it, so both sections must
// build it the same way.
std::string VehicleNumber(int v) { return "V" + std::to_string(100000 + v); }
std::string DeviceNumber(int d) { return "70" + std::to_string(1000000000 + d); }

// One device-list block; `changed` alters every 20th vehicle.
std::vector<uint8_t> MakeBlock(bool changed)
{
    // The size is exact: head, groups, vehicles, relations, with no gaps. The three loops below
    // must write the sections in this order and number, or the pointer runs past the end.
    std::vector<uint8_t> block(kDeviceListHeadSize + sizeof(_tagGPSDEVGroup) * kGroups +
                               sizeof(_tagGPSDevInfo) * kVehicles + sizeof(_tagGPSVehiDevRelation) * kRelations);
    const int32_t counts[3] = {kGroups, kVehicles, kRelations};
    std::memcpy(block.data(), counts, sizeof counts);
    uint8_t* p = block.data() + kDeviceListHeadSize;
    for (int g = 0; g < kGroups; ++g) {
        _tagGPSDEVGroup rec{};
        rec.nID = g + 1;
        // Groups 1 to 10 have no parent; the others hang below one of them. For g = 57 the record
        // has id 58 and parent 1 + 7 = 8, which was written earlier.
        rec.nParentID = g < 10 ? 0 : 1 + g % 10; // ten companies with their groups
        Put(rec.szName, "Group " + std::to_string(g + 1));
        std::memcpy(p, &rec, sizeof rec);
        p += sizeof rec;
    }
    for (int v = 0; v < kVehicles; ++v) {
        _tagGPSDevInfo rec{};
        rec.nID = v + 1;
        Put(rec.szIDNO, VehicleNumber(v));
        Put(rec.szName, "Truck " + std::to_string(v));
        Put(rec.szSIM, "139" + std::to_string(10000000 + v));
        rec.nDevType = 1;
        rec.nGroup = 1 + v % kGroups;
        rec.ucChnCount = 4;
        // The changes rotate over three kinds: vehicle 0 is renamed, vehicle 20 moves from group
        // 21 to 28, vehicle 40 is left for the relations loop, and vehicle 60 is renamed again.
        // That makes 334 renames, 333 moves and 333 new device numbers.
        if (changed && v % kChangedEvery == 0) {
            if ((v / kChangedEvery) % 3 == 0)
                Put(rec.szName, "Renamed " + std::to_string(v));
            else if ((v / kChangedEvery) % 3 == 1)
                rec.nGroup = 1 + (v + 7) % kGroups;
        }
        std::memcpy(p, &rec, sizeof rec);
        p += sizeof rec;
    }
    for (int d = 0; d < kRelations; ++d) {
        const int v = d / kDevicesPerVehicle;
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = d + 1;
        Put(rel.szVehiIDNO, VehicleNumber(v));
        Put(rel.szDevIDNO, DeviceNumber(d));
        // Only the second device changes its number. For vehicle 40 that is d = 81, whose number
        // goes from 701000000081 to 701005000081 while its id stays 82. The offset is far above
        // the 40,000 devices, so the new number can't match an existing one.
        if (changed && v % kChangedEvery == 0 && (v / kChangedEvery) % 3 == 2 && d % kDevicesPerVehicle == 1)
            Put(rel.szDevIDNO, DeviceNumber(d + 5000000));
        Put(rel.szChnList, "1,2,3,4");
        rel.nDevType = 1 + d % 2;
        rel.ucMainDev = d % kDevicesPerVehicle == 0 ? 1 : 0;
        std::memcpy(p, &rel, sizeof rel);
        p += sizeof rel;
    }
    return block;
}

// The key includes its colon; the number is read one character after it, and stol skips the
// padding and stops before the unit. A missing file or key gives 0.
long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, len, key) == 0)
            return std::stol(line.substr(len + 1));
    return 0;
}

// Resets the peak resident set to the current one (Linux 4.0 and later).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

template <typename Fn>
double Seconds(Fn&& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int ManagerVehicles()
{
    // This call hands back the number as its return value, while the device call below delivers it
    // through the reference.
    int count = 0; // on entry: all
    return COMMONMGRVEHI_GetAllDevMap(nullptr, count, -1, -1, -1);
}

int ManagerDevices()
{
    int count = 0;
    COMMONMGRDEV_GetAllDeviceStatus(nullptr, count);
    return count;
}

std::string ChangeText()
{
    int count = 0;
    if (!COMMONMGRVEHI_GetChangeInfo(nullptr, count))
        return "no change list";
    return std::to_string(count) + " changes";
}

// Targets per vehicle (with its two devices), in bytes.
constexpr double kTargetPeak = 12 * 1024.0;
// For 20,000 vehicles this allows about 117 MiB.
constexpr double kTargetHeld = 6 * 1024.0;

double PerVehicle(long bytes) { return static_cast<double>(bytes) / kVehicles; }

// The heap figure comes in bytes and the resident one in KiB. Only the heap is held against the
// target.
void PrintFigure(const char* what, long heapBytes, long rssKiB, double target)
{
    const double perVehicle = PerVehicle(heapBytes);
    std::printf("  %-22s heap %7.1f MiB = %6.0f bytes/vehicle (target %5.0f: %s), resident %7.1f MiB = %6.0f "
                "bytes/vehicle\n",
                what, heapBytes / 1048576.0, perVehicle, target,
                bench::Report(std::string("heap per vehicle, ") + what, perVehicle, "bytes", bench::AtMost, target),
                rssKiB / 1024.0, rssKiB * 1024.0 / kVehicles);
}

} // namespace

int main()
{
    // Has to come before Build, which reads the block according to the server's generation.
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2); // generation 7: relations in the block
    // Both blocks are built before the first baseline, so their memory stays out of the figures.
    const std::vector<uint8_t> first = MakeBlock(false);
    const std::vector<uint8_t> second = MakeBlock(true);
    std::printf("fleet load: %d groups, %d vehicles, %d devices; block of %.1f MiB\n", kGroups, kVehicles,
                kRelations, static_cast<double>(first.size()) / (1 << 20));

    // Hands free pages back to the system, so that leftovers from building the blocks don't
    // inflate the resident baseline read below.
    malloc_trim(0);
    ResetPeak();
    heap::ResetPeak();
    const long rss0 = StatusKiB("VmRSS:");
    const long heap0 = heap::Live();
    auto load = std::make_unique<deskbase::FleetLoad>();
    bool ok = true;
    const double build = Seconds([&] { ok = load->Build(first.data(), first.size()); });
    // Taken while only the temporary model has been added; the reading after UpdateManagers also
    // includes what the managers hold.
    const long heapBuilt = heap::Live() - heap0;
    const double update = Seconds([&] { load->UpdateManagers(); });
    const long heapWithLoad = heap::Live() - heap0;
    std::printf("first load\n");
    std::printf("  Build           %8.1f ms  (%zu vehicles, %zu devices; temporary model %.1f MiB)\n", build * 1e3,
                load->Vehicles().size(), load->Devices().size(), heapBuilt / 1048576.0);
    std::printf("  UpdateManagers  %8.1f ms  (manager: %d vehicles, %d devices; %s; with the temporary model "
                "%.1f MiB)\n",
                update * 1e3, ManagerVehicles(), ManagerDevices(), ChangeText().c_str(), heapWithLoad / 1048576.0);
    // The load thread ends: its own objects go, the managers' copies stay.
    double drop = Seconds([&] { load.reset(); });
    std::printf("  delete the load %8.1f ms\n", drop * 1e3);
    malloc_trim(0);
    // The peak spans building, updating and deleting, so it includes the time when the temporary
    // model and the managers' copies exist together.
    const long peakHeap = heap::Peak() - heap0;
    const long peakRss = StatusKiB("VmHWM:") - rss0;
    const long heldHeap = heap::Live() - heap0;
    const long heldRss = StatusKiB("VmRSS:") - rss0;
    PrintFigure("peak of the load", peakHeap, peakRss, kTargetPeak);
    PrintFigure("held after the load", heldHeap, heldRss, kTargetHeld);

    // The next load over the loaded managers.
    malloc_trim(0);
    // Both peaks restart here; otherwise the first load's peak would be reported again for the
    // reload.
    ResetPeak();
    heap::ResetPeak();
    const long rss1 = StatusKiB("VmRSS:");
    const long heap1 = heap::Live();
    load = std::make_unique<deskbase::FleetLoad>();
    // Build stands before the &&, so it runs even after a failed first load, and an earlier
    // failure is kept.
    const double rebuild = Seconds([&] { ok = load->Build(second.data(), second.size()) && ok; });
    const double reupdate = Seconds([&] { load->UpdateManagers(); });
    drop = Seconds([&] { load.reset(); });
    std::printf("reload with %d%% of the vehicles changed\n", 100 / kChangedEvery);
    std::printf("  Build           %8.1f ms\n", rebuild * 1e3);
    std::printf("  UpdateManagers  %8.1f ms  (manager: %d vehicles, %d devices; %s)\n", reupdate * 1e3,
                ManagerVehicles(), ManagerDevices(), ChangeText().c_str());
    std::printf("  delete the load %8.1f ms\n", drop * 1e3);
    std::printf("  peak over the loaded state: heap %.1f MiB = %.0f bytes/vehicle, resident %.1f MiB\n",
                (heap::Peak() - heap1) / 1048576.0, PerVehicle(heap::Peak() - heap1),
                (StatusKiB("VmHWM:") - rss1) / 1024.0);
    // The baseline was read with the first load's data in place, so a positive figure means that
    // the managers hold more than before the reload.
    std::printf("  held after the reload: heap %+.0f bytes/vehicle against the first load\n",
                PerVehicle(heap::Live() - heap1));

    drop = Seconds([&] {
        COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
        COMMONMGRDEV_FreeDevInfo();
    });
    // Counted from the baseline before the first load, so it shows what is still allocated once
    // both managers have been emptied.
    std::printf("teardown          %8.1f ms  (heap left %ld bytes)\n", drop * 1e3, heap::Live() - heap0);
    // Only a failed Build changes the exit code; missed memory targets don't.
    return ok ? 0 : 1;
}
