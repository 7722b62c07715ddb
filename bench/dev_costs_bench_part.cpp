// The statistics half of the device administration benchmark: page 1
// (offline) of the device statistics window over all vehicles of the fleet,
// all offline, against the same model walk formatting the same texts into a
// vector. Prints both times and the ratio (target: at most 3).
#include "bench/dev_costs_bench_part.h"
#include "bench/bench_report.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_panel.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/devices/status/dev_costs_pages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace dev_costs_bench {

namespace {

using CostsClock = std::chrono::steady_clock;
// Each walk runs this many times and its fastest round counts.
constexpr int kCostsRounds = 5;
// The page may take up to this many times as long as the plain walk.
constexpr double kCostsTargetRatio = 3.0;

double CostsMs(CostsClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The baseline: every vehicle of the map, its running record's texts.
size_t FormatPlainRows(const std::map<std::string, long>& vehicles, std::vector<std::vector<std::wstring>>& rows)
{
    // The map's size is the most rows there can be, so the outer vector does not have to grow
    // during the timed walk.
    rows.reserve(vehicles.size());
    int number = 0;
    for (const auto& [idno, id] : vehicles) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(static_cast<int>(id));
        const _GPSVehicleState* running = vehicle ? COMMONVEHICLE_GetVehiRunning(vehicle) : nullptr;
        // Vehicles the model does not find, or that have no running record, give no row. The
        // number goes up only for rows that are written, so the first column has no gaps.
        if (!running)
            continue;
        const _tagGPSVehicleGps& gps = running->Gps;
        const long positioning = COMMONVEHICLE_GetDevInfo(vehicle, 6);
        const long company = COMMONMGRVEHI_FindCompanyGroupByID(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
        std::wstring position = COMMONDEV_GetDevStr(positioning, DEV_STR_POSITION);
        // A position text already stored on the device is preferred; the text is made from the GPS
        // record only when that one is empty.
        if (position.empty())
            position = FormatGPSToStr(gps);
        std::wstring status, alarm, extra;
        // One call fills all three texts; the extra one is then handed on to go with the status,
        // with a comma as separator, and has no column of its own.
        COMMON_FormatStatus2String(gps, positioning, status, alarm, extra, 1);
        COMMON_AddStringStatus(status, extra, L",");
        // One row of ten texts. A vehicle without a company shows "All", the same text that Run
        // gives the page as allVehicles, and a GPS time whose year is 0 leaves its column empty.
        rows.push_back({std::to_wstring(++number), COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME),
                        COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR),
                        company ? COMMONGROUP_GetGroupName(company) : std::wstring(L"All"),
                        gps.GpsTime.Year() != 0 ? FormatGpsTime(gps.GpsTime) : std::wstring(), position,
                        FormatGpsSpeedAndDirection(gps), alarm, status, COMMON_FormatDevOtherStatus(positioning, gps)});
    }
    return rows.size();
}

} // namespace

// Prepares the fleet once, then times the page and the plain walk in turn over the same map. It
// changes the model: the devices it sets offline stay offline afterwards.
int Run(int vehicleCount)
{
    long* handles = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetAllDevMap(&handles, count, 17, 4369, 17);
    // The handles are copied so that the library's array can be released at once; a negative count
    // is taken as an empty list.
    std::vector<long> all(handles, handles + std::max(count, 0));
    if (handles)
        LIBCOMMON_Release(handles);
    // Every vehicle offline: page 1 lists them all.
    for (long vehicle : all) {
        // Online is a state of the devices, not of the vehicle, so each device in the vehicle's
        // list is set. The list is released after use, like the one above.
        long* devices = nullptr;
        int deviceCount = 0;
        COMMONVEHICLE_GetDevList(vehicle, &devices, deviceCount);
        for (int d = 0; devices && d < deviceCount; ++d)
            COMMONDEV_SetOnline(devices[d], 0);
        if (devices)
            LIBCOMMON_Release(devices);
    }
    // Built outside the timed part and shared, so both walks see the same vehicles in the same
    // order and neither pays for the map.
    const std::map<std::string, long> vehicles = dev_costs::VehicleMapOf(all);
    dev_costs::PageContext context;
    context.allVehicles = L"All";
    context.day = L"days";

    // Larger than any real time, so the first round replaces it.
    double page = 1e300;
    double plain = 1e300;
    size_t pageRows = 0;
    size_t plainRows = 0;
    for (int round = 0; round < kCostsRounds; ++round) {
        auto t0 = CostsClock::now();
        pageRows = dev_costs::BuildPageRows(1, vehicles, context).size();
        page = std::min(page, CostsMs(CostsClock::now() - t0));

        // A new vector each round, so that every baseline walk starts from nothing and allocates
        // its rows again.
        std::vector<std::vector<std::wstring>> baseline;
        t0 = CostsClock::now();
        plainRows = FormatPlainRows(vehicles, baseline);
        plain = std::min(plain, CostsMs(CostsClock::now() - t0));
    }
    // Above 1 the page is slower: 12 ms against 5 ms gives 2.4, which meets the target of 3.
    const double ratio = plain > 0 ? page / plain : 0;
    std::printf("statistics page 1 of %d vehicles: %zu rows in %.2f ms; the plain model walk %zu rows in %.2f ms\n",
                vehicleCount, pageRows, page, plainRows, plain);
    std::printf("ratio %.2f (target at most %.1f): %s\n", ratio, kCostsTargetRatio,
                bench::Report("statistics page 1 / plain model walk", ratio, "x", bench::AtMost, kCostsTargetRatio));
    // The ratio means something only if both walks listed the same number of vehicles, and at
    // least one. That alone decides the exit code; a missed target shows only in the printed
    // verdict.
    return pageRows == plainRows && pageRows > 0 ? 0 : 1;
}

} // namespace dev_costs_bench
