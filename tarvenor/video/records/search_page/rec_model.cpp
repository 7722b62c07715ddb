/*
 * Reads the device and vehicle model through its handles and returns plain values that the record
 * search page can keep. A lookup by id, IDNO or name gives a handle, 0 when nothing is found, and
 * properties are then read from it by number. Device also finds the vehicle holding the device and
 * fills it through the same helper as Vehicle, so both give the same view. Callers test the known
 * flag first, because a failed lookup returns a view of defaults.
 */
#include "tarvenor/video/records/search_page/rec_model.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "controls/base/language.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"

#include <algorithm>

namespace rec_model {

namespace {

// Vehicle and device property indices the record pages read.
constexpr int kVehiId = 1;
constexpr int kVehiChannelCount = 2;
constexpr int kVehiIoCount = 7;
constexpr int kVehiProtocol = 15;
constexpr int kVehiAllChannelsText = 23;
constexpr int kVehiProtocol6Group = 32;
constexpr int kVehiHasType1 = 52;
constexpr int kVehiHasType3 = 53;
// Numbers repeat because each getter has its own numbering: 1 is the id for
// COMMONVEHICLE_GetDevInt, the name for COMMONVEHICLE_GetDevStr and the main device for
// COMMONVEHICLE_GetDevInfo.
constexpr int kVehiStrName = 1;
constexpr int kVehiStrChannelName = 3;
constexpr int kVehiStrInputName = 6;
constexpr int kVehiMainDevice = 1;
constexpr int kVehiRecorderDevice = 9; // the local recorder's device (the last positioning module)
constexpr int kDevChannelCount = 2;
constexpr int kDevIdno = 2;
constexpr int kDevNameMask = 27;
constexpr int kDevChannelMask = 35;
constexpr int kDevSmoothPlay = 36;
constexpr int kDevProperty43 = 43;
constexpr int kDevProtocol6 = 53;

// A handle of 0 gives the default view with known false, and no property is read.
VehicleView FromHandle(long vehicle)
{
    VehicleView out;
    if (!vehicle)
        return out;
    out.known = true;
    out.id = COMMONVEHICLE_GetDevInt(vehicle, kVehiId);
    out.name = COMMONVEHICLE_GetDevStr(vehicle, kVehiStrName);
    // Without a main device the IDNO stays empty while the vehicle still counts as known; the
    // recorder's device below is treated alike.
    if (const long device = COMMONVEHICLE_GetDevInfo(vehicle, kVehiMainDevice))
        out.mainIdno = COMMONDEV_GetDevStr(device, kDevIdno);
    if (const long device = COMMONVEHICLE_GetDevInfo(vehicle, kVehiRecorderDevice))
        out.recorderIdno = COMMONDEV_GetDevStr(device, kDevIdno);
    out.channelCount = COMMONVEHICLE_GetDevInt(vehicle, kVehiChannelCount);
    // At most 64 names are read but channelCount keeps the full number, so a count of 70 comes
    // with 64 names. Index channelNames by its own size.
    for (int c = 0; c < out.channelCount && c < 64; ++c)
        out.channelNames.push_back(COMMONVEHICLE_GetDevStr(vehicle, kVehiStrChannelName, c));
    const int protocol = COMMONVEHICLE_GetDevInt(vehicle, kVehiProtocol);
    // Property 32 matters only under protocol 6 and is not read for other protocols.
    out.cutNameAtSemicolon = protocol == 6 && COMMONVEHICLE_GetDevInt(vehicle, kVehiProtocol6Group) == 0;
    out.allChannelsText = COMMONVEHICLE_GetDevInt(vehicle, kVehiAllChannelsText) != 0;
    out.alarm.known = true;
    out.alarm.mainProtocol = protocol;
    out.alarm.hasDeviceType1 = COMMONVEHICLE_GetDevInt(vehicle, kVehiHasType1) != 0;
    out.alarm.hasDeviceType3 = COMMONVEHICLE_GetDevInt(vehicle, kVehiHasType3) != 0;
    // Input names have the same limit of 64 as channel names.
    const int inputs = COMMONVEHICLE_GetDevInt(vehicle, kVehiIoCount);
    for (int i = 0; i < inputs && i < 64; ++i)
        out.alarm.inputNames.push_back(COMMONVEHICLE_GetDevStr(vehicle, kVehiStrInputName, i));
    return out;
}

} // namespace

VehicleView Vehicle(int vehicleId) { return FromHandle(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId)); }

DeviceView Device(const char* idno)
{
    DeviceView out;
    // A null or empty IDNO is never looked up and counts as an unknown device.
    const long device = idno && *idno ? COMMONMGRDEV_FindDvsDeviceByIDNO(idno) : 0;
    if (!device)
        return out;
    out.known = true;
    out.protocol6 = COMMONDEV_GetDevInt(device, kDevProtocol6) != 0;
    out.property43 = COMMONDEV_GetDevInt(device, kDevProperty43) != 0;
    out.smoothPlay = COMMONDEV_GetDevInt(device, kDevSmoothPlay) != 0;
    out.channels.deviceKnown = true;
    out.channels.nameMask = COMMONDEV_GetDevInt(device, kDevNameMask) != 0;
    out.channels.channelMask = COMMONDEV_GetDevInt(device, kDevChannelMask) != 0;
    // This one comes from the program's settings, not from the device, so it does not depend on
    // the IDNO.
    out.channels.channel5Monitor =
        CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_CHANNEL5_MONITOR) != 0;
    out.channels.channelCount = COMMONDEV_GetDevInt(device, kDevChannelCount);
    // A device may be known without a vehicle; vehicle.known is then false and has to be tested
    // separately.
    out.vehicle = FromHandle(COMMONMGRVEHI_FindVehicleFromDev(idno));
    return out;
}

int FindVehicleByName(const std::wstring& name)
{
    const long vehicle = COMMONMGRVEHI_FindDevByName(name);
    return vehicle ? COMMONVEHICLE_GetDevInt(vehicle, kVehiId) : 0;
}

std::wstring GroupName(int groupId)
{
    const long group = COMMONMGRVEHI_FindDvsGroupByID(groupId);
    // An unknown group gives an empty name.
    return group ? COMMONGROUP_GetGroupName(group) : std::wstring();
}

std::wstring FileTypeText(const _tagGPSFile& file)
{
    const int reported = file.iLocation;
    if (reported != rec_codes::kLocationStorage && reported != rec_codes::kLocationDownload) {
        // The IDNO field may be filled to its last byte without a terminator; the search then ends
        // at the array's end, so nothing beyond it is read.
        std::string idno(file.szDevIDNO, std::find(file.szDevIDNO, file.szDevIDNO + sizeof file.szDevIDNO, '\0'));
        const long device = idno.empty() ? 0 : COMMONMGRDEV_FindDvsDeviceByIDNO(idno.c_str());
        // When the IDNO, the device or the vehicle is missing, the text is still asked for, with a
        // vehicle handle of 0.
        const long vehicle = device ? COMMONDEV_GetDevVehicleHandle(device) : 0;
        return GetFileTypeEx(vehicle, file.iFileType, file.iAlarmKind, reported);
    }
    if (file.iFileType == rec_codes::kClassAlarm) {
        // The low 16 bits hold the alarm type and normally go alone to the name lookup. Type 113
        // passes the whole value, so its upper bits count too: 0x20005 is looked up as 5, but
        // 0x20071, whose low part is 113, as 131185.
        const int type = file.iAlarmKind & 0xFFFF;
        return CAlarmDataManager::GetInstance()->GetAlarmTypeName(type == 113 ? file.iAlarmKind : type);
    }
    return CLanguage::GetInstance()->GetString(27001);
}

} // namespace rec_model
