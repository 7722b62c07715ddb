// The region picker's list columns, cells and tick handling.
#include "tarvenor/fleet/mapobj/region_picker_rules.h"

#include "libdeskbase/model/regions/admin_region.h"

#include <cwchar>

namespace region_picker {

namespace {

// Defines the picker's columns, keeps the region and city selections in step when a tick changes,
// and reads cell texts from the region model through a buffer of this many characters.
constexpr int kCellChars = 4096;

} // namespace

std::vector<Column> ListColumns()
{
    return {
        {L"ID", 0, 55, false},
        {L"", kTextName, 60, false},
        {L"", kTextLongitudes, 120, false},
        {L"", kTextLatitudes, 120, false},
        {L"Relation", 0, 0, true},
        {L"Status", 0, 0, true},
    };
}

int ApplyCheck(CAdministrativeRegion& regions, int regionId, int state)
{
    // Any state other than kTicked clears the region. The count returned comes from the region
    // call, not the city call.
    if (state == kTicked) {
        const int count = regions.AddSelID(regionId);
        regions.AddSelCityID(regionId);
        return count;
    }
    const int count = regions.DelSelID(regionId);
    regions.DelSelCityID(regionId);
    return count;
}

std::wstring CellText(const CAdministrativeRegion& regions, int row, int column)
{
    if (row < 0 || row >= regions.GetSelIDCount())
        return {};
    // Zero-filled so that wcslen below finds an end, and yields an empty text, even if Getdispinfo
    // writes nothing.
    std::wstring text(kCellChars, L'\0');
    RegionListDispItem item;
    item.mask = RegionListDispItem::kText;
    item.item = row;
    item.subItem = column;
    item.pszText = text.data();
    item.cchTextMax = kCellChars;
    regions.Getdispinfo(&item);
    text.resize(std::wcslen(text.c_str()));
    return text;
}

} // namespace region_picker
