/*
 * Answers which region surrounds a point. Load sorts the regions that have an outline into one
 * list for each kind, and Resolve tests those lists from district outwards to province. Load must
 * come first; before it, or with no data, each query gives the "unknown" answer.
 */
#include "components/libmapview/region_index.h"

#include "components/libmapview/polygon.h"

namespace mapview {

namespace {

const wchar_t kUnknown[] = L"unknown";

std::wstring DisplayOf(const RegionRecord& r) { return r.display.empty() ? r.name : r.display; }

} // namespace

void RegionIndex::Load(const std::vector<RegionRecord>& records, std::map<int32_t, Outline> outlines)
{
    m_regions.clear();
    for (const RegionRecord& r : records) {
        auto it = m_regions.find(r.id);
        if (it == m_regions.end())
            m_regions.emplace(r.id, r);
        else if (r.Kind() == RegionKind::City && it->second.Kind() == RegionKind::City)
            it->second = r;
    }
    m_outlines = std::move(outlines);
    m_provinces.clear();
    m_cities.clear();
    m_districts.clear();
    for (const auto& [id, r] : m_regions) {
        // A region without an outline cannot be hit by a point, but it stays in m_regions, so a
        // district can still name it as its parent city.
        if (!m_outlines.count(id))
            continue;
        switch (r.Kind()) {
        case RegionKind::Province: m_provinces.push_back(id); break;
        case RegionKind::City: m_cities.push_back(id); break;
        case RegionKind::District: m_districts.push_back(id); break;
        }
    }
}

const RegionRecord* RegionIndex::Find(int32_t id) const
{
    const auto it = m_regions.find(id);
    return it == m_regions.end() ? nullptr : &it->second;
}

// The at calls find their entries because Load lists only IDs present in both maps. Where outlines
// overlap, the lowest ID wins. The pointer holds until the next Load.
const RegionRecord* RegionIndex::Containing(const std::vector<int32_t>& ids, double lng, double lat) const
{
    for (int32_t id : ids)
        if (OutlineContains(m_outlines.at(id), lng, lat))
            return &m_regions.at(id);
    return nullptr;
}

GeoAnswer RegionIndex::Resolve(double lng, double lat) const
{
    GeoAnswer answer;
    const RegionRecord* district = Containing(m_districts, lng, lat);
    const RegionRecord* city = district ? Find(district->parent) : nullptr;
    // The district's recorded parent comes first; the outlines decide only when that parent is
    // absent or is no city.
    if (!city || city->Kind() != RegionKind::City)
        city = Containing(m_cities, lng, lat);
    const RegionRecord* province = nullptr;
    if (!city) {
        province = Containing(m_provinces, lng, lat);
    }
    const RegionRecord* innermost = district ? district : (city ? city : province);
    if (!innermost) {
        answer.address = kUnknown;
        answer.city = kUnknown;
        return answer;
    }
    answer.found = true;
    answer.address = DisplayOf(*innermost);
    // With a district but no city, the enclosing province gives the city text, and failing that
    // the district's own name.
    answer.city = city ? city->name : (province ? province->name : innermost->name);
    return answer;
}

} // namespace mapview
