// The alarm list's cell texts.
#include "tarvenor/alarm/store/alarm_cells.h"

#include "base/alarm_plugin_records.h"
#include "controls/base/language.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/store/alarm_model_reads.h"
#include "tarvenor/alarm/store/alarm_store_records.h"
#include "tarvenor/alarm/store/alarm_type_table.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <iterator>

namespace {

using alarmreads::kDeviceId;
using alarmreads::kVehicleName;
using alarmreads::kVehiclePlateColour;
// The texts of the plug-ins are asked with this many characters.
constexpr int kTextChars = 260;

// Language table ids; column 10 of the generation 7 list joins one of the first two with one of
// the last two.
constexpr int kTextNotHandled = 84128;
constexpr int kTextHandled = 84129;
constexpr int kTextNotConfirmed = 84152;
constexpr int kTextConfirmed = 84153;

std::wstring Lang(int id) { return CLanguage::GetInstance()->GetString(id); }

// The model's view of the record's device.
struct AlarmDevice {
    // Must stay the first member: members are initialised in the order of declaration, and both
    // look-ups below read this string.
    std::string number;
    long device = 0;
    long vehicle = 0;

    explicit AlarmDevice(const _tagGPSVehicleAlarm& record)
        : number(AlarmDeviceNumber(record)),
          device(COMMONMGRDEV_FindDvsDeviceByIDNO(number.c_str())),
          vehicle(COMMONMGRVEHI_FindVehicleFromDev(number.c_str()))
    {
    }
    // The device id the plug-ins are told; -1 without a device.
    int DeviceId() const { return device ? COMMONDEV_GetDevInt(device, kDeviceId) : -1; }
    // Empty when the device belongs to no known vehicle, so the property is not asked for with a
    // vehicle of 0.
    std::wstring VehicleText(int property) const
    {
        return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, property) : std::wstring();
    }
};

// The two texts of the accepting plug-in: the name and, when asked for, the description.
struct PluginTexts {
    std::wstring name;
    std::wstring description;
};

// Looks the device up, then lets the plug-ins fill both texts in one call. Without withDescription
// they get a null buffer of length 0. Both buffers start zeroed, so a text that no plug-in writes
// comes back empty.
PluginTexts FormatTexts(CAlarmPluginMgr& plugins, const _tagGPSVehicleAlarm& record, bool withDescription)
{
    const AlarmDevice device(record);
    _tagAlarmNameText name{};
    char16_t description[kTextChars] = {};
    plugins.FormatAlarmString(record, device.DeviceId(), &name, withDescription ? description : nullptr,
                              withDescription ? kTextChars : 0);
    return {FieldText(name.szName, std::size(name.szName)), FieldText(description, std::size(description))};
}

// The geocoder's address of the record's position, else the received position's coordinates.
std::wstring AddressText(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps& received)
{
    std::wstring address;
    CStaticObject<CGPSAddreeParseManager>::GetInstance()->GetGPSAddress(record.Gps.nLongitude, record.Gps.nLatitude,
                                                                          address);
    // An empty address is the only sign used that the geocoder has none. The look-up uses the
    // position inside the record, while the fallback prints the position received beside it.
    return address.empty() ? FormatGPSToStrEx(received) : address;
}

// The alarm text first, then the status and the extra readings.
std::wstring StatusText(const _tagGPSVehicleAlarm& record)
{
    const AlarmDevice device(record);
    std::wstring status, alarm, extra;
    // The call fills three separate strings. They are joined here with commas, starting from the
    // alarm text, so the order of the cell does not depend on the order of the arguments.
    COMMON_FormatStatus2String(record.Gps, device.device, status, alarm, extra, 1);
    std::wstring text = alarm;
    COMMON_AddStringStatus(text, status, L",");
    COMMON_AddStringStatus(text, extra, L",");
    return text;
}

std::wstring TimeText(uint32_t packed) { return FormatGpsTime(_tagGPSTime(packed)); }

} // namespace

// Works on the row's copy alone, reading its start fields, which is where CopyRow puts a
// generation 6 record. Each call looks the device up again, so a cell follows later changes to the
// vehicle. Column 7 has no text here and falls to the default.
std::wstring AlarmCellTextV6(const AlarmRowCopy& row, int column, CAlarmPluginMgr& plugins)
{
    const _tagGPSVehicleAlarm& record = row.start;
    switch (column) {
    case 0:
        return AlarmDevice(record).VehicleText(kVehicleName);
    case 1:
        return AlarmDevice(record).VehicleText(kVehiclePlateColour);
    case 2:
        return TimeText(record.AlarmTime);
    case 3:
        return FormatTexts(plugins, record, true).name;
    case 4:
        return AddressText(record, row.startPosition);
    case 5:
        return FormatTexts(plugins, record, true).description;
    case 6:
        return StatusText(record);
    case 8:
        return kAlarmRowStatus;
    default:
        return std::wstring();
    }
}

// A pair may hold a start record, an end record or both. Columns for one side (3, 4 and 6 to 9)
// stay empty while that side is missing; the others use whichever record exists. Column 11 has no
// text here and falls to the default.
std::wstring AlarmCellTextV7(const AlarmRowCopy& row, int column, CAlarmPluginMgr& plugins)
{
    if (!row.hasStart && !row.hasEnd)
        return std::wstring();
    // With both records present, record is the end and first is the start. The vehicle and the
    // alarm name thus come from the end record and the description from the start record. With one
    // record present, both names refer to it.
    const _tagGPSVehicleAlarm& record = row.hasEnd ? row.end : row.start;
    const _tagGPSVehicleAlarm& first = row.hasStart ? row.start : row.end;
    switch (column) {
    case 0: {
        const AlarmDevice device(record);
        // Without a vehicle the whole cell is empty, rather than a device number in brackets with
        // no name before it.
        if (!device.vehicle)
            return std::wstring();
        return device.VehicleText(kVehicleName) + L"(" + platform::AnsiToWide(device.number) + L")";
    }
    case 1:
        return AlarmDevice(record).VehicleText(kVehiclePlateColour);
    case 2:
        // Only the name is wanted, so the plug-ins are not asked for a description.
        return FormatTexts(plugins, record, false).name;
    case 3:
        return row.hasStart ? TimeText(row.start.AlarmTime) : std::wstring();
    case 4:
        return row.hasEnd ? TimeText(row.end.AlarmTime) : std::wstring();
    case 5:
        return FormatTexts(plugins, first, true).description;
    case 6:
        return row.hasStart ? AddressText(row.start, row.startPosition) : std::wstring();
    case 7:
        return row.hasEnd ? AddressText(row.end, row.endPosition) : std::wstring();
    case 8:
        return row.hasStart ? StatusText(row.start) : std::wstring();
    case 9:
        return row.hasEnd ? StatusText(row.end) : std::wstring();
    case 10:
        // Two independent marks in one cell: handled 1 and confirmed 0 gives text 84129, a comma,
        // then text 84152.
        return Lang(row.handled ? kTextHandled : kTextNotHandled) + L"," +
               Lang(row.confirmed ? kTextConfirmed : kTextNotConfirmed);
    case 12:
        return kAlarmRowStatus;
    default:
        return std::wstring();
    }
}
