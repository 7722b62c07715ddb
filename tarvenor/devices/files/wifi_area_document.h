#pragma once
// The area document "wifi_areas.xml" that terminals take as an offline task:
// the chosen map areas as "RpPoly_s" elements under one "Areas" root, texts
// as stored, printed by TinyXML's default printer (no declaration, no
// byte-order mark, LF line ends, four blanks per depth).
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/fleet/areas/dev_areas_xml.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wifi_area {

inline constexpr char kDocumentName[] = "wifi_areas.xml";
inline constexpr char kAreaAttr[] = "2048";

// One area as the document takes it: the marker's bytes unchanged (the
// area upload's document takes the same).
using Area = CDevAreasXml::Area;

// The fields of a marker record, each read up to its terminator or the end
// of its field.
Area AreaOf(const _tagGPSMapMarker& marker);

// Two latitudes and two longitudes are opposite corners of a rectangle: each
// pair is ordered as texts (byte-wise) and the lists become the four corners
// (a1,o1) (a1,o2) (a2,o2) (a2,o1). Any other lists stay as they are.
void ExpandRectangle(std::vector<std::string>& latitudes, std::vector<std::string>& longitudes);

// The points of an area: both lists split at every "," (an empty remainder
// included), then the rectangle rule.
void AreaPoints(const Area& area, std::vector<std::string>& latitudes, std::vector<std::string>& longitudes);

// The document's bytes: "num" is the latitude count, one "RpPoint_s" per
// pair both lists hold; "<Areas />" for no area.
std::string PrintDocument(const std::vector<Area>& areas);

} // namespace wifi_area
