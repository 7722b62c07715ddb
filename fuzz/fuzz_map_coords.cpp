// The map's coordinate texts on arbitrary bytes: the first byte picks where
// the rest (read as UTF-8) is cut into a longitude text and a latitude
// text, which go through the list parser, every marker kind, a track point
// and the colour and layer texts. Whatever is accepted holds points in
// range, in the counts the kinds require.
#include "components/libmapview/coord_text.h"
#include "components/libmapview/geo/colour_text.h"
#include "components/libmapview/geo/coord_list.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/map_state.h"
#include "components/libmapview/model/marker_shape.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::wstring WideOf(std::string_view bytes)
{
    // Each byte a character, so that commas, digits and NULs land as given.
    std::wstring wide;
    wide.reserve(bytes.size());
    for (unsigned char c : bytes)
        wide.push_back(static_cast<wchar_t>(c));
    return wide;
}

void CheckPoints(const std::vector<mapview::GeoPoint>& points)
{
    for (const mapview::GeoPoint& p : points)
        if (!(p.lng >= -180.0 && p.lng <= 180.0 && p.lat >= -90.0 && p.lat <= 90.0))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t cut = rest.size() * data[0] / 255;
    const std::wstring lngs = WideOf(rest.substr(0, cut));
    const std::wstring lats = WideOf(rest.substr(cut));

    std::vector<mapview::GeoPoint> points;
    if (mapview::ParseCoordLists(lngs.c_str(), lats.c_str(), points))
        CheckPoints(points);
    else if (!points.empty())
        std::abort();

    for (int kind : {MAP_SHAPE_POINT, MAP_SHAPE_RECTANGLE, MAP_SHAPE_POLYGON, MAP_SHAPE_LINE,
                     MAP_SHAPE_CIRCLE}) {
        mapview::MarkerShape shape;
        if (!mapview::BuildMarkerShape(kind, L"n", lngs.c_str(), lats.c_str(), 0, lats.c_str(), L"", lats.c_str(),
                                       shape))
            continue;
        CheckPoints(shape.points);
        const size_t n = shape.points.size();
        if (shape.world.size() != n || n == 0 || ((kind == MAP_SHAPE_POINT || kind == MAP_SHAPE_CIRCLE) && n != 1) ||
            (kind == MAP_SHAPE_POLYGON && n < 3) || (kind != MAP_SHAPE_POINT && kind != MAP_SHAPE_CIRCLE && n < 2))
            std::abort();
        if (kind == MAP_SHAPE_CIRCLE && !(shape.radiusMetres >= 1.0 && shape.radiusMetres <= mapview::kMaxCircleMetres))
            std::abort();
    }

    double lng = 0, lat = 0;
    if (mapview::ParseCoordinateTexts(lngs.c_str(), lats.c_str(), lng, lat))
        CheckPoints({mapview::GeoPoint{lng, lat}});
    (void)mapview::ParseColourText(lngs.c_str());
    for (int layer : mapview::ParseLayerList(lats.c_str()))
        if (layer < 0 || layer > 1000)
            std::abort();
    return 0;
}
