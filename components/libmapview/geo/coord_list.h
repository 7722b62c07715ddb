#pragma once
// Coordinate texts of markers, regions and tracks: a longitude list and a
// latitude list of decimal degrees separated by commas ("113.9,114.0" and
// "22.5,22.6"), one text each for a single point. Pairs whose two entries
// are both empty (a trailing comma, a point without a position) are
// skipped; anything else that is not a pair of numbers in range refuses the
// whole lists.
#include "components/libmapview/outline_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mapview {

// Longer lists are refused (a line marker's list is at most 110,000 bytes).
constexpr size_t kMaxCoordListChars = 1u << 20;

// True with the points in order; false (points emptied) for lists of
// different lengths, a piece that is no plain decimal, a longitude outside
// -180..180, a latitude outside -90..90, a text over kMaxCoordListChars or a
// null text.
bool ParseCoordLists(const wchar_t* longitudes, const wchar_t* latitudes, std::vector<GeoPoint>& points);
bool ParseCoordLists(std::wstring_view longitudes, std::wstring_view latitudes, std::vector<GeoPoint>& points);

// "%.6f" of each longitude (latitude) joined by commas.
std::wstring FormatLongitudes(const std::vector<GeoPoint>& points);
std::wstring FormatLatitudes(const std::vector<GeoPoint>& points);
std::wstring FormatDegrees(double value);

// A bounded length of a wide text that may be null (0 then).
size_t BoundedLength(const wchar_t* text, size_t limit);

} // namespace mapview
