// Target devices from the model.
#include "tarvenor/devices/send/cmd_send_targets.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/tree/tree_item_index.h"

#include <algorithm>
#include <vector>

namespace cmd_send {

namespace {

// Online vehicles of every device type whose fee state is paid or expiring.
constexpr int kTargetOnline = 1;
constexpr int kTargetDevTypes = 0x1111;
constexpr int kTargetFeeStates = 0x11;

// Takes a model array and releases it.
std::vector<long> TakeTargetArray(long* items, int count)
{
    // The items are copied out before the array is released, so a caller's loop holds no model
    // memory. A null array gives an empty list, and a negative count is taken as 0.
    std::vector<long> out;
    if (items) {
        out.assign(items, items + std::max(count, 0));
        LIBCOMMON_Release(items);
    }
    return out;
}

// Adds the qualifying devices of one vehicle, with the tree check on. A vehicle of 0 is accepted
// and adds nothing, so callers can pass the result of a lookup straight in. The online test comes
// before the device list is fetched, so an offline vehicle costs no array.
void AddVehicleDevices(CTargetSet& targets, int mode, long vehicle, const TreeCheck& treeChecked)
{
    if (!vehicle || !COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE))
        return;
    long* devices = nullptr;
    int count = 0;
    COMMONVEHICLE_GetDevList(vehicle, &devices, count);
    for (long device : TakeTargetArray(devices, count))
        AddTargetDevice(targets, mode, COMMONDEV_GetDevInt(device, DEV_INT_ID), true, treeChecked);
}

} // namespace

// Membership is tested first, so a device that is already a target skips the model lookups. The
// remaining conditions run from the vehicle down to the device, and nothing changes in the set
// until all of them hold.
bool AddTargetDevice(CTargetSet& targets, int mode, int deviceId, bool treeCheck, const TreeCheck& treeChecked)
{
    if (targets.Contains(deviceId))
        return false;
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    if (!vehicle)
        return false;
    // Text mode asks for the capability twice, of the vehicle here and of the device itself below,
    // because one vehicle can carry several devices. Other modes skip both tests.
    const bool text = mode == kModeText;
    if (text && !COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE3))
        return false;
    const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ID, deviceId);
    if (!device || !COMMONDEV_GetDevInt(device, DEV_INT_ONLINE))
        return false;
    if (text && !COMMONDEV_GetDevInt(device, DEV_INT_MOUDLE3))
        return false;
    // When the tree check is asked for but no function was given, the device is refused rather
    // than let through.
    if (treeCheck && !(treeChecked && treeChecked(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID))))
        return false;
    return targets.Add(deviceId);
}

// Adds to whatever the set already holds: nothing is cleared here, and a device reached by two
// choices stays a single target.
void AddTargetsOf(CTargetSet& targets, int mode, int kind, int value, const TreeCheck& treeChecked)
{
    long* vehicles = nullptr;
    int count = 0;
    switch (kind) {
    case 1:
        COMMONMGRVEHI_GetAllDevMap(&vehicles, count, kTargetOnline, kTargetDevTypes, kTargetFeeStates);
        for (long vehicle : TakeTargetArray(vehicles, count))
            AddVehicleDevices(targets, mode, vehicle, treeChecked);
        break;
    case 2:
        // The group is checked before its vehicles are requested, so an id the model does not
        // accept leaves the set unchanged.
        if (!COMMONMGRVEHI_CheckGroupID(value))
            break;
        COMMONMGRVEHI_GetGroupAllDev(value, &vehicles, count, kTargetOnline, kTargetDevTypes, kTargetFeeStates);
        for (long vehicle : TakeTargetArray(vehicles, count))
            AddVehicleDevices(targets, mode, vehicle, treeChecked);
        break;
    // A device chosen by itself need not have its vehicle checked in the tree, but it must still
    // be online and, in text mode, capable.
    case 3: AddTargetDevice(targets, mode, value, false, treeChecked); break;
    case 4:
        // The index gives vehicle ids, not handles, so each is looked up here. An id whose lookup
        // gives 0 is skipped in AddVehicleDevices.
        for (int vehicleId : CTreeItemIndex::GetInstance()->MemberIds(value))
            AddVehicleDevices(targets, mode, COMMONMGRVEHI_FindDvsDeviceByID(vehicleId), treeChecked);
        break;
    default: break;
    }
}

} // namespace cmd_send
