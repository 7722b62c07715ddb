// Texts of device-tree items.
#include "tarvenor/fleet/tree/tree_labels.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

#include <cwchar>

namespace devtree {

std::wstring FormatCountLabel(const std::wstring& name, int online, int total)
{
    return name + L"(" + std::to_wstring(online) + L"/" + std::to_wstring(total) + L")";
}

std::wstring FormatListHeadLabel(const std::wstring& name, int count)
{
    return name + L"(" + std::to_wstring(count) + L")";
}

std::wstring FormatCityLabel(const std::wstring& label, const std::wstring& city, const std::wstring& unknownPlace)
{
    if (city == unknownPlace)
        return label;
    return label + L"(" + city + L")";
}

// Works on the text alone and asks the model nothing. "North(2)(3/8)" with delta 1 is split at the
// second "(" and becomes "North(2)(4/8)".
bool AdjustCountLabel(const std::wstring& text, int delta, std::wstring& out)
{
    if (text.empty() || text.back() != L')')
        return false;
    // The search runs from the end so that brackets inside the name stay part of the name.
    const size_t open = text.rfind(L'(');
    if (open == std::wstring::npos)
        return false;
    // Preset because swscanf leaves a number untouched when it stops before reaching it.
    int online = 0;
    int total = 0;
    std::swscanf(text.c_str() + open, L"(%d/%d)", &online, &total);
    out = FormatCountLabel(text.substr(0, open), online + delta, total);
    return true;
}

std::wstring RootCountLabel(const std::wstring& rootText)
{
    // Here 2 selects the online vehicles and 1 the total; the group form below, which also takes
    // an id, uses 4 and 2 for the same pair, so the codes must not be copied from one call to the
    // other.
    return FormatCountLabel(rootText, COMMONMGRVEHI_GetCount(2), COMMONMGRVEHI_GetCount(1));
}

std::wstring GroupName(long group)
{
    return COMMONGROUP_GetGroupName(group);
}

std::wstring GroupCountLabel(long group)
{
    // A group without a record gets its bare name. AdjustCountLabel then rejects that text, unless
    // the name itself ends with ")" and holds a "(".
    const _tagGPSDEVGroup* info = COMMONGROUP_GetGroupInfo(group);
    if (!info)
        return GroupName(group);
    return FormatCountLabel(GroupName(group), COMMONMGRVEHI_GetCount(info->nID, 4),
                            COMMONMGRVEHI_GetCount(info->nID, 2));
}

std::wstring VehicleLabel(long vehicle)
{
    return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TREE_LABEL);
}

std::wstring ChannelLabel(long vehicle, int channel)
{
    return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, channel);
}

} // namespace devtree
