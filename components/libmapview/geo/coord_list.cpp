/*
 * Converts between point vectors and pairs of comma-separated degree texts, one for longitudes and
 * one for latitudes, matched by position. Parsing bounds the length, splits both texts and checks
 * each pair; a failure leaves the vector empty. Formatting goes the other way with six decimals.
 */
#include "components/libmapview/geo/coord_list.h"

#include "components/libmapview/coord_text.h"

#include <cstdio>
#include <cwchar>

namespace mapview {

namespace {

// The pieces of a comma-separated list, empty ones included.
std::vector<std::wstring_view> SplitAtCommas(std::wstring_view text)
{
    std::vector<std::wstring_view> pieces;
    // "a,,b" gives three pieces and an empty text gives one empty piece, so positions in both
    // lists stay aligned.
    size_t pos = 0;
    while (true) {
        const size_t comma = text.find(L',', pos);
        if (comma == std::wstring_view::npos) {
            pieces.push_back(text.substr(pos));
            break;
        }
        pieces.push_back(text.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return pieces;
}

std::wstring FormatList(const std::vector<GeoPoint>& points, bool longitudes)
{
    std::wstring text;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            text += L',';
        text += FormatDegrees(longitudes ? points[i].lng : points[i].lat);
    }
    return text;
}

} // namespace

size_t BoundedLength(const wchar_t* text, size_t limit)
{
    // Null counts as empty, and a longer text gives `limit`.
    return text ? wcsnlen(text, limit) : 0;
}

bool ParseCoordLists(const wchar_t* longitudes, const wchar_t* latitudes, std::vector<GeoPoint>& points)
{
    points.clear();
    if (!longitudes || !latitudes)
        return false;
    // One character over the limit is enough for the overload below to refuse the text without a
    // scan to its end.
    const size_t lngLen = wcsnlen(longitudes, kMaxCoordListChars + 1);
    const size_t latLen = wcsnlen(latitudes, kMaxCoordListChars + 1);
    return ParseCoordLists(std::wstring_view(longitudes, lngLen), std::wstring_view(latitudes, latLen), points);
}

bool ParseCoordLists(std::wstring_view longitudes, std::wstring_view latitudes, std::vector<GeoPoint>& points)
{
    points.clear();
    if (longitudes.size() > kMaxCoordListChars || latitudes.size() > kMaxCoordListChars)
        return false;
    const std::vector<std::wstring_view> xs = SplitAtCommas(longitudes);
    const std::vector<std::wstring_view> ys = SplitAtCommas(latitudes);
    if (xs.size() != ys.size())
        return false;
    points.reserve(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        // A gap in both lists is skipped, so two empty texts succeed with no points. A gap in only
        // one is refused: "1,,3" with "4,5,6" fails at the second pair.
        if (xs[i].empty() && ys[i].empty())
            continue;
        GeoPoint p;
        if (!ParseDecimalText(xs[i], p.lng) || !ParseDecimalText(ys[i], p.lat) || p.lng < -180.0 || p.lng > 180.0 ||
            p.lat < -90.0 || p.lat > 90.0) {
            points.clear();
            return false;
        }
        points.push_back(p);
    }
    return true;
}

std::wstring FormatDegrees(double value)
{
    wchar_t text[48];
    // swprintf counts wide characters, not bytes, hence the division.
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%.6f", value);
    return text;
}

std::wstring FormatLongitudes(const std::vector<GeoPoint>& points)
{
    return FormatList(points, true);
}

std::wstring FormatLatitudes(const std::vector<GeoPoint>& points)
{
    return FormatList(points, false);
}

} // namespace mapview
