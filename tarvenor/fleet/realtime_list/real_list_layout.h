#pragma once
// What the real-time list shows, decided without a window: its columns
// (title, width, alignment), the row colour of each status key, and the
// items of its popup menu.
#include "platform/win_types.h"

#include <string>
#include <vector>

namespace fleet {

struct RealListColumn {
    std::wstring title;
    int width = 0;
    int format = 0; // 0 left, 2 centre
};

// The eleven columns; the plate colour column shows only with setting 140,
// the speed column not in edition 12. Titles from the language table.
std::vector<RealListColumn> RealListColumns(bool showPlate, bool edition12);
// The columns for the current settings and edition.
std::vector<RealListColumn> RealListColumns();

struct RealListStatusColor {
    const wchar_t* key;
    COLORREF color;
};
// The row colour of each status key of the "Status" column.
const std::vector<RealListStatusColor>& RealListStatusColors();

struct RealListMenuItem {
    int command = 0;  // 0: a separator
    int textId = 0;
};
// The popup menu of a list with rowCount rows: nothing for an empty list,
// else a separator and the spreadsheet export.
std::vector<RealListMenuItem> RealListMenuItems(int rowCount);

constexpr int kCommandExportList = 33291;
constexpr int kTextExportList = 35051;

} // namespace fleet
