// The main window opens the device settings windows the device pane asks
// for: rename, data-flow settings, minutes as port data and service state.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/devices/settings/dlg_dev_3g_config.h"
#include "tarvenor/devices/settings/dlg_dev_3g_flow_statistic.h"
#include "tarvenor/devices/settings/dlg_dev_rename.h"
#include "tarvenor/devices/settings/dlg_devia_time_setup.h"
#include "tarvenor/devices/settings/dlg_do_dev_status.h"
#include "tarvenor/devices/settings/motion_config_opener.h"
#include "tarvenor/devices/settings/user_transparent_holder.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_commands.h"
#include "tarvenor/fleet/device_pane/snapshot_temp_file.h"
#include "tarvenor/fleet/tree/tree_item_index.h"

#include <vector>

namespace {

// The device handle of a device id, or 0.
long SettingsDeviceOf(int deviceId)
{
    // Goes from the device id to its vehicle and then to that vehicle's device with the same id;
    // an id without a vehicle ends here with 0.
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    return vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ID, deviceId) : 0;
}

// The vehicle ids of a target (1 all vehicles, 2 a group, 3 a vehicle, 4 a
// custom list of the tree).
std::vector<int> SettingsTargetVehicles(int kind, int value)
{
    // Stays empty for a kind outside 1 to 4.
    std::vector<int> ids;
    if (kind == 3) {
        // The value already is the vehicle id and is passed on without a lookup.
        ids.push_back(value);
    } else if (kind == 4) {
        ids = CStaticObject<CTreeItemIndex>::GetInstance()->MemberIds(value);
    } else if (kind == 1 || kind == 2) {
        // Starts as null so that the loop below can tell when the call delivered no array.
        long* vehicles = nullptr;
        int count = 0;
        if (kind == 1)
            COMMONMGRVEHI_GetAllDevMap(&vehicles, count, -1, -1, -1);
        else
            COMMONMGRVEHI_GetGroupAllDev(value, &vehicles, count, -1, -1, -1);
        // The array holds vehicle handles, so each one is turned into its id.
        for (int i = 0; vehicles && i < count; ++i)
            ids.push_back(COMMONVEHICLE_GetDevInt(vehicles[i], VEHI_INT_ID));
        // The ids have been copied out by now, so the array can be given back to the library.
        LIBCOMMON_Release(vehicles);
    }
    return ids;
}

} // namespace

// Picks the window by its name and the exact number of values. True means the request was taken,
// even if the device was not found and nothing opened. A known name with the wrong number of
// values, such as CDlgDev3gConfig with two, matches no branch and returns false.
bool CMelbrantDlg::RequestDeviceSettings(const std::string& window, const std::vector<long>& values)
{
    if (window == "CDlgDevReName" && values.size() == 1) {
        CDlgDevReName dialog(this);
        dialog.SetVehicleId(static_cast<int>(values[0]));
        RunModal(dialog);
        return true;
    }
    if (window == "CDlgDev3gConfig" && values.size() == 1) {
        if (const long device = SettingsDeviceOf(static_cast<int>(values[0]))) {
            CDlgDev3gConfig dialog(this);
            dialog.SetDevice(device);
            RunModal(dialog);
        }
        return true;
    }
    if (window == "CDlgDeviaTimeSetup" && values.size() == 1) {
        const long device = SettingsDeviceOf(static_cast<int>(values[0]));
        // The dialog works with the device's IDNO text, so it opens only if the device was found
        // and has one.
        const char* idno = device ? COMMONDEV_GetIDNOForChar(device) : nullptr;
        if (idno != nullptr) {
            CDlgDeviaTimeSetup dialog(this);
            dialog.SetDeviceIdno(idno);
            RunModal(dialog);
        }
        return true;
    }
    if (window == "CDlgDev3gFlowStatistic" && values.size() == 2) {
        CDlgDev3gFlowStatistic dialog(this);
        // The pair is kind and value: {2, 15} collects the vehicles of group 15, {3, 15} only
        // vehicle 15.
        dialog.SetVehicles(SettingsTargetVehicles(static_cast<int>(values[0]), static_cast<int>(values[1])));
        RunModal(dialog);
        return true;
    }
    // The device pane made the snapshot's file for this vehicle and channel.
    if (window == "CDlgDevChnMotionDetectConfig" && values.size() == 2) {
        CDlgPaneDev* pane = GetPaneDev();
        const devcmd::CSnapshotTempFile* file = pane ? pane->Commands().GetSnapshotFile() : nullptr;
        // Both numbers must match, since the pane's file may belong to another request: one made
        // for vehicle 12, channel 0 does not serve vehicle 12, channel 1.
        if (file && file->GetVehicleId() == values[0] && file->GetChannel() == values[1])
            OpenMotionDetectConfig(this, file->GetVehicleId(), file->GetChannel(), file->GetPath());
        return true;
    }
    if (window == "ShowDoDevStatusModal" && values.size() == 2) {
        // The device id comes first and the state second; SetRequest further down takes them the
        // other way round.
        ShowDoDevStatusModal(static_cast<int>(values[0]), static_cast<int>(values[1]));
        return true;
    }
    return false;
}

void CMelbrantDlg::ShowDoDevStatusModal(int deviceId, int state)
{
    // One at a time: a second request while the window is open is ignored.
    if (m_devStatusOpen)
        return;
    // Set before the modal loop starts, because further requests can arrive while that loop runs.
    m_devStatusOpen = true;
    {
        // Declared before the dialog and so destroyed after it, because the dialog keeps working
        // with a pointer to this holder.
        CUserTransparentHolder holder;
        holder.Init();
        CDlgDoDevStatus dialog(this);
        dialog.SetHolder(&holder);
        dialog.SetRequest(state, deviceId);
        RunModal(dialog);
        // Closed once the modal loop has ended, while the dialog object still exists.
        holder.Close();
    }
    // Reset after the inner scope, so a new request is accepted only when the dialog and its
    // holder are gone.
    m_devStatusOpen = false;
}
