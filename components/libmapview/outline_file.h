#pragma once
// The region outlines: narrow text of records "#id|lng,lng,...|lat,lat,...\r"
// (degrees). The first record of an ID wins.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mapview {

constexpr size_t kOutlineFileMaxBytes = 52428799;

struct GeoPoint {
    double lng = 0;
    double lat = 0;
};

using Outline = std::vector<GeoPoint>;

// Outlines by region ID. A record that does not end in a carriage return
// ends the reading; one without two "|", with a bad ID or number, lists of
// different lengths or fewer than three points is skipped. Empty pieces of a
// list (a trailing comma) are ignored.
std::map<int32_t, Outline> ParseOutlineFile(std::string_view bytes);

// The file at `path` (1..kOutlineFileMaxBytes bytes); empty when missing.
std::map<int32_t, Outline> ReadOutlineFile(const std::string& path);

} // namespace mapview
