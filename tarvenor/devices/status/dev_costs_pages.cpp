// The statistics pages' rows from the model.
#include "tarvenor/devices/status/dev_costs_pages.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_panel.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/devices/status/dev_costs_rules.h"

#include <cwchar>

namespace dev_costs {

namespace {

constexpr int kSelectorMain = 1;
constexpr int kSelectorPositioning = 6;
constexpr int kDevStrGroupText = 11;
constexpr int kFeeArrears = 256;
constexpr int kFeeExpiring = 16;

// Limits a cell to kMaxCellChars by dropping the tail in place: a text of 300 characters keeps its
// first 255, one of 255 or fewer comes back unchanged.
std::wstring CostsCut(std::wstring text)
{
    if (text.size() > kMaxCellChars)
        text.resize(kMaxCellChars);
    return text;
}

std::wstring CostsNumber(int value) { return std::to_wstring(value); }

// A year of 0 counts as "no time", so the cell stays empty instead of showing a formatted zero
// date.
std::wstring CostsTime(const _tagGPSTime& time) { return time.Year() != 0 ? FormatGpsTime(time) : std::wstring(); }

// The name of the vehicle's company group, or the "all vehicles" text.
std::wstring CostsCompany(long vehicle, const PageContext& context)
{
    // The vehicle holds only its group id; the model finds the company group from it. A missing
    // company and a company with an empty name both end in the "all vehicles" text.
    const long company = COMMONMGRVEHI_FindCompanyGroupByID(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
    std::wstring name = company ? COMMONGROUP_GetGroupName(company) : std::wstring();
    return name.empty() ? context.allVehicles : name;
}

// The main device's group text, else the vehicle's own group, else "all vehicles".
std::wstring CostsOwnGroup(long vehicle, const PageContext& context)
{
    std::wstring text = COMMONDEV_GetDevStr(COMMONVEHICLE_GetDevInfo(vehicle, kSelectorMain), kDevStrGroupText);
    if (!text.empty())
        return text;
    // Reached only when the main device has no group text. Unlike CostsCompany, a group that is
    // found but has an empty name leaves the text empty; the fallback covers only a missing group.
    const long group = COMMONMGRVEHI_FindDvsGroupByID(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
    return group ? COMMONGROUP_GetGroupName(group) : context.allVehicles;
}

bool CostsOnline(long vehicle) { return COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0; }

// Pages 0 to 4 and 6: whether the running record meets the page's condition.
bool CostsRecordListed(int page, long vehicle, const _tagGPSVehicleGps& gps)
{
    const bool online = CostsOnline(vehicle);
    switch (page) {
    case 0: {
        // Page 0 judges the main device's own running record, not the gps passed in, so an online
        // vehicle whose main device has no record is left out. Of the three texts formatted here
        // only the alarm text decides.
        const long main = COMMONVEHICLE_GetDevInfo(vehicle, kSelectorMain);
        const _GPSVehicleState* mainRecord = main ? COMMONDEV_GetVehiRunning(main) : nullptr;
        if (!online || !mainRecord)
            return false;
        std::wstring status, alarm, extra;
        COMMON_FormatStatus2String(mainRecord->Gps, main, status, alarm, extra, 1);
        return !alarm.empty();
    }
    case 1: return !online;
    case 2: return online && COMMON_IsStopAndAccOn(&gps);
    case 3: return online && COMMON_IsStopAndAccOff(&gps);
    // Either condition is enough for an online vehicle: the current record is not valid, or
    // IsValidLastGPS holds for it.
    case 4: return online && (!IsValidGPS(gps) || IsValidLastGPS(gps));
    case 6: return online && COMMON_IsVideoLost(vehicle, &gps);
    default: return false;
    }
}

// Builds a list B row from the vehicle's running record. Texts that depend on a device come from
// the positioning device, name and plate colour from the vehicle.
Row CostsRecordRow(int page, long vehicle, int vehicleId, const _tagGPSVehicleGps& gps, int number,
                   const PageContext& context)
{
    const long positioning = COMMONVEHICLE_GetDevInfo(vehicle, kSelectorPositioning);
    std::wstring position = COMMONDEV_GetDevStr(positioning, DEV_STR_POSITION);
    // The position text held by the device comes first; the record is formatted only when that
    // text is empty.
    if (position.empty())
        position = FormatGPSToStr(gps);
    std::wstring status, alarm, extra;
    COMMON_FormatStatus2String(gps, positioning, status, alarm, extra, 1);
    // List B has no column for the extra text, so it is added to the status text, with a comma as
    // separator, before the row is put together.
    COMMON_AddStringStatus(status, extra, L",");
    Row row;
    // The order must match the first ten entries of kListBColumns, because the window copies cells
    // to columns by index.
    row.cells = {CostsNumber(number),
                 COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME),
                 COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR),
                 CostsCompany(vehicle, context),
                 CostsTime(gps.GpsTime),
                 position,
                 FormatGpsSpeedAndDirection(gps),
                 alarm,
                 status,
                 COMMON_FormatDevOtherStatus(positioning, gps)};
    // BuildPageRows has already returned for a page that PageOf does not know, so the pointer is
    // not null here.
    row.tag = PageOf(page)->tag;
    row.id = vehicleId;
    return row;
}

// List A rows (pages 5, 8, 9 and 10); false when the vehicle is not listed.
bool CostsListARow(int page, long vehicle, int vehicleId, int number, const PageContext& context, Row& row)
{
    // The pages of list A differ only in the third and fourth text and in the tag; number, name
    // and plate colour are filled in at the end for all of them.
    std::wstring third, fourth;
    const int operating = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_V7_STATE);
    if (page == 5) {
        std::wstring disk;
        // The alarm alone is not enough: a vehicle without a disk text to show is not listed
        // either.
        if (!COMMONVEHICLE_IsDiskAlarm(vehicle, disk) || disk.empty())
            return false;
        third = CostsCompany(vehicle, context);
        fourth = disk;
        row.tag = CostsOnline(vehicle) ? "Warn_Except_Gps" : "NoSpeed";
    } else if (page == 8 && !context.v7) {
        // Page 8 before V7 lists by fee state: 256 gives the tag "Warn_Except_Gps", 16 gives
        // "NoSpeed", and any other state is rejected by FeeRowListed before the row is touched.
        const int fee = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_COST_STATE);
        if (!FeeRowListed(false, context.textLevel, fee))
            return false;
        third = CostsOwnGroup(vehicle, context);
        COMMON_FormatCostsStatusEx(vehicle, fourth);
        row.tag = fee == kFeeArrears ? "Warn_Except_Gps" : (fee == kFeeExpiring ? "NoSpeed" : "");
    } else {
        // This branch serves pages 9 and 10 and page 8 on V7. The fee state is passed as 0 because
        // FeeRowListed ignores it when v7 is true.
        if (page == 8 && !FeeRowListed(true, context.textLevel, 0))
            return false;
        // Page 9 keeps operating state 1 and page 10 state 2, while page 8 takes every state and
        // tells them apart by the tag alone.
        if ((page == 9 && operating != 1) || (page == 10 && operating != 2))
            return false;
        third = CostsOwnGroup(vehicle, context);
        fourth = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_V7_STATE);
        row.tag = OperatingStateTag(operating);
    }
    row.cells = {CostsNumber(number), COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME),
                 COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR), third, fourth};
    row.id = vehicleId;
    return true;
}

// Page 7: the main device and, for a vehicle of two, the other one, when lost.
void CostsLostRows(long vehicle, const PageContext& context, std::vector<Row>& rows)
{
    const long main = COMMONVEHICLE_GetDevInfo(vehicle, kSelectorMain);
    // The main device may be null; the loop skips null handles, so the second device of such a
    // vehicle can still be listed.
    std::vector<long> devices{main};
    if (COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_DEV_COUNT) > 1)
        devices.push_back(COMMONVEHICLE_GetOtherInTwoDev(vehicle, main));
    for (long device : devices) {
        _tagGPSTime since;
        int seconds = 0;
        if (!device || !COMMONDEV_GetLostInfo(device, since, seconds))
            continue;
        Row row;
        // Numbered from the rows already present, since one vehicle can add two: with 3 rows in
        // the list, a vehicle that lost both devices gets 4 and 5.
        row.cells = {CostsNumber(static_cast<int>(rows.size()) + 1),
                     COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L"(" +
                         COMMONDEV_GetDevStr(device, DEV_STR_IDNO) + L")",
                     COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR),
                     CostsCompany(vehicle, context),
                     CostsTime(since),
                     LostDurationText(seconds, context.day),
                     COMMONDEV_GetDevStr(device, DEV_STR_POSITION)};
        row.tag = PageOf(7)->tag;
        // The id is the device's, not the vehicle's, and OnRowClicked of the window turns it back
        // into a vehicle on page 7. Changing one side alone would select the wrong vehicle.
        row.id = COMMONDEV_GetDevInt(device, DEV_INT_ID);
        rows.push_back(std::move(row));
    }
}

} // namespace

// Checks the page, then walks the vehicles once and lets the page's list decide which helper tests
// them and builds the rows. The map sorts by IDNO as text, so "10" comes before "9".
std::vector<Row> BuildPageRows(int page, const std::map<std::string, long>& vehicles, const PageContext& context)
{
    std::vector<Row> rows;
    const Page* info = PageOf(page);
    if (!info || !PageOffered(page, context.v7, context.textLevel))
        return rows;
    for (const auto& [idno, vehicleId] : vehicles) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(static_cast<int>(vehicleId));
        if (!vehicle)
            continue;
        // Taken from the rows listed so far, not from the position in the map, so vehicles that
        // are skipped leave no gaps in the numbering.
        const int number = static_cast<int>(rows.size()) + 1;
        if (info->list == List::B) {
            const _GPSVehicleState* running = COMMONVEHICLE_GetVehiRunning(vehicle);
            if (running && CostsRecordListed(page, vehicle, running->Gps))
                rows.push_back(CostsRecordRow(page, vehicle, static_cast<int>(vehicleId), running->Gps, number, context));
        } else if (info->list == List::C) {
            CostsLostRows(vehicle, context, rows);
        } else {
            Row row;
            if (CostsListARow(page, vehicle, static_cast<int>(vehicleId), number, context, row))
                rows.push_back(std::move(row));
        }
    }
    // Cutting here once covers the rows of all three lists, so the helpers above can build texts
    // of any length.
    for (Row& row : rows)
        for (std::wstring& cell : row.cells)
            cell = CostsCut(std::move(cell));
    return rows;
}

// Handles without an IDNO are left out. When two handles share an IDNO, emplace keeps the vehicle
// id of the first, so the map can be smaller than the input.
std::map<std::string, long> VehicleMapOf(const std::vector<long>& vehicleHandles)
{
    std::map<std::string, long> vehicles;
    for (long vehicle : vehicleHandles) {
        const char* idno = COMMONVEHICLE_GetVehiIDNO(vehicle);
        if (idno)
            vehicles.emplace(idno, COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID));
    }
    return vehicles;
}

} // namespace dev_costs
