#pragma once
// Web Mercator: degrees to the unit world square and back, tiles of 256
// pixels, zoom levels and ground distances.
//
// World coordinates run from 0 to 1: x eastwards from 180 degrees west, y
// southwards from the northern edge of the projection (85.0511 degrees).
namespace mapview {

constexpr int kTileSize = 256;
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 18;
constexpr double kMaxMercatorLatitude = 85.05112877980659;
// Mean earth radius of the projection's sphere, metres.
constexpr double kEarthRadiusMetres = 6378137.0;

struct WorldPoint {
    double x = 0;
    double y = 0;
};

struct TileId {
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const TileId&) const = default;
};

// Latitudes beyond the projection's edge are held at the edge.
WorldPoint LngLatToWorld(double lng, double lat);
void WorldToLngLat(WorldPoint world, double& lng, double& lat);

// Pixels across the whole world at a zoom level (256 at zoom 0).
double WorldPixels(int zoom);
int ClampZoom(int zoom);

// The tile that holds the world point at zoom z (x and y in 0 .. 2^z - 1).
TileId TileAt(WorldPoint world, int z);

// Great-circle distance on the projection's sphere, metres.
double GroundDistanceMetres(double lng1, double lat1, double lng2, double lat2);

// Metres that one pixel spans at a latitude and zoom level.
double MetresPerPixel(double lat, int zoom);

} // namespace mapview
