/*
 * Checks the texts that describe a marker, builds a shape from them with its points already
 * projected, and keeps shapes in a map by handle. Insertion only reserves a handle with an undrawn
 * shape; a built shape gets in through Replace, which accepts only handles still present. The
 * handle counter is atomic and shared by all stores, but the map has no lock here, so callers must
 * hold their own.
 */
#include "components/libmapview/model/marker_shape.h"

#include "components/libmapview/coord_text.h"
#include "components/libmapview/geo/coord_list.h"
#include "components/libmapview/mapview_map.h"

#include <atomic>
#include <cmath>
#include <cwchar>

namespace mapview {

namespace {

std::atomic<long> g_lastMarkerHandle{0x4D4B0000L};

// Reads extra through a bounded view, a null as empty text, and writes metres only once every
// check has passed.
bool RadiusOf(const wchar_t* extra, double& metres)
{
    double value = 0;
    const size_t length = BoundedLength(extra, 41);
    if (!ParseDecimalText(std::wstring_view(extra ? extra : L"", length), value) || value != std::floor(value) ||
        value < 1.0 || value > kMaxCircleMetres)
        return false;
    metres = value;
    return true;
}

} // namespace

std::wstring CopyText(const wchar_t* text, size_t limit)
{
    return text ? std::wstring(text, wcsnlen(text, limit)) : std::wstring();
}

bool BuildMarkerShape(int kind, const wchar_t* name, const wchar_t* longitudes, const wchar_t* latitudes, int icon,
                      const wchar_t* colour, const wchar_t* popup, const wchar_t* extra, MarkerShape& shape)
{
    std::vector<GeoPoint> points;
    if (!ParseCoordLists(longitudes, latitudes, points))
        return false;
    // Filled apart from the caller's shape, so a refusal in the switch cannot leave that half
    // changed. The label is not set here and so comes out empty.
    MarkerShape built;
    switch (kind) {
    case MAP_SHAPE_POINT:
        if (points.size() != 1)
            return false;
        break;
    case MAP_SHAPE_CIRCLE:
        if (points.size() != 1 || !RadiusOf(extra, built.radiusMetres))
            return false;
        break;
    case MAP_SHAPE_RECTANGLE:
        if (points.size() < 2)
            return false;
        if (points.size() == 2) {
            // Two corners make the four.
            const GeoPoint a = points[0], b = points[1];
            // Goes round the edge, so neighbouring corners share a side: (10,50) and (20,40)
            // become (10,50), (20,50), (20,40), (10,40).
            points = {a, GeoPoint{b.lng, a.lat}, b, GeoPoint{a.lng, b.lat}};
        }
        break;
    case MAP_SHAPE_POLYGON:
        if (points.size() < 3)
            return false;
        break;
    case MAP_SHAPE_LINE:
        if (points.size() < 2)
            return false;
        break;
    default:
        return false;
    }
    built.kind = kind;
    built.name = CopyText(name, 1024);
    built.icon = icon;
    built.colour = ParseColourText(colour).value_or(kDefaultMarkerColour);
    built.popup = CopyText(popup);
    built.world.reserve(points.size());
    // Must run before points is moved away below; world keeps the same order and count.
    for (const GeoPoint& p : points)
        built.world.push_back(LngLatToWorld(p.lng, p.lat));
    built.points = std::move(points);
    shape = std::move(built);
    return true;
}

long MarkerStore::Insert()
{
    const long handle = ++g_lastMarkerHandle;
    m_markers.emplace(handle, MarkerShape{});
    return handle;
}

bool MarkerStore::Replace(long handle, MarkerShape shape)
{
    const auto it = m_markers.find(handle);
    if (it == m_markers.end())
        return false;
    it->second = std::move(shape);
    return true;
}

bool MarkerStore::Remove(long handle)
{
    return m_markers.erase(handle) != 0;
}

const MarkerShape* MarkerStore::Find(long handle) const
{
    const auto it = m_markers.find(handle);
    return it == m_markers.end() ? nullptr : &it->second;
}

} // namespace mapview
