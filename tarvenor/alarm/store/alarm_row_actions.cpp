// What a click, a double click and the row menu of the alarm list do, and the
// dispatch to an alarm's position; windows are reached through the links.
#include "tarvenor/alarm/store/alarm_data_manager.h"

#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/alarm/store/alarm_model_reads.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <climits>
#include <cwchar>

namespace {

using namespace alarmreads;
constexpr int kPrivilegeLinkage = 661;
constexpr int kMapCommand = 0x2408;
constexpr int kMapSelectMarker = 8;
constexpr int kMapTypeFrom = 1;
constexpr int kMapTypeTo = 2;

// The vehicle of a record's device, through the device's id.
long VehicleOf(const _tagGPSVehicleAlarm& record)
{
    // The lookup goes from device number to device handle, then to the device's id, and from that
    // to the vehicle. An unknown device ends it with 0, which SelectAlarmVehicle takes as nothing
    // to select.
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(AlarmDeviceNumber(record).c_str());
    if (!device)
        return 0;
    const int deviceId = COMMONDEV_GetDevInt(device, kDeviceId);
    return COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
}

// wcstod reads the leading number and ignores what follows; text that starts with no number gives
// 0.
double Degrees(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

// Degrees to millionths of a degree, cut towards zero (and kept in the int range).
int Millionths(double degrees)
{
    // For example, 30.1234567 becomes 30123456.7 and is cut to 30123456, while -0.0000019 becomes
    // -1.
    const double value = degrees * 1000000.0;
    // Converting a double outside the int range is undefined behaviour, so such values give 0. The
    // test is written as a negation so that NaN, which fails every comparison, ends here too.
    if (!(value > INT_MIN && value < INT_MAX))
        return 0;
    return static_cast<int>(value);
}

} // namespace

// Facts that hold for the whole list are filled in first, then those of the row's alarm, which are
// read from one copy of its record.
AlarmMenuFacts CAlarmDataManager::GetAlarmMenuFacts(int row)
{
    AlarmMenuFacts facts;
    facts.generation7 = IsV7();
    facts.listEmpty = GetAlarmCount() == 0;
    // This says only that a row number was given. Row 5 in a list of 3 alarms sets rowUnderCursor
    // but leaves alarmExists false.
    facts.rowUnderCursor = row >= 0;
    facts.edition3 = CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(3) != 0;
    facts.removeAlarmSetting = Settings()->ReadIniInt(INI_ID_FUNCTION_REMOVE_ALARM) != 0;
    facts.eventMenuSetting = Settings()->ReadIniInt(INI_ID_EVENT_MENU) != 0;
    facts.chuanStandard = Settings()->ReadIniInt(INI_ID_CHUAN_STANDARD) != 0;
    facts.serverLevel = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().cServerLevel;
    _tagGPSVehicleAlarm record{};
    // Leaving here keeps the alarm's facts at their false defaults, so AlarmMenuEntries offers
    // none of the items that need an alarm.
    if (row < 0 || !CopyAlarm(row, record))
        return facts;
    facts.alarmExists = true;
    const int typeKey = AlarmTypeKey(record);
    facts.shieldPageAllowed = CStaticObject<CLayoutMgr>::GetInstance()->IsShowAlarmShield() != 0;
    facts.typeShielded = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->FindAlarmType(typeKey) != 0;
    facts.pluginNamesType = Plugins().FindAlarmShield(typeKey, nullptr) != 0;
    facts.linkagePrivilege = CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(kPrivilegeLinkage) != 0;
    // The plug-in is asked with the record's plain sAlarmType, not the typeKey used for the shield
    // checks. Only whether it returns nonzero is kept; the link is dropped with this call.
    _tagArmActionLink link{};
    link.nVehicleID = 0;
    link.nAlarmType = record.sAlarmType;
    facts.pluginHasAction = Plugins().GetDevAction(record, &link) != 0;
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(AlarmDeviceNumber(record).c_str());
    facts.deviceListens = COMMONDEV_GetDevInt(device, kDeviceCanListen) != 0;
    facts.deviceSnapshots = COMMONDEV_GetDevInt(device, kDeviceCanSnapshot) != 0;
    facts.deviceTexts = COMMONDEV_GetDevInt(device, kDeviceCanText) != 0;
    return facts;
}

void CAlarmDataManager::LocateAlarm(int row)
{
    _tagGPSVehicleAlarm record{};
    if (row < 0 || !CopyAlarm(row, record))
        return;
    const int type = record.sAlarmType;
    // Alarms of these types are located by their marker on the map and never select a vehicle, not
    // even when the marker or the map pane is missing.
    if (type == 35 || type == 36 || type == 38) {
        const int marker = Links().GetAlarmMarkerId(record);
        const wnd::TargetId map = Links().GetMapPaneTarget();
        if (marker != 0 && map != wnd::kNoTarget)
            wnd::Send(map, kMapCommand, kMapSelectMarker, static_cast<LPARAM>(marker));
        return;
    }
    SelectAlarmVehicle(record);
}

// A click and the row menu both come through here. When no vehicle is found for the device, the
// device pane is not called and its selection stays.
void CAlarmDataManager::SelectAlarmVehicle(const _tagGPSVehicleAlarm& record)
{
    if (const long vehicle = VehicleOf(record))
        Links().SelectVehicle(COMMONVEHICLE_GetDevInt(vehicle, kVehicleId));
}

void CAlarmDataManager::HandleAlarm(int row)
{
    // The windows opened below get this copy, so the row may move or leave the list meanwhile
    // without changing the record they were given.
    _tagGPSVehicleAlarm record{};
    if (row < 0 || !CopyAlarm(row, record))
        return;
    switch (record.sAlarmType) {
    case 38:
        // A picture already on the screen keeps its alarm.
        if (!Links().IsAlarmPictureShown())
            Links().ShowAlarmPicture(record);
        break;
    case kCustomAlarmType:
        // Sub-types 1 and 2 have a report page, and the sub-type itself tells the window which
        // one; other sub-types go to the dispatch.
        if (record.sSubType == 1 || record.sSubType == 2)
            Links().ShowReportPage(record, record.sSubType);
        else
            DispatchAlarm(record);
        break;
    case 130:
        Links().DownloadAndShowPicture(record);
        break;
    default:
        break;
    }
}

// The steps run in a fixed order: pick vehicles, give the dispatch window its alarm, work out the
// targets, then show the window.
void CAlarmDataManager::DispatchAlarm(const _tagGPSVehicleAlarm& record)
{
    std::vector<int> picked;
    // Cancelling the picker returns before the dispatch window has been touched.
    if (!Links().PickVehicles(picked))
        return;
    // If the window is visible already, the vehicles just picked are dropped and its targets are
    // not replaced.
    if (Links().SetDispatchAlarm(AlarmIdKey::Of(record)))
        return; // the window shows a dispatch already
    AlarmDispatchTargets targets;
    double longitude = 0, latitude = 0;
    // The position is read back as degrees from the texts of GetLang and GetLat and converted
    // between map types before scaling, since the targets hold map coordinates. Longitude comes
    // before latitude in both the input and the output.
    CStaticObject<CGpsConvert>::GetInstance()->Convert(kMapTypeFrom, Degrees(GetLang(record.Gps.nLongitude)),
                                                       Degrees(GetLat(record.Gps.nLatitude)), kMapTypeTo,
                                                       longitude, latitude);
    targets.longitude = Millionths(longitude);
    targets.latitude = Millionths(latitude);
    for (int vehicleId : picked) {
        // Despite the function's name, the result is used as a vehicle handle. A picked id that no
        // longer leads to a vehicle is skipped.
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        if (!vehicle)
            continue;
        // A vehicle is kept only if its main device passes this match.
        if (COMMONMGRDEV_IsMatchDev(COMMONVEHICLE_GetDevInfo(vehicle, kMainDevice), 1, 256, 17))
            targets.vehicles.push_back(
                AlarmDispatchTargets::Vehicle{vehicleId, COMMONVEHICLE_GetDevStr(vehicle, kVehicleName)});
    }
    // The window is shown even when no picked vehicle was kept; it then gets the position with an
    // empty vehicle list.
    Links().ShowDispatch(targets);
}
