// State index of vehicles and devices, and the icon and map indices built on it.
#include "libdeskbase/model/images/dev_img_mgr.h"

#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/texts/status_alarm.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <iterator>

namespace dev_img_rules {

// Set bits in either mask are enough for the I/O alarm state; the two words are tested separately
// because the ranges differ.
constexpr uint32_t kStatus1IoAlarms = 0x0FF00000u;  // bits 20-27
constexpr uint32_t kStatus3IoAlarms = 0x0FFF0000u;  // bits 16-27
constexpr uint32_t kStatus1Valid = 1u << 0;
constexpr uint32_t kStatus1AccOn = 1u << 1;
constexpr uint32_t kStatus1Parked = 1u << 13;
constexpr uint32_t kStatus2LastValid = 1u << 18;
constexpr int kParkedAccOnSeconds = 180;
constexpr int kEditionKeepStateWithoutFix = 18;

// Rules 2.1 to 2.5; the alarm test runs only when reached.
template <class AlarmTest>
int StateOfBlock(const _tagGPSVehicleGps& gps, AlarmTest&& alarm)
{
    // Tested before the position, so an input alarm shows even on a record without a fix. With the
    // setting at 0 these bits are ignored and the record falls through to the tests below.
    if (deskbase::ReadSetting(INI_ID_IONAME_ENABLE) != 0 &&
        ((gps.uiStatus1 & kStatus1IoAlarms) != 0 || (gps.uiStatus3 & kStatus3IoAlarms) != 0))
        return DEV_IMG_IO_ALARM;
    // One failing condition is enough: valid bit clear, either coordinate zero, or the last-valid
    // bit set. This comes before the alarm test, so an alarm on a record without a position gives
    // DEV_IMG_NO_POSITION.
    if ((gps.uiStatus1 & kStatus1Valid) == 0 || gps.nLongitude == 0 || gps.nLatitude == 0 ||
        (gps.uiStatus2 & kStatus2LastValid) != 0)
        return DEV_IMG_NO_POSITION;
    if (alarm())
        return DEV_IMG_ALARM;
    // The parked bit alone selects this branch; speed is not looked at here.
    if ((gps.uiStatus1 & kStatus1Parked) != 0) {
        if ((gps.uiStatus1 & kStatus1AccOn) == 0)
            return DEV_IMG_PARK_ACC_OFF;
        // The limit itself still counts as online: a duration of 180 gives DEV_IMG_ONLINE, 181
        // gives DEV_IMG_PARK_ACC_ON.
        return gps.nStateDuration > kParkedAccOnSeconds ? DEV_IMG_PARK_ACC_ON : DEV_IMG_ONLINE;
    }
    return DEV_IMG_ONLINE;
}

} // namespace dev_img_rules

int CDevImgMgr::StateOfRecord(const _tagGPSVehicleGps& gps, bool alarm)
{
    return dev_img_rules::StateOfBlock(gps, [alarm] { return alarm; });
}

// The vehicle's main device is used after the vehicle's list lock is let
// go; the vehicle manager's lock, held shared, keeps a reload from deleting
// it meanwhile.
int CDevImgMgr::GetDevCurState(CVehicleBase* vehicle)
{
    if (!vehicle)
        return 0;
    int state = DEV_IMG_OFFLINE;
    // An offline vehicle keeps DEV_IMG_OFFLINE and its record is not consulted, so old alarm bits
    // cannot show.
    if (vehicle->IsOnline()) {
        _GPSVehicleState rec{};
        vehicle->CopyVehiRunning(rec);
        deskbase::WithVehicleManagerShared([&] {
            state = dev_img_rules::StateOfBlock(rec.Gps, [&] {
                return deskbase::IsAlarmStatus(rec.Gps, vehicle->GetMainDevice()) || vehicle->GetIOStatusAlarm() != 0;
            });
        });
    }
    // Must run before the store below, because it reads the state left by the previous call. A
    // vehicle last stored as 2 that loses its fix computes 3 here and goes back to 2.
    if (state == DEV_IMG_NO_POSITION &&
        CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(dev_img_rules::kEditionKeepStateWithoutFix) &&
        deskbase::ReadSetting(INI_ID_NO_ALARM_NO_GPS) != 0)
        state = vehicle->GetVehiState();
    vehicle->SetVehiState(state);
    return state;
}

int CDevImgMgr::GetDevCurStateEx(CDevBase* device)
{
    // Unlike the vehicle form, this one asks neither the vehicle's I/O status alarm nor the
    // edition rule, so the two can differ for the same record.
    if (!device)
        return 0;
    if (!device->GetOnline())
        return DEV_IMG_OFFLINE;
    _GPSVehicleState rec{};
    device->CopyVehiRunning(rec);
    return dev_img_rules::StateOfBlock(rec.Gps, [&] { return deskbase::IsAlarmStatus(rec.Gps, device); });
}

int CDevImgMgr::GetDevIcon(CVehicleBase* vehicle)
{
    if (!vehicle)
        return 0;
    const int state = GetDevCurState(vehicle);
    // Same layout as GetDevIconEx, written differently: icon type 1 in state 2 gives 10 + 2 + 5 =
    // 17 here and 0 + 2 + 15 = 17 there.
    return vehicle->GetIconType() * kPicturesPerIconType + state + 5;
}

int CDevImgMgr::GetDevIconEx(CDevBase* device)
{
    if (!device)
        return 0;
    int icon = 0;
    deskbase::WithVehicleManagerShared([&] { // the vehicle found stays meanwhile
        CVehicleBase* vehicle = deskbase::LiveVehicle(COMMONMGRVEHI_FindVechicleFromDevID(device->GetDevID()));
        if (vehicle)
            icon = (vehicle->GetIconType() - 1) * kPicturesPerIconType + GetDevCurStateEx(device) + kFirstIconImage;
    });
    return icon;
}

int CDevImgMgr::MapImageOfState(int state)
{
    // Indexed by EDevImgState, so the order must follow the enum: state 2 gives picture 0, state 6
    // gives picture 11. A state added to the enum gives -1 until it has an entry here.
    static constexpr int kMapImages[] = {3, 1, 0, 2, 10, 9, 11};
    return state >= 0 && state < static_cast<int>(std::size(kMapImages)) ? kMapImages[state] : -1;
}

int CDevImgMgr::GetDevMapImg(CVehicleBase* vehicle)
{
    // Asking for the map picture also refreshes the vehicle's stored state, through
    // GetDevCurState.
    return vehicle ? MapImageOfState(GetDevCurState(vehicle)) : 0;
}

int CDevImgMgr::GetDevMapImgEx(CDevBase* device) { return device ? MapImageOfState(GetDevCurStateEx(device)) : 0; }

int CDevImgMgr::GetChnIcon(int recording, int recordingOk, int videoOpen)
{
    // Recording takes precedence over open video: a channel doing both gets 7 or 9, not 8.
    if (recording)
        return recordingOk ? 7 : 9;
    return videoOpen ? 8 : 5;
}

int CDevImgMgr::GetChuanUserImg(int online) { return online ? 3 : 2; }
