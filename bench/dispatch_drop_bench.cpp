// All 20,000 vehicles of a fleet dropped on the dispatch window's rows (kind
// 1: the model's vehicles, each looked up, tested for a duplicate and
// appended), against the same rows filled from the same model walk without
// the duplicate test. Then the same vehicles added one by one to the SMS
// sending window (CDlgSendSMS::AddRow: looked up, tested for a duplicate,
// appended, and the list told once when the loop is done), against the same lookups appended to a
// plain vector and the list told once. Prints the times and both ratios
// (target: at most 1.5). The SMS half needs a display (run under
// cmake/test-env.sh --display); without one it says so. Last, the device
// statistics' first page with every vehicle offline (dev_costs_bench_part).
#include "bench/dev_costs_bench_part.h"
#include "bench/bench_report.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/devices/send/dispatch_targets.h"
#include "tarvenor/devices/send/dlg_send_sms.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/fleet.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kVehicles = 20000;
constexpr int kRounds = 5;
constexpr double kTargetRatio = 1.5;
constexpr const char* kSmsFigure = "SMS window AddRow / without the duplicate test";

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

std::vector<int> AllVehicleIds()
{
    std::vector<int> ids;
    long* vehicles = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetAllDevMap(&vehicles, count, 17, 4369, 17);
    for (int i = 0; vehicles && i < count; ++i)
        ids.push_back(COMMONVEHICLE_GetDevInt(vehicles[i], VEHI_INT_ID));
    if (vehicles)
        LIBCOMMON_Release(vehicles);
    return ids;
}

class SmsBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The SMS window's half; false when its rows differ.
bool SmsHalf(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::printf("SMS window AddRow: %s (needs a display)\n",
                    bench::Report(kSmsFigure, std::nan(""), "x", bench::AtMost, kTargetRatio));
        return true;
    }
    const std::vector<int> ids = AllVehicleIds();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "sms bench");
    double added = 1e300;
    double plain = 1e300;
    size_t addedRows = 0;
    size_t plainRows = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto* dlg = new CDlgSendSMS(frame);
        auto t0 = Clock::now();
        for (int id : ids)
            dlg->AddRow(id);
        wxTheApp->ProcessPendingEvents(); // the list told once
        added = std::min(added, Ms(Clock::now() - t0));
        addedRows = dlg->Rows().size();

        std::vector<int32_t> rows;
        t0 = Clock::now();
        for (int id : ids)
            if (COMMONMGRVEHI_FindDvsDeviceByID(id))
                rows.push_back(id);
        dlg->List()->SetItemCount(static_cast<int>(rows.size()));
        dlg->List()->InvalidateList();
        plain = std::min(plain, Ms(Clock::now() - t0));
        plainRows = rows.size();
        dlg->Destroy();
        wxTheApp->ProcessIdle();
    }
    frame->Destroy();
    wxEntryCleanup();
    const double ratio = plain > 0 ? added / plain : 0;
    std::printf("SMS window AddRow of %zu vehicles: %zu rows in %.2f ms; without the duplicate test %zu rows in "
                "%.2f ms\n",
                ids.size(), addedRows, added, plainRows, plain);
    std::printf("SMS ratio %.2f (target at most %.1f): %s\n", ratio, kTargetRatio,
                bench::Report(kSmsFigure, ratio, "x", bench::AtMost, kTargetRatio));
    return addedRows == plainRows;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(SmsBenchApp);

int main(int argc, char** argv)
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
        std::vector<dispatch::Row> baseline;
        const auto drop = [&] {
            const auto t0 = Clock::now();
            droppedRows = dispatch::AddTargets(rows, 1, 0);
            dropped = std::min(dropped, Ms(Clock::now() - t0));
        };
        const auto fill = [&] {
            const auto t0 = Clock::now();
            plainRows = FillWithoutDuplicateTest(baseline);
            plain = std::min(plain, Ms(Clock::now() - t0));
        };
        // The walk that follows the last round's frees pays for them: the two
        // take turns at going first.
        if (round % 2 == 0) {
            drop();
            fill();
        } else {
            fill();
            drop();
        }
    }
    const double ratio = plain > 0 ? dropped / plain : 0;
    std::printf("dispatch drop of %d vehicles: %zu rows in %.2f ms; without the duplicate test %zu rows in %.2f ms\n",
                kVehicles, droppedRows, dropped, plainRows, plain);
    std::printf("ratio %.2f (target at most %.1f): %s\n", ratio, kTargetRatio,
                bench::Report("dispatch drop / without the duplicate test", ratio, "x", bench::AtMost, kTargetRatio));
    const bool smsRows = SmsHalf(argc, argv);
    const int statistics = dev_costs_bench::Run(kVehicles);
    return droppedRows == plainRows && smsRows && statistics == 0 ? 0 : 1;
}
