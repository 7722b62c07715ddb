// All 20,000 vehicles of a fleet dropped on the dispatch window's rows (kind
// 1: the model's vehicles, each looked up, tested for a duplicate and
// appended), against the same rows filled from the same model walk without
// the duplicate test. Prints both times and the ratio (target: at most 1.5).
#include "bench/dev_costs_bench_part.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/devices/send/dispatch_targets.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/fleet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kVehicles = 20000;
constexpr int kRounds = 5;
constexpr double kTargetRatio = 1.5;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The baseline: the same walk and rows, appended without the duplicate test.
size_t FillWithoutDuplicateTest(std::vector<dispatch::Row>& rows)
{
    long* vehicles = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetAllDevMap(&vehicles, count, 17, 4369, 17);
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; vehicles && i < count; ++i) {
        const long vehicle = vehicles[i];
        if (COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE3) == 0)
            continue;
        rows.push_back(dispatch::Row{COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID),
                                     COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME), false, 0});
    }
    if (vehicles)
        LIBCOMMON_Release(vehicles);
    return rows.size();
}

} // namespace

int main()
{
    sim::Fleet fleet(kVehicles);
    if (!sim_model::Load(fleet)) {
        std::fprintf(stderr, "the fleet did not load\n");
        return 1;
    }
    double dropped = 1e300;
    double plain = 1e300;
    size_t droppedRows = 0;
    size_t plainRows = 0;
    for (int round = 0; round < kRounds; ++round) {
        dispatch::CDispatchRows rows;
        auto t0 = Clock::now();
        droppedRows = dispatch::AddTargets(rows, 1, 0);
        dropped = std::min(dropped, Ms(Clock::now() - t0));

        std::vector<dispatch::Row> baseline;
        t0 = Clock::now();
        plainRows = FillWithoutDuplicateTest(baseline);
        plain = std::min(plain, Ms(Clock::now() - t0));
    }
    const double ratio = plain > 0 ? dropped / plain : 0;
    std::printf("dispatch drop of %d vehicles: %zu rows in %.2f ms; without the duplicate test %zu rows in %.2f ms\n",
                kVehicles, droppedRows, dropped, plainRows, plain);
    std::printf("ratio %.2f (target at most %.1f): %s\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "MISSED");
    const int statistics = dev_costs_bench::Run(kVehicles);
    return droppedRows == plainRows && statistics == 0 ? 0 : 1;
}
