#pragma once
// The region outlines: narrow text of records "#id|lng,lng,...|lat,lat,...\r"
// (degrees). The first record of an ID wins.
#include "components/libmapview/mapview_geocoder.h"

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

// One complete record of the file: its ID and where its two lists lie in the
// bytes (offsets and lengths inside the bytes scanned).
struct OutlineSpan {
    int32_t id = 0;
    size_t lngPos = 0, lngLen = 0;
    size_t latPos = 0, latLen = 0;
};

// The complete records in file order, repeated IDs included. A record
// without two "|", with a third one, with a bad ID, a piece of a list that
// is no number or lists of different lengths is left out and counted in
// *damage (when given), and so is a NUL byte anywhere. Shared with the
// library's region tree, which keeps the lists as text.
MAPVIEW_API std::vector<OutlineSpan> ScanOutlineFile(std::string_view bytes, size_t* damage);

// Outlines by region ID. A record that does not end in a carriage return
// ends the reading; one without two "|", with a bad ID or number, lists of
// different lengths or fewer than three points is skipped. Empty pieces of a
// list (a trailing comma) are ignored.
MAPVIEW_API std::map<int32_t, Outline> ParseOutlineFile(std::string_view bytes);

// The file at `path` (1..kOutlineFileMaxBytes bytes); empty when missing.
MAPVIEW_API std::map<int32_t, Outline> ReadOutlineFile(const std::string& path);

} // namespace mapview
