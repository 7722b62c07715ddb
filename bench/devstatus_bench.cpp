// Live status pushes applied through the device manager: 40,000 devices,
// 1,000,000 pushed 104-byte running-state records laid out back to back in
// one byte buffer (times increasing, so every record is taken), each
// decoded with a bounds-checked copy and handed to
// CVMgrDevice::UpdateRunningByIDNO. The baseline in the same run decodes
// the same bytes into a plain std::unordered_map<std::string,
// _GPSVehicleState> (newer-time check and copy). Prints records per second
// for both and their ratio.
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "bench/bench_report.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/managers/vmgr_device.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "bench/bench_timing.h"

namespace {

// Applies one buffer of state records in two ways, one after the other, and compares the best
// round of each. The buffer is built once, and both timed loops walk it through ReadRecord until
// no whole record is left. Before each round the receiving side is filled again with devices that
// have no state, outside the timed part, because the same records would not be newer a second
// time. The counts of taken records decide the exit code, while the ratio is only reported.
constexpr int kDevices = 40000;
constexpr size_t kRecords = 1000000;
constexpr size_t kRecordBytes = sizeof(_GPSVehicleState);
const int kRounds = bench::Rounds(3);
constexpr double kTargetRatio = 1.0 / 3.0;
constexpr time_t kStart = 1760000000;
// The buffer is written and read in steps of this size, so a change in the struct's layout stops
// the build instead of quietly changing the amount of data measured.
static_assert(kRecordBytes == 104);

// Adding to 1000000000 keeps ten digits for each device, so device 7 becomes 701000000007 and no
// two devices share a number.
std::string Number(int device) { return "70" + std::to_string(1000000000 + device); } // 12 characters

uint32_t PackedUtc(time_t t)
{
    tm utc{};
    gmtime_r(&t, &utc);
    // A tm counts years from 1900 and months from 0, hence the two additions.
    return GpsTimePack(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// The packed time's fields in calendar order, for the baseline's newer test.
uint32_t TimeOrder(_tagGPSTime t)
{
    // Each multiplier is larger than the highest value of the field added after it, so a plain
    // integer comparison follows the calendar. December 31 gives 12 * 32 + 31 = 415, and January 1
    // of the next year gives 16 * 32 + 1 * 32 + 1 = 545, which is higher.
    return ((((static_cast<uint32_t>(t.Year()) * 16 + static_cast<uint32_t>(t.Month())) * 32 +
              static_cast<uint32_t>(t.Day())) * 32 + static_cast<uint32_t>(t.Hour())) * 64 +
            static_cast<uint32_t>(t.Minute())) * 64 + static_cast<uint32_t>(t.Second());
}

std::vector<uint8_t> MakeRecords()
{
    std::vector<uint8_t> bytes(kRecords * kRecordBytes);
    for (size_t i = 0; i < kRecords; ++i) {
        // The number is copied in without a terminator and several fields are never set, so the
        // record has to start zeroed.
        _GPSVehicleState st{};
        // The records go round the fleet, 25 for each device. Records 5 and 40005 both belong to
        // device 5 and lie 40,000 seconds apart, so the later one is newer.
        const std::string number = Number(static_cast<int>(i % kDevices));
        std::memcpy(st.szDevIDNO, number.data(), number.size());
        st.Gps.GpsTime = PackedUtc(kStart + static_cast<time_t>(i));
        st.Gps.nLongitude = 113000000 + static_cast<int32_t>(i % 1000);
        st.Gps.nLatitude = 22000000;
        st.Gps.uiSpeedFuel = static_cast<uint32_t>(i % 1200);
        std::memcpy(bytes.data() + i * kRecordBytes, &st, kRecordBytes);
    }
    return bytes;
}

// The record at `at`, when a whole one is there.
bool ReadRecord(const std::vector<uint8_t>& bytes, size_t at, _GPSVehicleState& out)
{
    // The position is tested first because the unsigned subtraction would wrap for a position past
    // the end. Exactly at the end, 0 bytes remain, which is less than 104, and the callers' loops
    // stop.
    if (at > bytes.size() || bytes.size() - at < kRecordBytes)
        return false;
    std::memcpy(&out, bytes.data() + at, kRecordBytes);
    return true;
}

struct DeviceDeleter {
    void operator()(CDevBase* dev) const { delete dev; }
};

// Fills the manager with fresh copies of the devices (no state yet).
bool FillManager(CVMgrDevice& manager)
{
    // The owning pointers delete the devices on both the early and the normal return; the raw
    // pointers exist only because UpdateDevInfo takes a plain array. The manager can't rely on
    // these objects once this function has returned.
    std::vector<std::unique_ptr<CDevBase, DeviceDeleter>> owned;
    std::vector<CDevBase*> devices;
    owned.reserve(kDevices);
    devices.reserve(kDevices);
    for (int i = 0; i < kDevices; ++i) {
        // Types cycle through 1 to 4: device 0 gets 1, device 3 gets 4, device 4 gets 1 again. The
        // relation below repeats the same type.
        std::unique_ptr<CDevBase, DeviceDeleter> dev(deskbase::DeviceFactory().CreateObject(1 + i % 4));
        if (!dev)
            return false;
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = i + 1;
        const std::string number = Number(i);
        std::memcpy(rel.szDevIDNO, number.data(), number.size());
        rel.nDevType = 1 + i % 4;
        dev->SetDevRelationInfo(&rel);
        devices.push_back(dev.get());
        owned.push_back(std::move(dev));
    }
    // Drops the previous round's devices first, so that times stored then can't make this round's
    // records look old.
    manager.FreeDevInfo();
    manager.UpdateDevInfo(devices.data(), static_cast<int>(devices.size()));
    return static_cast<int>(manager.GetAllDeviceStatus().size()) == kDevices;
}

template <typename Fn>
double Seconds(Fn&& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main()
{
    const std::vector<uint8_t> bytes = MakeRecords();

    // Baseline: decode and update a plain map by number.
    std::unordered_map<std::string, _GPSVehicleState> plain;
    double plainBest = 1e30;
    size_t plainTaken = 0;
    for (int round = 0; round < kRounds; ++round) {
        // States kept from the last round would already hold each device's latest time, and the
        // test below would take nothing.
        plain.clear();
        for (int i = 0; i < kDevices; ++i)
            plain.emplace(Number(i), _GPSVehicleState{});
        size_t taken = 0;
        plainBest = std::min(plainBest, Seconds([&] {
            _GPSVehicleState st;
            for (size_t at = 0; ReadRecord(bytes, at, st); at += kRecordBytes) {
                // strnlen stops at the field's size, so a number that fills the field without a
                // terminator is still read within bounds. Building the key string is part of the
                // baseline's cost.
                const auto it = plain.find(std::string(st.szDevIDNO, strnlen(st.szDevIDNO, sizeof(st.szDevIDNO))));
                // A record with an equal time is skipped too, as is one for an unknown number.
                if (it == plain.end() || TimeOrder(st.Gps.GpsTime) <= TimeOrder(it->second.Gps.GpsTime))
                    continue;
                std::memcpy(&it->second, &st, kRecordBytes);
                ++taken;
            }
        }));
        plainTaken = taken;
    }

    // The device manager's push path.
    CVMgrDevice manager;
    double managerBest = 1e30;
    size_t managerTaken = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (!FillManager(manager)) {
            std::fprintf(stderr, "devstatus_bench: the devices were not built\n");
            return 1;
        }
        size_t taken = 0;
        managerBest = std::min(managerBest, Seconds([&] {
            _GPSVehicleState st;
            // The return values are summed as the count of taken records, so the final check
            // passes only if they add up to one per record.
            for (size_t at = 0; ReadRecord(bytes, at, st); at += kRecordBytes)
                taken += static_cast<size_t>(manager.UpdateRunningByIDNO(st));
        }));
        managerTaken = taken;
    }
    manager.FreeDevInfo();

    const double plainRate = static_cast<double>(kRecords) / plainBest;
    const double managerRate = static_cast<double>(kRecords) / managerBest;
    // Both rates share the record count, so this equals the plain time divided by the manager's
    // time. With 50 ms against 125 ms it is 0.40, above the target of one third.
    const double ratio = managerRate / plainRate;
    std::printf("device status pushes: %d devices, %zu records of %zu bytes (%.1f MiB), best of %d\n", kDevices,
                kRecords, kRecordBytes, static_cast<double>(bytes.size()) / (1 << 20), kRounds);
    std::printf("  plain hash map  %8.2f ms  %8.2f M records/s  (%zu taken)\n", plainBest * 1e3, plainRate / 1e6,
                plainTaken);
    std::printf("  device manager  %8.2f ms  %8.2f M records/s  (%zu taken)\n", managerBest * 1e3,
                managerRate / 1e6, managerTaken);
    std::printf("  ratio manager/plain: %.2f (target >= %.2f) %s\n", ratio, kTargetRatio,
                bench::Report("status pushes a second, device manager / plain hash map", ratio, "x", bench::AtLeast,
                              kTargetRatio));
    return plainTaken == kRecords && managerTaken == kRecords ? 0 : 1;
}
