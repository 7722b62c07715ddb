// The periodic status refresh over the running subscription's devices.
#include "tarvenor/fleet/push_data/status_refresh_pass.h"

#include "base/tick.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"

namespace fleet {

namespace {

// The vehicle of a device with its running-updated mark, the mark cleared;
// 0 when there is none or nothing was pushed for it since the last look.
int TakeUpdatedVehicle(int deviceId)
{
    int vehicleId = 0;
    WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
        if (vehicle == 0 || COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_STATUS_UPDATED) == 0)
            return;
        COMMONVEHICLE_SetUpdateVehiRunning(vehicle, 0);
        vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    });
    return vehicleId;
}

} // namespace

StatusPassResult CStatusRefreshPass::Run(CRealVehiData& list, const std::map<int, int>& devices, int budgetMs,
                                         const std::function<bool(int vehicleId)>& treeIconStale)
{
    StatusPassResult result;
    for (const auto& [deviceId, value] : devices)
        result.deviceIds.insert(deviceId);
    if (m_resume >= devices.size())
        m_resume = 0;
    const uint32_t start = platform::GetTickCount();
    auto at = devices.begin();
    std::advance(at, static_cast<std::ptrdiff_t>(m_resume));
    size_t index = m_resume;
    // A slice takes at least one device, so that the walk always advances.
    for (bool first = true; at != devices.end(); ++at, ++index, first = false) {
        if (!first && IsTimeElapsed(start, static_cast<uint32_t>(budgetMs)))
            break;
        const int vehicleId = TakeUpdatedVehicle(at->first);
        if (vehicleId == 0)
            continue;
        _tagVehiInfo before;
        bool mapImageChanged = false;
        if (list.FindRow(vehicleId, &before)) {
            list.RefreshRow(vehicleId);
            ++result.refreshed;
            _tagVehiInfo after;
            mapImageChanged = list.FindRow(vehicleId, &after) && after.nImageClass != before.nImageClass;
            result.rowsChanged = result.rowsChanged || mapImageChanged;
        }
        // A row's image can have caught up with a state its tree item never
        // showed (the row was made or refreshed meanwhile): the tree is asked too.
        if (mapImageChanged || (treeIconStale && treeIconStale(vehicleId)))
            result.iconVehicles.insert(vehicleId);
    }
    m_resume = at == devices.end() ? 0 : index;
    return result;
}

} // namespace fleet
