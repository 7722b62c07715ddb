#pragma once
// The regions and their outlines, and the innermost region around a point.
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/outline_file.h"
#include "components/libmapview/region_file.h"

#include <map>
#include <vector>

namespace mapview {

class RegionIndex {
public:
    // Files regions by kind; a repeated province or district ID keeps its
    // first record, a repeated city ID takes the last.
    void Load(const std::vector<RegionRecord>& records, std::map<int32_t, Outline> outlines);

    bool Empty() const { return m_regions.empty() || m_outlines.empty(); }

    // The innermost region (district, else city, else province) whose outline
    // holds the point: address = its display text (its name when that is
    // empty), city = the city it lies in (the province when there is none).
    // Nothing found: found = false and "unknown" for both texts.
    GeoAnswer Resolve(double lng, double lat) const;

private:
    const RegionRecord* Find(int32_t id) const;
    const RegionRecord* Containing(const std::vector<int32_t>& ids, double lng, double lat) const;

    std::map<int32_t, RegionRecord> m_regions;
    std::map<int32_t, Outline> m_outlines;
    std::vector<int32_t> m_provinces, m_cities, m_districts; // ascending IDs
};

} // namespace mapview
