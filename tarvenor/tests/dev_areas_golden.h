// The areas whose dev_areas.xml is pinned by tests/data/dev_areas.xml: the
// plain, loopback and window tests of the area upload fill the same store.
#pragma once

#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/model/mapobj/my_map_store.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace dev_areas_golden {

inline std::string GoldenPath()
{
    // tarvenor/tests/<this file>
    return (std::filesystem::path(__FILE__).parent_path() / "data" / "dev_areas.xml").string();
}

inline _tagGPSMapMarker Marker(int id, int kind, const char* name, const char* lat, const char* lng)
{
    _tagGPSMapMarker marker{};
    marker.nID = id;
    marker.nType = kind;
    std::strncpy(marker.szName, name, sizeof(marker.szName) - 1);
    std::strncpy(marker.szWeiDu, lat, sizeof(marker.szWeiDu) - 1);
    std::strncpy(marker.szJingDu, lng, sizeof(marker.szJingDu) - 1);
    return marker;
}

// Three areas: markup and a control character in a name, latitudes "1,2,3"
// over longitudes "4,5", a GBK name with trailing commas, and a UTF-8 named
// line whose lists live beside its header.
inline void FillGoldenStore(CVMgrMyMapInfomation& store)
{
    store.AddMapMarker(Marker(101, MAP_MARKER_POLYGON, "R&D <1> \"a\" 'b' &#x3C;\x07", "1,2,3", "4,5"));
    store.AddMapMarker(Marker(102, MAP_MARKER_RECTANGLE, "\xC7\xF8\xD3\xF2", "22.5,22.6,", "114.1,114.2,"));
    auto line = std::make_unique<_tagGPSMapLine>();
    std::memset(line.get(), 0, sizeof(*line));
    line->marker = Marker(103, MAP_MARKER_LINE, "\xE5\x8C\xBA\xE5\x9F\x9F", "", "");
    std::strcpy(line->szWeiDu, "22.51,22.52");
    std::strcpy(line->szJingDu, "114.01,114.02");
    store.AddMapLine(*line);
}

} // namespace dev_areas_golden
