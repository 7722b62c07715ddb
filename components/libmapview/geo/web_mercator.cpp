/*
 * Holds the projection arithmetic between degrees, the unit world square, tile indices and metres.
 * The functions keep no state; zoom levels pass through ClampZoom, so shifts and scales stay
 * within 0 to kMaxZoom.
 */
#include "components/libmapview/geo/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mapview {

WorldPoint LngLatToWorld(double lng, double lat)
{
    const double clamped = std::clamp(lat, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    const double phi = clamped * std::numbers::pi / 180.0;
    WorldPoint w;
    w.x = (lng + 180.0) / 360.0;
    // The equator gives tan(pi/4) = 1, whose logarithm is 0, so y is 0.5. The poles would give
    // infinite values, hence the clamp above.
    w.y = 0.5 - std::log(std::tan(std::numbers::pi / 4.0 + phi / 2.0)) / (2.0 * std::numbers::pi);
    return w;
}

void WorldToLngLat(WorldPoint world, double& lng, double& lat)
{
    lng = world.x * 360.0 - 180.0;
    const double n = std::numbers::pi * (1.0 - 2.0 * world.y);
    lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
}

double WorldPixels(int zoom)
{
    // 256 doubled once per level: zoom 3 gives 2048.
    return std::ldexp(static_cast<double>(kTileSize), ClampZoom(zoom));
}

int ClampZoom(int zoom)
{
    return std::clamp(zoom, 0, kMaxZoom);
}

TileId TileAt(WorldPoint world, int z)
{
    z = ClampZoom(z);
    const int count = 1 << z;
    const auto index = [count](double v) {
        // World coordinate 1.0 would give index count, one past the last tile, so it is held at
        // count - 1.
        return std::clamp(static_cast<int>(std::floor(v * count)), 0, count - 1);
    };
    return TileId{z, index(world.x), index(world.y)};
}

double GroundDistanceMetres(double lng1, double lat1, double lng2, double lat2)
{
    constexpr double rad = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLng = (lng2 - lng1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Haversine formula; rounding can lift the root just above 1 for opposite points, where asin
    // would return NaN.
    return 2.0 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(a)));
}

double MetresPerPixel(double lat, int zoom)
{
    const double circumference = 2.0 * std::numbers::pi * kEarthRadiusMetres;
    return circumference * std::cos(lat * std::numbers::pi / 180.0) / WorldPixels(zoom);
}

} // namespace mapview
