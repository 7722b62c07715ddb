// Live pushes into the vehicle manager while the operator searches: 20,000
// vehicles with one device each in the library's managers (made and loaded
// through the exports). One thread pushes 104-byte running-state records the
// way the live path does (device manager: find by number, update; vehicle
// manager: find the vehicle of the device, update it, store its position),
// every record newer than the last. In the same run the pushes go alone, and
// alongside a second thread that searches the whole fleet without pause
// (COMMONMGRVEHI_SearchDevice over every vehicle, then the full vehicle list).
// Prints both push rates, their ratio against the target (at least 0.8: the
// push path does not wait for the walks) and the walks done. Exits 1 only
// when it cannot measure.
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>
#include "bench/bench_timing.h"
#include "bench/bench_report.h"

namespace {

constexpr int kVehicles = 20000;
constexpr int kGroups = 100;
const int kRounds = bench::Rounds(2);                               // each phase, alternating; the best counts
constexpr auto kPhase = std::chrono::milliseconds(1000); // pushing time per phase
constexpr double kTargetRatio = 0.8;
constexpr time_t kStart = 1760000000;

template <size_t N>
void Put(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

std::string VehicleNumber(int v) { return "V" + std::to_string(100000 + v); }
std::string DeviceNumber(int v) { return "70" + std::to_string(1000000000 + v); }

uint32_t PackedUtc(time_t t)
{
    tm utc{};
    gmtime_r(&t, &utc);
    return GpsTimePack(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// The caller's temporary model, handed to both managers and deleted, as the
// main program's load does it.
bool LoadFleet()
{
    std::vector<long> groups, vehicles, devices;
    for (int g = 0; g < kGroups; ++g) {
        const long group = COMMONFACTORYGROUP_CreateObject();
        if (!group)
            return false;
        _tagGPSDEVGroup rec{};
        rec.nID = g + 1;
        rec.nParentID = g == 0 ? 0 : 1;
        rec.cKind = static_cast<int8_t>(g == 0 ? 1 : 2);
        Put(rec.szName, "Depot " + std::to_string(g + 1));
        COMMONGROUP_SetGroupInfo(group, &rec);
        groups.push_back(group);
    }
    for (int v = 0; v < kVehicles; ++v) {
        const long vehicle = COMMONFACTORYVEHI_CreateObject(1);
        const long dev = COMMONFACTORYDEV_CreateObject(1);
        if (!vehicle || !dev)
            return false;
        _tagGPSDevInfo rec{};
        rec.nID = v + 1;
        rec.nDevType = 1;
        rec.nGroup = 1 + v % kGroups;
        rec.ucChnCount = 4;
        Put(rec.szIDNO, VehicleNumber(v));
        Put(rec.szName, "Truck " + std::to_string(v));
        Put(rec.szSIM, "139" + std::to_string(10000000 + v));
        Put(rec.Names.szTextE, "route " + std::to_string(v % 300));
        Put(rec.Names.szTextF, "driver " + std::to_string(v % 5000));
        COMMONVEHICLE_SetDevInfo(vehicle, &rec);
        COMMONVEHICLE_SetVehiIDNO(vehicle, VehicleNumber(v).c_str());
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = v + 1;
        rel.nDevType = 1;
        rel.ucMainDev = 1;
        Put(rel.szVehiIDNO, VehicleNumber(v));
        Put(rel.szDevIDNO, DeviceNumber(v));
        Put(rel.szChnList, "1,2,3,4");
        COMMONDEV_SetDevRelationInfo(dev, &rel);
        COMMONDEV_SetOnline(dev, v % 3 != 0);
        COMMONVEHICLE_AddDevice(vehicle, dev);
        vehicles.push_back(vehicle);
        devices.push_back(dev);
    }
    COMMONMGRVEHI_UpdateVehiInfo(vehicles.data(), kVehicles, groups.data(), kGroups);
    COMMONMGRDEV_UpdateDevInfo(devices.data(), kVehicles);
    for (long h : devices)
        COMMONFACTORYDEV_DeleteObject(h);
    for (long h : vehicles)
        COMMONFACTORYVEHI_DeleteObject(h);
    for (long h : groups)
        COMMONFACTORYGROUP_DeleteObject(h);
    int count = 0;
    return COMMONMGRVEHI_GetAllDevMap(nullptr, count, -1, -1, -1) == kVehicles;
}

// One pushed record, through the exports of the live path. True when the
// vehicle took it.
bool Push(_GPSVehicleState& st)
{
    if (const long dev = COMMONMGRDEV_FindDvsDeviceByIDNO(st.szDevIDNO))
        COMMONDEV_UpdateVehiRunning(dev, &st, 1);
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(st.szDevIDNO);
    if (!vehicle || !COMMONVEHICLE_UpdateVehiRunning(vehicle, &st, 1))
        return false;
    COMMONVEHICLE_SetVehicleGPS(vehicle, &st.Gps);
    return true;
}

struct PhaseResult {
    double rate = 0;  // records per second
    long taken = 0;   // records the vehicles took
    long walks = 0;   // searches and lists done alongside
};

// Pushes for one phase; records get ever newer times (`clock`, seconds).
PhaseResult RunPhase(const std::vector<std::string>& numbers, time_t& clock, bool withWalks)
{
    std::atomic<bool> stop{false};
    std::atomic<long> walks{0};
    std::thread walker;
    if (withWalks)
        walker = std::thread([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                long* found = nullptr;
                int count = 0; // no limit
                COMMONMGRVEHI_SearchDevice(L"truck", &found, count);
                LIBCOMMON_Release(found);
                found = nullptr;
                count = 0;
                COMMONMGRVEHI_SearchDevice(L"", L"", L"route 1", L"", L"", &found, count);
                LIBCOMMON_Release(found);
                found = nullptr;
                count = 0;
                COMMONMGRVEHI_GetAllDevMap(&found, count, 0x11, 0x1111, 0x111);
                LIBCOMMON_Release(found);
                walks.fetch_add(1, std::memory_order_relaxed);
            }
        });
    // Let the walker get going before the clock starts.
    if (withWalks)
        while (walks.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

    PhaseResult result;
    long pushed = 0;
    _GPSVehicleState st{};
    st.Gps.nLatitude = 22000000;
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + kPhase;
    auto now = t0;
    while (now < end) {
        for (int i = 0; i < 256; ++i, ++pushed) {
            const std::string& number = numbers[static_cast<size_t>(pushed % kVehicles)];
            Put(st.szDevIDNO, number);
            if (pushed % kVehicles == 0)
                ++clock; // every round of the fleet one second later
            st.Gps.GpsTime = PackedUtc(clock);
            st.Gps.nLongitude = 113000000 + static_cast<int32_t>(pushed % 1000);
            result.taken += Push(st) ? 1 : 0;
        }
        now = std::chrono::steady_clock::now();
    }
    const double seconds = std::chrono::duration<double>(now - t0).count();
    const long walksDuringPushes = walks.load();
    stop = true;
    if (walker.joinable())
        walker.join();
    result.rate = static_cast<double>(pushed) / seconds;
    result.walks = walksDuringPushes;
    return result;
}

} // namespace

int main()
{
    if (std::thread::hardware_concurrency() < 2) {
        std::printf("push/search: one CPU only; pushes and searches would take turns on it: cannot measure\n");
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (!LoadFleet()) {
        std::printf("push/search: the fleet did not load: cannot measure\n");
        return 1;
    }
    const double loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::vector<std::string> numbers;
    numbers.reserve(kVehicles);
    for (int v = 0; v < kVehicles; ++v)
        numbers.push_back(DeviceNumber((v * 7919) % kVehicles)); // spread over the fleet

    time_t clock = kStart;
    PhaseResult alone, alongside;
    for (int round = 0; round < kRounds; ++round) {
        const PhaseResult a = RunPhase(numbers, clock, false);
        const PhaseResult b = RunPhase(numbers, clock, true);
        if (a.rate > alone.rate)
            alone = a;
        if (b.rate > alongside.rate)
            alongside = b;
    }
    COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
    COMMONMGRDEV_FreeDevInfo();

    std::printf("push/search: %d vehicles with one device each (loaded in %.2f s), %.1f s of pushes per phase, "
                "best of %d\n",
                kVehicles, loadSeconds, std::chrono::duration<double>(kPhase).count(), kRounds);
    std::printf("  pushes alone              %8.3f M records/s  (%ld taken)\n", alone.rate / 1e6, alone.taken);
    std::printf("  pushes beside searches    %8.3f M records/s  (%ld taken, %ld full searches and lists alongside)\n",
                alongside.rate / 1e6, alongside.taken, alongside.walks);
    if (alone.taken == 0 || alongside.taken == 0 || alongside.walks == 0) {
        std::printf("  no pushes taken or no searches done: cannot measure\n");
        return 1;
    }
    const double ratio = alongside.rate / alone.rate;
    std::printf("  ratio beside/alone: %.2f (target at least %.1f) %s\n", ratio, kTargetRatio,
                bench::Report("pushes a second, beside searches / alone", ratio, "x", bench::AtLeast, kTargetRatio));
    return 0;
}
