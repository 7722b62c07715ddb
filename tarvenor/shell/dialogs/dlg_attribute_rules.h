#pragma once
// What the column chooser decides: which columns of a list it offers and
// checks, which widths OK gives them, its size limits and where its list goes.
#include <string>
#include <vector>

#include <wx/gdicmn.h>

namespace attribute_rules {

// A shown column that the operator ticks again gets this width.
constexpr int kShownWidth = 80;
// Longest heading read from the target list.
constexpr size_t kHeadingChars = 255;
const wxSize kMinSize(300, 300);
const wxSize kMaxSize(800, 600);

struct ColumnInfo {
    int width = 0;
    std::wstring heading;
};

struct ChooserRow {
    std::wstring heading;
    int column = 0; // index in the target list
    bool checked = false;
};

// One row per column in column order: a shown column (width above 0)
// checked, a hidden one with a heading unchecked; a hidden column without a
// heading is not offered.
std::vector<ChooserRow> OfferedRows(const std::vector<ColumnInfo>& columns);

struct WidthChange {
    int column = 0;
    int width = 0;
};

// The widths OK sets, given the current widths of the target's columns: a
// checked row of a hidden column shows it (kShownWidth), an unchecked row of
// a shown column hides it (0); every other column is left alone, and so is
// a row whose column the target no longer has.
std::vector<WidthChange> WidthChanges(const std::vector<ChooserRow>& rows, const std::vector<int>& currentWidths);

// Where the chooser list goes in the client rectangle under a title band of
// titleHeight, and the width of its one visible column.
struct ListPlace {
    wxRect list;
    int firstColumnWidth = 0;
};
ListPlace PlaceList(const wxRect& client, int titleHeight);

// The size limited to kMinSize..kMaxSize; a -1 part stays -1.
wxSize ClampSize(const wxSize& size);

} // namespace attribute_rules
