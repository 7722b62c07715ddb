// The marker point editor's rules.
#include "tarvenor/devices/popups/update_marker_rules.h"

#include <climits>
#include <cwctype>

namespace update_marker {

// Turns a marker's comma-separated texts into table rows and the edited cells back into texts,
// without keeping any state. On the way in BuildRows pairs the pieces that SplitPoints cuts; on
// the way out CollectRows joins the cells and reads the value through ReadValue. The rule
// functions in between describe what a cell accepts.
std::vector<std::wstring> SplitPoints(const std::wstring& text)
{
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (size_t comma = text.find(L','); comma != std::wstring::npos; comma = text.find(L',', start)) {
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // "1,,2" gives three pieces with an empty middle one, "1,2," only two, and an empty text none.
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<Row> BuildRows(const std::wstring& longitudes, const std::wstring& latitudes, int kind, int32_t value,
                           const Labels& labels)
{
    const std::vector<std::wstring> lng = SplitPoints(longitudes);
    const std::vector<std::wstring> lat = SplitPoints(latitudes);
    const bool circle = kind == kKindCircle;
    std::vector<Row> rows;
    // The shorter list decides: three longitudes and two latitudes give two rows.
    for (size_t i = 0; i < lng.size() && i < lat.size(); ++i) {
        Row row;
        row.label = circle ? labels.centre : labels.point + std::to_wstring(i + 1);
        row.longitude = lng[i];
        row.latitude = lat[i];
        if (circle) {
            row.value = std::to_wstring(value);
            row.valueEditable = true;
        }
        rows.push_back(std::move(row));
        if (circle)
            break;
    }
    return rows;
}

int32_t ValueHeaderTextId(int kind) { return kind == kKindCircle ? kTextRadius : 0; }

// The difference is shifted as an unsigned number, so a width below 12 wraps to a very large
// result instead of a negative one.
int ColumnWidth(int tableWidth) { return static_cast<int>(static_cast<unsigned>(tableWidth - 12) >> 2); }

namespace {

CellEditRule CoordinateRule(float limit, const std::wstring& title)
{
    CellEditRule rule;
    rule.edit = 1;
    rule.check = 1;
    // Eleven characters hold a sign, three digits, the point and six decimals, as in -179.999999.
    rule.limit = 11;
    rule.type = CellEditRule::kDecimal;
    // The decimal type goes with the f members of the bounds; RadiusRule's integer type goes with
    // n.
    rule.maximum.f = limit;
    rule.minimum.f = -limit;
    rule.title = title;
    rule.text = L"[VALUE] ([MIN]~[MAX])";
    return rule;
}

} // namespace

CellEditRule LongitudeRule(const std::wstring& title) { return CoordinateRule(180.0f, title); }
CellEditRule LatitudeRule(const std::wstring& title) { return CoordinateRule(90.0f, title); }

CellEditRule RadiusRule(const std::wstring& title)
{
    CellEditRule rule;
    rule.edit = 1;
    rule.check = 1;
    // Ten digits are just enough for the maximum, 2147483647.
    rule.limit = 10;
    rule.type = CellEditRule::kInteger;
    rule.maximum.n = INT32_MAX;
    rule.minimum.n = 0;
    rule.title = title;
    rule.text = L"[VALUE] ([MIN]~[MAX])";
    return rule;
}

int32_t ReadValue(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        // Stopping here keeps a long run of digits from overflowing the 64-bit number. The + 1
        // lets the magnitude of INT32_MIN through; a positive 2147483648 is cut to INT32_MAX
        // below.
        if (magnitude > int64_t(INT32_MAX) + 1)
            break;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX)
        return INT32_MAX;
    if (signedValue < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(signedValue);
}

Result CollectRows(const std::vector<RowCells>& rows, int32_t previous)
{
    Result result;
    result.value = previous;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The comma goes before each row but the first, so rows 10/20 and 11/21 give "10,11" and
        // "20,21".
        if (i > 0) {
            result.longitudes += L',';
            result.latitudes += L',';
        }
        result.longitudes += rows[i].longitude;
        result.latitudes += rows[i].latitude;
        result.value = ReadValue(rows[i].value);
    }
    return result;
}

} // namespace update_marker
