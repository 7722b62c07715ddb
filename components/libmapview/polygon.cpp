#include "components/libmapview/polygon.h"

namespace mapview {

bool OutlineContains(const Outline& outline, double lng, double lat)
{
    if (outline.size() < 3)
        return false;
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const GeoPoint& a = outline[i];
        const GeoPoint& b = outline[j];
        // Half-open in latitude: an edge counts for lat in [min, max).
        if ((a.lat > lat) != (b.lat > lat)) {
            const double crossLng = a.lng + (lat - a.lat) * (b.lng - a.lng) / (b.lat - a.lat);
            if (lng < crossLng)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace mapview
