#pragma once
// What the marker point editor decides without a window: the point lists
// split from the caller's texts, the rows and column widths of its table,
// the input rules of the coordinate cells, and the texts and value that OK
// gives back.
#include "controls/lists/cell_edit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace update_marker {

constexpr int kKindCircle = 10;
constexpr int kColumnCount = 4;
enum Column { kColumnLabel = 0, kColumnLongitude = 1, kColumnLatitude = 2, kColumnValue = 3 };

enum TextId : int32_t {
    kTextCentre = 82307,
    kTextRadius = 82308,
    kTextPoint = 82309,
    kTextTitle = 82310,
    kTextLongitude = 20008,
    kTextLatitude = 20009,
    kTextInputError = 10528,
    kTextOk = 10001,
    kTextCancel = 10003,
};

// The pieces of a comma-separated list: every piece before a comma, empty
// ones too; the piece after the last comma only when it is not empty.
std::vector<std::wstring> SplitPoints(const std::wstring& text);

// One table row as the window fills it.
struct Row {
    std::wstring label;
    std::wstring longitude;
    std::wstring latitude;
    std::wstring value;        // the circle's value as "%d"; empty otherwise
    bool valueEditable = false;
};

// The texts the rows are labelled with.
struct Labels {
    std::wstring point;  // text 82309, followed by the row number
    std::wstring centre; // text 82307, the circle's only row
};

// The rows of the table: the n-th longitude with the n-th latitude while
// both lists last; a circle shows its first pair only.
std::vector<Row> BuildRows(const std::wstring& longitudes, const std::wstring& latitudes, int kind, int32_t value,
                           const Labels& labels);

// The header of the value column: the radius text for a circle, else empty.
int32_t ValueHeaderTextId(int kind);

// Every column is (table width - 12) / 4 pixels wide, unsigned.
int ColumnWidth(int tableWidth);

// The cell rules of the coordinate columns: decimal numbers of at most 11
// characters within +-180 (longitude) or +-90 (latitude), refused with the
// given title and "[VALUE] ([MIN]~[MAX])".
CellEditRule LongitudeRule(const std::wstring& title);
CellEditRule LatitudeRule(const std::wstring& title);
// The circle's radius cell: whole metres, no sign (a negative radius would
// reach the marker's unsigned halves as a huge circle), at most 10 digits.
CellEditRule RadiusRule(const std::wstring& title);

// A cell text read as a whole number: leading white space, an optional sign
// and the leading digits; 0 when there are none. Out-of-range numbers stop
// at the 32-bit limits.
int32_t ReadValue(const std::wstring& text);

// What OK gives back from the rows' cells (longitude, latitude, value).
struct Result {
    std::wstring longitudes;
    std::wstring latitudes;
    int32_t value = 0;
};
struct RowCells {
    std::wstring longitude;
    std::wstring latitude;
    std::wstring value;
};
// The cells joined by commas in row order; the value is the last row's
// (unchanged from previous when there are no rows).
Result CollectRows(const std::vector<RowCells>& rows, int32_t previous);

} // namespace update_marker
