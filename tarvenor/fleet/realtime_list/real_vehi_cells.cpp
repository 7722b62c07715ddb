// The cells of the real-time list: texts of the eleven columns, sort keys and
// the alarm summary, formatted from the model with its text formatters.
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/panes/event_pane_link.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

// Produces the text of a cell on request, from a row copy and the live model; no text is stored in
// the row. CellOf holds the vehicle manager's lock shared while VehicleCell picks the text by
// column, and asks for an address only after that lock is released. The same path has a sort mode,
// in which some columns give fixed-width keys instead of display text. The public readers differ
// in how they return the text and in whether they may trigger an address request.
constexpr int kTextPeopleCount = 84502;
constexpr int kTextFuel = 39665;
constexpr uint32_t kStatusParked = 0x2000; // status word 1: the second part of the speed cell
constexpr int kVehicleDeviceFuel = 20;
constexpr int kDevicePeopleCount = 65;

// Arguments the format does not use are ignored, so callers may leave b and c out. The result has
// to fit 64 characters with its terminator; the widest format here needs about 20.
std::wstring Format(const wchar_t* format, int a, int b = 0, int c = 0)
{
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], format, a, b, c);
    return text;
}

// The device the status texts are formatted for: the main device, or the
// other one of a two-device vehicle when the main device's online state is
// not the vehicle's.
long StatusDevice(long vehicle)
{
    const long main = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN);
    if (main == 0 || COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_DEV_COUNT) != 2)
        return main;
    const bool mainOnline = COMMONDEV_GetDevInt(main, DEV_INT_ONLINE) != 0;
    const bool vehicleOnline = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0;
    // Example: main device offline but vehicle online means the other device is the one that
    // reports, so its texts are used.
    if (mainOnline == vehicleOnline)
        return main;
    const long other = COMMONVEHICLE_GetOtherInTwoDev(vehicle, main);
    return other != 0 ? other : main;
}

// People count and fuel, joined with ",", ahead of the status extra text.
std::wstring ExtraHead(long vehicle, long device, const _tagGPSVehicleGps& gps)
{
    CLanguage* language = CLanguage::GetInstance();
    std::wstring text;
    if (device != 0 && COMMONDEV_GetDevInt(device, kDevicePeopleCount) != 0)
        text = language->GetString(kTextPeopleCount) + L":" + FormaCountPeopeleString(gps);
    const long fuelDevice = COMMONVEHICLE_GetDevInfo(vehicle, kVehicleDeviceFuel);
    _GPSVehicleState fuel{};
    if (fuelDevice != 0 && fleet::CopyDeviceRunning(fuelDevice, fuel)) {
        // The word packs two values: the low 14 bits are the speed, the bits above them the fuel.
        // For (2550 << 14) | 600 the shift gives 2550.
        const unsigned int hundredths = fuel.Gps.uiSpeedFuel >> 14;
        COMMON_AddStringStatus(text, language->GetString(kTextFuel) + L":" + FormatYouliang2String(hundredths), L",");
    }
    return text;
}

// The text of one column for a live vehicle; address is set when the
// position column used the vehicle's address.
std::wstring VehicleCell(long vehicle, const _tagVehiInfo& row, int column, bool sortMode, bool& address)
{
    // These columns need no running record, so they return before it is copied.
    switch (column) {
    case CRealVehiData::kColumnName:
        // SortKeyOf appends the name itself, so the sort value of the name column is left empty.
        return sortMode ? std::wstring() : COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
    case 1:
        return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR);
    case 2:
        return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_GPS_TIME);
    case CRealVehiData::kColumnRelation:
        return std::wstring();
    case CRealVehiData::kColumnStatus:
        return CRealVehiData::StatusKeyOfClass(row.nImageClass);
    default:
        break;
    }
    _GPSVehicleState running{};
    fleet::CopyVehicleRunning(vehicle, running);
    const _tagGPSVehicleGps& gps = running.Gps;
    const bool timeValid = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GPS_TIME_VALID) != 0;
    switch (column) {
    case CRealVehiData::kColumnPosition: {
        if (!timeValid)
            return std::wstring();
        // Only noted here, since the model's lock is still held; CellOf makes the request later.
        address = true;
        const std::wstring text = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_POSITION);
        return text.empty() ? FormatGPSToStr(gps) : text;
    }
    case CRealVehiData::kColumnSpeed: {
        if (!timeValid)
            return std::wstring();
        if (sortMode) {
            const int parked = (gps.uiStatus1 & kStatusParked) != 0 ? gps.nStateDuration : 0;
            // Fixed widths make a text comparison sort by speed, then direction, then parked
            // duration. Speed 600, direction 90, not parked gives "00600090" followed by a 0
            // padded to ten places.
            return Format(L"%05d%03d%10d", static_cast<int>(gps.uiSpeedFuel & 0x3FFFu),
                          static_cast<int>(gps.uiDirection & 0x1FFu), parked);
        }
        std::wstring text = FormatGpsSpeedAndDirection(gps);
        if ((gps.uiStatus1 & kStatusParked) != 0) {
            std::wstring status, alarm;
            COMMON_FormatSpeedStatus2Str(gps, status, alarm);
            if (!status.empty())
                text += L"," + status;
        }
        return text;
    }
    case CRealVehiData::kColumnMileage:
        // Padding with blanks keeps numeric order in a text comparison: 950 comes before 1200
        // because a blank sorts before a digit.
        if (sortMode)
            return Format(L"%10d", static_cast<int>(gps.uiMileage));
        return gps.uiMileage != 0 ? FormatLiCheng2String(gps) : std::wstring();
    default:
        break;
    }
    // Alarm (5), status (6) and extra (8) texts.
    std::wstring status, alarm, extra;
    // Without a valid GPS time the three texts stay empty, which also clears the alarm state when
    // the alarm column is asked for.
    if (timeValid) {
        const long device = StatusDevice(vehicle);
        if (column == 8)
            extra = ExtraHead(vehicle, device, gps);
        COMMON_FormatStatus2String(gps, device, status, alarm, extra, 1);
    }
    if (column == CRealVehiData::kColumnAlarm) {
        // Reading this cell has a side effect: the vehicle's alarm state in the model follows the
        // text, whether the cell is read for display, sorting or the summary.
        COMMONVEHICLE_SetAlarm(vehicle, alarm.empty() ? 0 : 1);
        return alarm;
    }
    return column == 6 ? status : column == 8 ? extra : std::wstring();
}

int CopyCut(const std::wstring& text, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // One place is kept for the terminator: with size 4, "ABCDE" becomes "ABC" and the result is
    // 3.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = L'\0';
    return static_cast<int>(n);
}

} // namespace

// No value means a column out of range or a vehicle the model no longer has; an empty string means
// the cell has nothing to show. listAsked is true only for the list control's own requests, so
// sorting and summaries queue no address lookups.
std::optional<std::wstring> CRealVehiData::CellOf(const _tagVehiInfo& row, int column, bool sortMode, bool listAsked)
{
    if (column < 0 || column >= kColumnCount)
        return std::nullopt;
    std::optional<std::wstring> text;
    bool address = false;
    fleet::WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(row.nVehiID);
        if (vehicle != 0)
            text = VehicleCell(vehicle, row, column, sortMode, address);
    });
    // Asked for after the model's lock is given back: the pane may queue work.
    if (address && listAsked && !sortMode && m_addressSuspended.load() == 0)
        if (const auto pane = GetCurrentEventPane())
            pane->RequestAddress(row.nVehiID);
    return text;
}

// The name after the value orders rows with equal values and keeps their keys apart. Sorting by
// name gives a blank and then the name.
std::wstring CRealVehiData::SortKeyOf(const _tagVehiInfo& row)
{
    return CellOf(row, m_sortColumn, true, false).value_or(std::wstring()) + L" " +
           CellOf(row, kColumnName, false, false).value_or(std::wstring());
}

void CRealVehiData::GetCellText(CellRequest& request)
{
    if ((request.mask & kMaskText) == 0 || !request.text || request.textMax <= 0)
        return;
    _tagVehiInfo row;
    if (!RowAt(request.item, &row))
        return;
    const std::optional<std::wstring> text = CellOf(row, request.subItem, (request.mask & kMaskSortMode) != 0, true);
    // Without a value the caller's buffer is left as it was.
    if (text)
        CopyCut(*text, request.text, request.textMax);
}

int CRealVehiData::GetCellTextAt(int index, int column, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // The whole buffer is cleared first, so a missing row or vehicle leaves an empty string. size
    // must be the buffer's real length in characters.
    std::wmemset(buffer, L'\0', static_cast<size_t>(size));
    _tagVehiInfo row;
    if (!RowAt(index, &row))
        return 0;
    const std::optional<std::wstring> text = CellOf(row, column, false, false);
    return text ? CopyCut(*text, buffer, size) : 0;
}

std::wstring CRealVehiData::GetCellTextAt(int index, int column)
{
    _tagVehiInfo row;
    if (!RowAt(index, &row))
        return std::wstring();
    return CellOf(row, column, false, false).value_or(std::wstring());
}

// Appends to text without clearing it. A row named Car1 with the alarm SOS adds "Car1:SOS" and two
// blanks; rows without an alarm text add nothing.
void CRealVehiData::GetAlarmSummary(std::wstring& text)
{
    std::vector<wchar_t> alarm(kSummaryCellMax), name(kSummaryCellMax);
    const int rows = GetRowCount();
    for (int i = 0; i < rows; ++i) {
        // A row that has gone since the count was taken also gives 0 and is passed over.
        if (GetCellTextAt(i, kColumnAlarm, alarm.data(), kSummaryCellMax) == 0)
            continue;
        GetCellTextAt(i, kColumnName, name.data(), kSummaryCellMax);
        text += name.data();
        text += L":";
        text += alarm.data();
        text += L"  ";
    }
}

// Suspensions are counted, so they may nest: after two calls with true, lookups resume with the
// second call with false. A release at zero changes nothing.
void CRealVehiData::SuspendAddressLookups(bool suspend)
{
    if (suspend)
        m_addressSuspended.fetch_add(1);
    else if (m_addressSuspended.load() > 0)
        m_addressSuspended.fetch_sub(1);
}
