// Web Mercator and tile maths against values worked out by hand, and the
// viewport's pans, zooms and tile lists.
#include "components/libmapview/geo/viewport.h"
#include "components/libmapview/geo/web_mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace mercator_test {

using namespace mapview;

TEST(WebMercator, WorldCoordinatesOfKnownPoints)
{
    struct Case {
        double lng, lat, x, y;
    };
    // x = (lng + 180) / 360; y = 1/2 - ln(tan(pi/4 + lat/2)) / (2 pi).
    const Case cases[] = {
        {0, 0, 0.5, 0.5},
        {-180, 0, 0.0, 0.5},
        {90, 0, 0.75, 0.5},
        {-90, 45, 0.25, 0.359725037},             // tan(67.5 deg) = 2.41421, ln = 0.881374
        {113.934280, 22.543096, 0.816484111, 0.435699177},
        {0, 89.9, 0.5, 0.0},                     // held at the projection's edge
        {0, -89.9, 0.5, 1.0},
    };
    for (const Case& c : cases) {
        const WorldPoint w = LngLatToWorld(c.lng, c.lat);
        EXPECT_NEAR(w.x, c.x, 1e-8) << c.lng << "," << c.lat;
        EXPECT_NEAR(w.y, c.y, 1e-8) << c.lng << "," << c.lat;
    }
    double lng = 0, lat = 0;
    WorldToLngLat(WorldPoint{0.816484111, 0.435699177}, lng, lat);
    EXPECT_NEAR(lng, 113.934280, 1e-6);
    EXPECT_NEAR(lat, 22.543096, 1e-6);
}

TEST(WebMercator, TilesAndScales)
{
    // 0.816484111 * 4096 = 3344.32 and 0.435699177 * 4096 = 1784.62.
    EXPECT_EQ(TileAt(LngLatToWorld(113.934280, 22.543096), 12), (TileId{12, 3344, 1784}));
    EXPECT_EQ(TileAt(LngLatToWorld(-90, 45), 1), (TileId{1, 0, 0}));
    EXPECT_EQ(TileAt(LngLatToWorld(180, -85), 3), (TileId{3, 7, 7})); // the last tile, not one past it
    EXPECT_EQ(TileAt(LngLatToWorld(0, 0), 0), (TileId{0, 0, 0}));
    EXPECT_DOUBLE_EQ(WorldPixels(0), 256);
    EXPECT_DOUBLE_EQ(WorldPixels(12), 1048576);
    // The equator's girth over 256 pixels, and half of it over 262144 at 60 degrees.
    EXPECT_NEAR(MetresPerPixel(0, 0), 156543.034, 1e-3);
    EXPECT_NEAR(MetresPerPixel(60, 10), 76.437, 1e-3);
    // One degree of longitude on the equator: 2 pi R / 360.
    EXPECT_NEAR(GroundDistanceMetres(0, 0, 1, 0), 111319.49, 0.01);
    EXPECT_NEAR(GroundDistanceMetres(10, 20, 10, 20), 0, 1e-9);
}

TEST(Viewport, ScreenPositionsPansAndZoomAboutAPoint)
{
    Viewport v;
    v.zoom = 2; // 1024 pixels across the world
    v.width = 800;
    v.height = 600;
    v.CentreOn(WorldPoint{0.5, 0.5});
    EXPECT_DOUBLE_EQ(v.ScreenX(0.5), 400);
    EXPECT_DOUBLE_EQ(v.ScreenY(0.25), 300 - 256);
    const WorldPoint w = v.ToWorld(656, 300);
    EXPECT_DOUBLE_EQ(w.x, 0.75);
    EXPECT_DOUBLE_EQ(w.y, 0.5);

    // A drag of 100 pixels to the right shows what lay 100 pixels to the left.
    v.PanBy(100, 0);
    EXPECT_DOUBLE_EQ(v.centre.x, 0.5 - 100.0 / 1024);
    v.PanBy(-100, 0);

    // Zooming in about (656, 300) keeps world x 0.75 there: at 2048 pixels
    // the centre is 256 pixels (0.125) west of it.
    v.ZoomAt(3, 656, 300);
    EXPECT_EQ(v.zoom, 3);
    EXPECT_DOUBLE_EQ(v.centre.x, 0.625);
    EXPECT_DOUBLE_EQ(v.ScreenX(0.75), 656);
    v.ZoomAt(40, 0, 0);
    EXPECT_EQ(v.zoom, kMaxZoom);
    v.ZoomAt(-3, 0, 0);
    EXPECT_EQ(v.zoom, kMinZoom);

    // The centre never leaves the world.
    v.PanBy(1e9, -1e9);
    EXPECT_DOUBLE_EQ(v.centre.x, 0.0);
    EXPECT_DOUBLE_EQ(v.centre.y, 1.0);
}

TEST(Viewport, TilesCoverTheViewNearestFirst)
{
    Viewport v;
    v.zoom = 2;
    v.width = 800;
    v.height = 600;
    v.CentreOn(WorldPoint{0.5, 0.5});
    // World x 0.109..0.891 and y 0.207..0.793 at 4 tiles a side: all 16.
    const std::vector<VisibleTile> tiles = v.Tiles();
    ASSERT_EQ(tiles.size(), 16u);
    std::set<std::pair<int, int>> seen;
    for (const VisibleTile& t : tiles) {
        EXPECT_EQ(t.id.z, 2);
        EXPECT_EQ(t.left, 400 + (t.id.x - 2) * 256);
        EXPECT_EQ(t.top, 300 + (t.id.y - 2) * 256);
        seen.insert({t.id.x, t.id.y});
    }
    EXPECT_EQ(seen.size(), 16u);
    // The four around the centre come before the corners.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(tiles[i].id.x == 1 || tiles[i].id.x == 2) << i;
        EXPECT_TRUE(tiles[i].id.y == 1 || tiles[i].id.y == 2) << i;
    }
    // A view at the world's western edge lists no tile west of it.
    v.zoom = 10;
    v.CentreOn(WorldPoint{0.0, 0.5});
    for (const VisibleTile& t : v.Tiles())
        EXPECT_GE(t.id.x, 0);
    v.width = 0;
    EXPECT_TRUE(v.Tiles().empty());
}

} // namespace mercator_test
