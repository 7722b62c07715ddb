// The column chooser's rules.
#include "tarvenor/shell/dialogs/dlg_attribute_rules.h"

#include <algorithm>

namespace attribute_rules {

// Makes the chooser's decisions from plain values, without touching a window. OfferedRows turns
// widths and headings into rows, and WidthChanges turns the marks of such rows back into widths.
// The column index in each row links the two, because a skipped column makes row and column
// numbers differ.
std::vector<ChooserRow> OfferedRows(const std::vector<ColumnInfo>& columns)
{
    std::vector<ChooserRow> rows;
    for (size_t c = 0; c < columns.size(); ++c) {
        const ColumnInfo& column = columns[c];
        if (column.width <= 0 && column.heading.empty())
            continue;
        rows.push_back({column.heading, static_cast<int>(c), column.width > 0});
    }
    return rows;
}

std::vector<WidthChange> WidthChanges(const std::vector<ChooserRow>& rows, const std::vector<int>& currentWidths)
{
    std::vector<WidthChange> changes;
    for (const ChooserRow& row : rows) {
        if (row.column < 0 || static_cast<size_t>(row.column) >= currentWidths.size())
            continue;
        const int width = currentWidths[static_cast<size_t>(row.column)];
        // Only a mark that disagrees with the width makes a change: a checked column 120 wide
        // keeps its 120, a checked one at 0 gets kShownWidth.
        if (row.checked && width == 0)
            changes.push_back({row.column, kShownWidth});
        else if (!row.checked && width != 0)
            changes.push_back({row.column, 0});
    }
    return changes;
}

ListPlace PlaceList(const wxRect& client, int titleHeight)
{
    ListPlace place;
    const int x = client.x + 2;
    const int y = client.y + titleHeight + 2;
    const int bottom = client.y + client.height;
    // Leaves 50 pixels under the list for the buttons: a 320 x 400 client at (0, 0) with a title
    // of 30 gives y = 32 and height 400 - 32 - 50 = 318.
    place.list = wxRect(x, y, client.width - 4, bottom - y - 50);
    place.firstColumnWidth = client.width - 15;
    return place;
}

wxSize ClampSize(const wxSize& size)
{
    wxSize out = size;
    if (out.x != -1)
        out.x = std::clamp(out.x, kMinSize.x, kMaxSize.x);
    if (out.y != -1)
        out.y = std::clamp(out.y, kMinSize.y, kMaxSize.y);
    return out;
}

} // namespace attribute_rules
