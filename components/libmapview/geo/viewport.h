#pragma once
// What a map window shows: a centre in world coordinates, a zoom level and a
// size in pixels; screen positions of world points and back, panning,
// zooming about a point and the tiles that cover the view.
#include "components/libmapview/geo/web_mercator.h"

#include <vector>

namespace mapview {

struct VisibleTile {
    TileId id;
    int left = 0;   // screen position of the tile's top-left pixel
    int top = 0;
};

struct Viewport {
    WorldPoint centre{0.5, 0.5};
    int zoom = 3;
    int width = 0;
    int height = 0;

    double Scale() const { return WorldPixels(zoom); }
    double ScreenX(double worldX) const { return (worldX - centre.x) * Scale() + width / 2.0; }
    double ScreenY(double worldY) const { return (worldY - centre.y) * Scale() + height / 2.0; }
    WorldPoint ToWorld(double screenX, double screenY) const;

    // Moves the picture by (dx, dy) pixels, as a drag does: the centre moves
    // the other way. The centre stays inside the world.
    void PanBy(double dx, double dy);
    // Changes the zoom level (held to kMinZoom..kMaxZoom) so that the world
    // point under (screenX, screenY) stays there.
    void ZoomAt(int newZoom, double screenX, double screenY);
    void CentreOn(WorldPoint world);

    // Every tile of the zoom level that shows in the view, nearest to the
    // centre first.
    std::vector<VisibleTile> Tiles() const;
};

} // namespace mapview
