#pragma once
// The region file: UTF-16LE text of records "#id,name,parent,display text\r".
// Parent 0 marks a province, 1..100000 a district of that city, 100001 and
// above a city of that province.
#include "components/libmapview/mapview_geocoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mapview {

constexpr size_t kRegionFileMaxBytes = 16777215;
constexpr int32_t kLastCityId = 100000;
constexpr size_t kRegionNameChars = 31;     // longer names are cut
constexpr size_t kRegionDisplayChars = 127; // longer display texts are cut

enum class RegionKind { Province, City, District };

struct RegionRecord {
    int32_t id = 0;
    int32_t parent = 0;
    std::wstring name;
    std::wstring display;

    RegionKind Kind() const
    {
        return parent == 0 ? RegionKind::Province
                           : (parent <= kLastCityId ? RegionKind::District : RegionKind::City);
    }
};

// Records of the file's bytes, in file order. A record that does not end in
// a carriage return ends the reading; one with fewer than three commas, an
// ID or parent that is not a plain non-negative decimal, or ID 0 is skipped.
MAPVIEW_API std::vector<RegionRecord> ParseRegionFile(std::string_view bytes);

// The same, counting in *damage what a sound file never holds: each record
// skipped for a bad ID or parent, an odd last byte, a NUL unit. The library's
// region tree refuses a file with any.
MAPVIEW_API std::vector<RegionRecord> ParseRegionFile(std::string_view bytes, size_t* damage);

// The file at `path` (1..kRegionFileMaxBytes bytes); empty when missing.
MAPVIEW_API std::vector<RegionRecord> ReadRegionFile(const std::string& path);

// A plain non-negative decimal that fits int32_t.
MAPVIEW_API bool ParseRegionId(std::wstring_view text, int32_t& value);

} // namespace mapview
