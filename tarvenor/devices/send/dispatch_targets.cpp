/*
 * Turns a choice of vehicles into rows for the dispatch window. A kind and an id are resolved
 * through the vehicle manager or the tree index, and each vehicle found is appended unchecked if
 * its id is not yet listed and its capability property is not 0. The caller's rows are the only
 * state, so calls add up and overlapping choices leave one row per vehicle.
 */
#include "tarvenor/devices/send/dispatch_targets.h"

#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/tree/model_array.h"
#include "tarvenor/fleet/tree/tree_item_index.h"

namespace dispatch {

namespace {

// Online or offline vehicles of every device type that are not in arrears.
constexpr int kDispatchOnline = 17;
constexpr int kDispatchDevTypes = 4369;
constexpr int kDispatchFeeStates = 17;

bool AddModelVehicle(CDispatchRows& rows, long vehicle)
{
    if (!vehicle)
        return false;
    const int id = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    if (rows.Holds(id) || COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE3) == 0)
        return false;
    return rows.Add(id, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME), false);
}

// Walks the model's array in place, with room made for all of it at once.
void AddModelVehicles(CDispatchRows& rows, const devtree::ModelArray<long>& vehicles)
{
    rows.Reserve(static_cast<size_t>(vehicles.end() - vehicles.begin()));
    for (long vehicle : vehicles)
        AddModelVehicle(rows, vehicle);
}

} // namespace

bool AddVehicle(CDispatchRows& rows, int vehicleId)
{
    // Tested before the lookup to spare it for a listed vehicle; the 0 of a failed lookup is
    // turned down by AddModelVehicle.
    if (rows.Holds(vehicleId))
        return false;
    return AddModelVehicle(rows, COMMONMGRVEHI_FindDvsDeviceByID(vehicleId));
}

size_t AddTargets(CDispatchRows& rows, int kind, int id)
{
    // Counting by size leaves out the vehicles that were skipped: 5 rows before and 8 after give
    // 3, however many were walked.
    const size_t before = rows.Size();
    devtree::ModelArray<long> vehicles;
    switch (kind) {
    case 1:
        COMMONMGRVEHI_GetAllDevMap(&vehicles.data, vehicles.count, kDispatchOnline, kDispatchDevTypes,
                                   kDispatchFeeStates);
        AddModelVehicles(rows, vehicles);
        break;
    case 2:
        if (!COMMONMGRVEHI_CheckGroupID(id))
            break;
        COMMONMGRVEHI_GetGroupAllDev(id, &vehicles.data, vehicles.count, kDispatchOnline, kDispatchDevTypes,
                                     kDispatchFeeStates);
        AddModelVehicles(rows, vehicles);
        break;
    case 3: AddVehicle(rows, id); break;
    case 4:
        for (int vehicleId : CTreeItemIndex::GetInstance()->MemberIds(id))
            AddVehicle(rows, vehicleId);
        break;
    default: break;
    }
    return rows.Size() - before;
}

} // namespace dispatch
