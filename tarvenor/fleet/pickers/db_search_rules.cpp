// Search, result cells and picked text of the vehicle search popup.
#include "tarvenor/fleet/pickers/db_search_rules.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

#include <cwctype>

namespace db_search_rules {

// Maps one wchar_t at a time, so the length never changes and the result follows the current C
// locale.
std::wstring Lower(const std::wstring& text)
{
    std::wstring lower = text;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return lower;
}

std::vector<int> Search(const SearchTexts& texts)
{
    long* handles = nullptr;
    int count = 0; // no limit
    // The vehicle number goes in before the fleet, the reverse of their order in SearchTexts. All
    // five are wide strings, so a swap would compile unnoticed.
    COMMONMGRVEHI_SearchDevice(Lower(texts.sim), Lower(texts.driver), Lower(texts.company),
                               Lower(texts.vehicleNumber), Lower(texts.fleet), &handles, count);
    std::vector<int> ids;
    if (handles) {
        // By now the call has replaced the 0 in count with the number of handles.
        ids.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            ids.push_back(COMMONVEHICLE_GetDevInt(handles[i], VEHI_INT_ID));
        // Only the ids outlive the array. CellText looks each vehicle up again, so one that has
        // vanished gives an empty cell instead of a stale handle.
        LIBCOMMON_Release(handles);
    }
    return ids;
}

std::wstring CellText(int vehicleId, int column, const std::wstring& noGroupText)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle)
        return {};
    switch (column) {
    case 0: return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
    case 1: return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO);
    case 2: {
        const long group = COMMONMGRVEHI_FindDvsGroupByID(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
        return group ? COMMONGROUP_GetGroupName(group) : noGroupText;
    }
    case 3: {
        // Starts from the same group id as column 2, not from a company id of the vehicle. A
        // missing company leaves the cell empty; noGroupText belongs to the group column alone.
        const long company = COMMONMGRVEHI_FindCompanyGroupByID(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
        return company ? COMMONGROUP_GetGroupName(company) : std::wstring();
    }
    case 4: return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_SIM);
    case 5: return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TEXT_F);
    default: return {};
    }
}

std::wstring PickedText(int vehicleId, bool generation7)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    // The popup's click handlers read an empty text as a vehicle they cannot pick.
    if (!vehicle)
        return {};
    return generation7 ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME_DEV_IDNO, 0)
                       : COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO);
}

} // namespace db_search_rules
