// The map pane's openings of the dispatch window.
#include "tarvenor/devices/send/dispatch_openers.h"

#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/devices/send/dlg_send_cmd.h"

#include <wx/textctrl.h>

#include <climits>
#include <cwchar>

namespace dispatch_open {

namespace {

constexpr int kDispatchMapFrom = 1;
constexpr int kDispatchMapTo = 2;
constexpr int kDispatchMainDevice = 1;

// Text that does not start with a number gives 0.
double DispatchDegrees(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

// Scales degrees to whole millionths, cutting toward zero: 12.3456789 becomes 12345678.
int32_t DispatchMillionths(double degrees)
{
    const double value = degrees * 1000000.0;
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0.
    // Converting NaN or an out-of-range value to an integer would be undefined.
    if (!(value > INT_MIN && value < INT_MAX))
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

// An unknown vehicle gives nothing, but a known one always gives a result: without a running state
// the position stays 0, 0, and without a matching main device the target list stays empty.
std::optional<VehicleDispatch> VehicleDispatchOf(int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle)
        return std::nullopt;
    VehicleDispatch dispatch;
    if (const _GPSVehicleState* running = COMMONVEHICLE_GetVehiRunning(vehicle)) {
        double longitude = 0, latitude = 0;
        // GetLang and GetLat return the coordinates as text, so they are parsed back to degrees
        // before the conversion, and only the converted values are scaled to millionths.
        CStaticObject<CGpsConvert>::GetInstance()->Convert(
            kDispatchMapFrom, DispatchDegrees(GetLang(running->Gps.nLongitude)),
            DispatchDegrees(GetLat(running->Gps.nLatitude)), kDispatchMapTo, longitude, latitude);
        dispatch.longitude = DispatchMillionths(longitude);
        dispatch.latitude = DispatchMillionths(latitude);
    }
    if (COMMONMGRDEV_IsMatchDev(COMMONVEHICLE_GetDevInfo(vehicle, kDispatchMainDevice), 1, 256, 17)) {
        mapcontainer::SendCmdTarget target;
        target.vehicleId = vehicleId;
        mapcontainer::PutTargetName(target, platform::WideToUtf16(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)));
        dispatch.targets.push_back(target);
    }
    return dispatch;
}

// A window already on screen is left alone, so the text and targets the user is working on are not
// replaced. The vehicle is resolved before the first change to the dialog, so an unknown id leaves
// it untouched.
void OpenForVehicle(CDlgSendCMD* dialog, int vehicleId)
{
    if (!dialog || dialog->IsVisible())
        return;
    const std::optional<VehicleDispatch> dispatch = VehicleDispatchOf(vehicleId);
    if (!dispatch)
        return;
    // Mode, position and targets are set before the window is shown, so it does not appear with
    // those of an earlier opening.
    dialog->SetMode(0);
    dialog->SetTargetPosition(dispatch->longitude, dispatch->latitude);
    dialog->FillDeviceList(dispatch->targets);
    dialog->CentreAndShow();
    // Focus is set last, after the window is shown, and only when the input control exists.
    if (wxTextCtrl* input = dialog->InputCtrl())
        input->SetFocus();
}

void DispatchNewestAlarm()
{
    // A copy: the picker runs modally while alarms keep arriving.
    _tagGPSVehicleAlarm record{};
    CAlarmDataManager* store = CAlarmDataManager::GetInstance();
    // Index 0 is the newest alarm. When the copy fails, as with an empty store, no dispatch
    // starts.
    if (store->CopyAlarm(0, record))
        store->DispatchAlarm(record);
}

} // namespace dispatch_open
