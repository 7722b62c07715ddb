/*
 * Converts between window pixels and the unit world square, moves the view and lists its tiles.
 * ToWorld is the common step: ZoomAt and Tiles both start from it, and it depends on the current
 * zoom through Scale(). PanBy and ZoomAt only work out a new centre and hand it to CentreOn, which
 * alone clamps it.
 */
#include "components/libmapview/geo/viewport.h"

#include <algorithm>
#include <cmath>

namespace mapview {

WorldPoint Viewport::ToWorld(double screenX, double screenY) const
{
    return WorldPoint{centre.x + (screenX - width / 2.0) / Scale(), centre.y + (screenY - height / 2.0) / Scale()};
}

void Viewport::CentreOn(WorldPoint world)
{
    centre.x = std::clamp(world.x, 0.0, 1.0);
    centre.y = std::clamp(world.y, 0.0, 1.0);
}

void Viewport::PanBy(double dx, double dy)
{
    CentreOn(WorldPoint{centre.x - dx / Scale(), centre.y - dy / Scale()});
}

void Viewport::ZoomAt(int newZoom, double screenX, double screenY)
{
    newZoom = std::clamp(newZoom, kMinZoom, kMaxZoom);
    const WorldPoint anchor = ToWorld(screenX, screenY);
    zoom = newZoom;
    // The anchor keeps its screen position: solve ScreenX(anchor.x) == screenX.
    CentreOn(WorldPoint{anchor.x - (screenX - width / 2.0) / Scale(), anchor.y - (screenY - height / 2.0) / Scale()});
}

std::vector<VisibleTile> Viewport::Tiles() const
{
    std::vector<VisibleTile> tiles;
    if (width <= 0 || height <= 0)
        return tiles;
    const int count = 1 << ClampZoom(zoom);
    const WorldPoint topLeft = ToWorld(0, 0);
    const WorldPoint bottomRight = ToWorld(width, height);
    // At zoom 3 a 500 pixel wide view centred on 0.5 spans 0.378 to 0.622, so columns 3 and 4 are
    // listed, with left edges at -6 and 250.
    const int x0 = std::max(0, static_cast<int>(std::floor(topLeft.x * count)));
    const int y0 = std::max(0, static_cast<int>(std::floor(topLeft.y * count)));
    const int x1 = std::min(count - 1, static_cast<int>(std::floor(bottomRight.x * count)));
    const int y1 = std::min(count - 1, static_cast<int>(std::floor(bottomRight.y * count)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            VisibleTile t;
            t.id = TileId{zoom, x, y};
            t.left = static_cast<int>(std::lround(ScreenX(static_cast<double>(x) / count)));
            t.top = static_cast<int>(std::lround(ScreenY(static_cast<double>(y) / count)));
            tiles.push_back(t);
        }
    }
    // The top-left corner a tile would have if centred in the view, so comparing corners ranks
    // tiles by their centres.
    const double cx = width / 2.0 - kTileSize / 2.0;
    const double cy = height / 2.0 - kTileSize / 2.0;
    std::stable_sort(tiles.begin(), tiles.end(), [&](const VisibleTile& a, const VisibleTile& b) {
        const double da = std::hypot(a.left - cx, a.top - cy);
        const double db = std::hypot(b.left - cx, b.top - cy);
        return da < db;
    });
    return tiles;
}

} // namespace mapview
