// The real-time in-area search of a 20,000-vehicle fleet (loaded into the
// model through its exports, every vehicle with a valid last position)
// against a 100-point polygon, through to its filled rows, against the same
// contains test over a plain vector of the same positions in the same run.
// Prints both times, the rows found and the ratio (target: at most 3).
// Exits 1 only when it cannot measure.
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_rules.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "bench/bench_timing.h"
#include "bench/bench_report.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kVehicles = 20000;
// The count has to be even: Star() alternates its radii by index parity, and with an odd count the
// last and first points would both get the long radius where the outline closes.
constexpr int kPolygonPoints = 100;
const int kRounds = bench::Rounds(5); // the best of each counts
constexpr double kTargetRatio = 3.0;
constexpr double kCentreLng = 113.95, kCentreLat = 22.55;
constexpr double kPi = 3.14159265358979323846;

// Zeroes the whole field before copying, so a shorter text ends in zeros. A text of N bytes or
// more is cut at N and leaves no terminator, so callers keep their texts shorter than the field.
template <size_t N>
void Put(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// Adding to 1000000000 keeps every number 12 characters long: v = 7 gives "701000000007". The
// relation record and the later position report both build the number here, which is how a report
// finds its vehicle.
std::string DeviceNumber(int v) { return "70" + std::to_string(1000000000 + v); }

// Vehicles on a grid around the centre, 0.2 degrees across.
void PositionOf(int v, int32_t& lng, int32_t& lat)
{
    // 200 columns 0.001 degrees apart and, for 20,000 vehicles, 100 rows 0.002 degrees apart, in
    // millionths of a degree. Vehicle 4321 is in column 121 and row 21, so it lies 121000 east and
    // 42000 north of the south-west corner.
    lng = static_cast<int32_t>((kCentreLng - 0.1) * 1e6) + (v % 200) * 1000;
    lat = static_cast<int32_t>((kCentreLat - 0.1) * 1e6) + (v / 200) * 2000;
}

// Builds one group and a vehicle with one device per index, hands them to the managers, and only
// then files positions, since those are looked up by device number. False when an object cannot be
// created or a position is not accepted.
bool LoadFleet()
{
    long group = COMMONFACTORYGROUP_CreateObject();
    _tagGPSDEVGroup groupRecord{};
    groupRecord.nID = 1;
    groupRecord.cKind = 1;
    Put(groupRecord.szName, "Depot");
    COMMONGROUP_SetGroupInfo(group, &groupRecord);
    std::vector<long> vehicles, devices;
    for (int v = 0; v < kVehicles; ++v) {
        const long vehicle = COMMONFACTORYVEHI_CreateObject(1);
        const long dev = COMMONFACTORYDEV_CreateObject(1);
        if (!vehicle || !dev)
            return false;
        _tagGPSDevInfo rec{};
        rec.nID = v + 1;
        rec.nDevType = 1;
        rec.nGroup = 1;
        Put(rec.szIDNO, "V" + std::to_string(100000 + v));
        Put(rec.szName, "Truck " + std::to_string(v));
        COMMONVEHICLE_SetDevInfo(vehicle, &rec);
        COMMONVEHICLE_SetVehiIDNO(vehicle, ("V" + std::to_string(100000 + v)).c_str());
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = v + 1;
        rel.nDevType = 1;
        rel.ucMainDev = 1;
        // Must be the same text as the vehicle's own number set above, as it names the vehicle
        // this device belongs to.
        Put(rel.szVehiIDNO, "V" + std::to_string(100000 + v));
        Put(rel.szDevIDNO, DeviceNumber(v));
        COMMONDEV_SetDevRelationInfo(dev, &rel);
        // Every third vehicle, starting with 0, is offline. The baseline counts positions without
        // regard to this, so the search has to return offline vehicles too for the counts to
        // agree.
        COMMONDEV_SetOnline(dev, v % 3 != 0);
        COMMONVEHICLE_AddDevice(vehicle, dev);
        vehicles.push_back(vehicle);
        devices.push_back(dev);
    }
    COMMONMGRVEHI_UpdateVehiInfo(vehicles.data(), kVehicles, &group, 1);
    COMMONMGRDEV_UpdateDevInfo(devices.data(), kVehicles);
    // The handles are released only after both update calls have read them.
    for (long h : devices)
        COMMONFACTORYDEV_DeleteObject(h);
    for (long h : vehicles)
        COMMONFACTORYVEHI_DeleteObject(h);
    COMMONFACTORYGROUP_DeleteObject(group);
    int placed = 0;
    for (int v = 0; v < kVehicles; ++v) {
        _GPSVehicleState st{};
        Put(st.szDevIDNO, DeviceNumber(v));
        st.Gps.GpsTime = GpsTimePack(2024, 5, 5, 8, 0, v % 60);
        st.Gps.uiStatus1 = kGpsStatus1Valid;
        PositionOf(v, st.Gps.nLongitude, st.Gps.nLatitude);
        // The sum reaches kVehicles only if each call returns 1, so one refused position makes the
        // load fail.
        placed += COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&st, &st.Gps);
    }
    return placed == kVehicles;
}

// A 100-point star around the centre: radii alternate 0.06 and 0.09 degrees.
SearchAreaShape Star()
{
    std::string lngs, lats;
    for (int i = 0; i < kPolygonPoints; ++i) {
        const double angle = 2 * kPi * i / kPolygonPoints;
        // Even points lie at 0.09 and odd ones at 0.06, so point 0 is at 114.040000, 22.550000.
        // Both radii stay within the grid's half width of about 0.1, which leaves vehicles inside
        // and outside the star.
        const double r = i % 2 ? 0.06 : 0.09;
        char lng[32], lat[32];
        std::snprintf(lng, sizeof lng, "%.6f", kCentreLng + r * std::cos(angle));
        std::snprintf(lat, sizeof lat, "%.6f", kCentreLat + r * std::sin(angle));
        lngs += (i ? "," : "") + std::string(lng);
        lats += (i ? "," : "") + std::string(lat);
    }
    return ShapeFromLists(lngs, lats);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

} // namespace

int main()
{
    if (!LoadFleet()) {
        std::fprintf(stderr, "area_search_bench: the fleet did not load\n");
        return 1;
    }
    const SearchAreaShape shape = Star();
    // Filled before any clock starts, so the baseline's time excludes working out the positions.
    std::vector<std::pair<int32_t, int32_t>> positions(kVehicles);
    for (int v = 0; v < kVehicles; ++v)
        PositionOf(v, positions[v].first, positions[v].second);

    double bestSearch = 1e9, bestBaseline = 1e9;
    size_t rows = 0, baselineInside = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        // The temporary result is destroyed at the end of this statement, so the time covers
        // building the rows and freeing them.
        rows = SearchVehiclesInArea(shape).size();
        bestSearch = std::min(bestSearch, Ms(Clock::now() - t0));

        t0 = Clock::now();
        // Built inside the timed part, so the baseline also pays for preparing the polygon in each
        // round.
        const CSearchAreaFence fence(shape);
        size_t inside = 0;
        for (const auto& [lng, lat] : positions)
            inside += fence.Contains(static_cast<float>(lng) / 1000000.0f, static_cast<float>(lat) / 1000000.0f);
        bestBaseline = std::min(bestBaseline, Ms(Clock::now() - t0));
        baselineInside = inside;
    }
    // A ratio means something only if both sides found the same vehicles. Zero rows is refused as
    // well, because two empty results would otherwise pass as equal.
    if (rows == 0 || rows != baselineInside) {
        std::fprintf(stderr, "area_search_bench: %zu rows against %zu inside\n", rows, baselineInside);
        return 1;
    }
    // Above 1 means the search is slower: 6 ms against 2.4 ms gives 2.50, within the target of 3.
    const double ratio = bestSearch / bestBaseline;
    std::printf("area search: %d vehicles, %d-point polygon, %zu rows filled\n", kVehicles, kPolygonPoints, rows);
    std::printf("  search to rows %.2f ms, contains over a vector %.2f ms\n", bestSearch, bestBaseline);
    std::printf("  ratio %.2f (target at most %.1f) %s\n", ratio, kTargetRatio,
                bench::Report("search to rows / contains over a vector", ratio, "x", bench::AtMost, kTargetRatio));
    return 0;
}
