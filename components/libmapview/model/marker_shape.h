#pragma once
// Markers of a map: a point, rectangle, polygon, line or circle with a
// name, icon, colour and popup, built from the texts of MAP_UpdateMarker.
#include "components/libmapview/mapview_export.h"
#include "components/libmapview/geo/colour_text.h"
#include "components/libmapview/geo/web_mercator.h"
#include "components/libmapview/outline_file.h"

#include <map>
#include <string>
#include <vector>

namespace mapview {

constexpr Rgb kDefaultMarkerColour{0xFF, 0x00, 0x00};
// A circle larger than this is refused (a quarter of the earth's girth).
constexpr double kMaxCircleMetres = 10000000.0;

struct MarkerShape {
    int kind = 0;                   // MAP_MarkerKind; 0 while not drawn
    std::wstring name;
    std::vector<GeoPoint> points;   // a rectangle holds its four corners
    std::vector<WorldPoint> world;  // the points projected
    int icon = 0;
    Rgb colour = kDefaultMarkerColour;
    std::wstring popup;             // HTML as given
    std::wstring label;             // plain, shown beside a point
    double radiusMetres = 0;        // circles

    bool Drawn() const { return kind != 0; }
};

// The shape of MAP_UpdateMarker's arguments; false (shape untouched) when
// the kind is unknown, the lists do not parse (geo/coord_list.h), the point
// count does not fit the kind (point and circle one, rectangle two or more,
// polygon three or more, line two or more) or a circle's radius is not a
// whole number of metres in 1..kMaxCircleMetres. A colour that does not
// parse is red.
bool BuildMarkerShape(int kind, const wchar_t* name, const wchar_t* longitudes, const wchar_t* latitudes, int icon,
                      const wchar_t* colour, const wchar_t* popup, const wchar_t* extra, MarkerShape& shape);

// Markers by handle, in the order they were inserted. Handles come from one
// counter for every map, so a marker of another map is never found here.
class MAPVIEW_CLASS_API MarkerStore {
public:
    long Insert();
    bool Contains(long handle) const { return m_markers.count(handle) != 0; }
    bool Replace(long handle, MarkerShape shape);
    bool Remove(long handle);
    void Clear() { m_markers.clear(); }
    const MarkerShape* Find(long handle) const;
    const std::map<long, MarkerShape>& All() const { return m_markers; }

private:
    std::map<long, MarkerShape> m_markers;
};

// A text that may be null, copied up to a bound.
std::wstring CopyText(const wchar_t* text, size_t limit = 65536);

} // namespace mapview
