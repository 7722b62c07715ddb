#pragma once
// The three files of the region tree in the program folder's
// AdministrativeRegion/: the region file of the current language, the
// outlines (LatitudeAndLongitude) and the selected cities (SelCityID). The
// record formats are those the map component's geocoder reads, through the
// same readers; a damaged region or outline file is refused whole.
#include "libdeskbase/model/mapobj/region_record.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace deskbase {

// Parent values: a province has 0, a district the ID of its city (at most
// kLastCityRegionId), a city the ID of its province (above it).
constexpr int32_t kLastCityRegionId = 100000;
inline bool IsProvinceParent(int32_t parent) { return parent == 0; }
inline bool IsDistrictParent(int32_t parent) { return parent >= 1 && parent <= kLastCityRegionId; }

constexpr size_t kRegionFileMaxBytes = 16777215;
constexpr size_t kOutlineFileMaxBytes = 52428799;
constexpr size_t kSelCityFileMaxBytes = 1999;

// The records of a region file's bytes in file order; empty when the bytes
// hold no complete record or are damaged (a bad ID or parent in a record, an
// odd byte count, a NUL unit).
std::vector<_tagAdministrativeRegions> ParseRegionRecords(const std::string& bytes);
// The same of the file at `path` (1..kRegionFileMaxBytes bytes).
std::vector<_tagAdministrativeRegions> ReadRegionRecords(const std::string& path);

// The outline text: the whole file, each list terminated in place, and per
// region ID the offsets of its longitude and latitude lists (the first
// record of an ID wins).
struct RegionOutlines {
    struct Lists {
        size_t lng = 0;
        size_t lat = 0;
    };
    std::string text;
    std::map<int32_t, Lists> index;

    // The list at an offset of the index, "" for one outside the text.
    const char* ListAt(size_t offset) const;
};

// Outlines of a file's bytes; nothing indexed when the bytes hold no
// complete record or are damaged (a record without its two "|" or with a
// third, a bad ID, a list piece that is no number, lists of different
// lengths, a NUL byte).
RegionOutlines ParseRegionOutlines(std::string bytes);
// The same of the file at `path` (1..kOutlineFileMaxBytes bytes).
RegionOutlines ReadRegionOutlines(const std::string& path);

// Selected city IDs of a SelCityID text ("5,7,"); pieces that are no
// decimal number are left out.
std::set<int32_t> ParseSelectedCities(const std::string& text);
// The same of the file at `path` (fewer than 2000 bytes, else nothing).
std::set<int32_t> ReadSelectedCities(const std::string& path);
// Writes "%d," for each city, replacing the file whole; false when it
// cannot be written.
bool WriteSelectedCities(const std::string& path, const std::set<int32_t>& cities);

} // namespace deskbase
