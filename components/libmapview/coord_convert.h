#pragma once
// Conversions between the coordinate systems the maps draw in: WGS-84 (what
// terminals report), GCJ-02 (the national offset) and the second offset,
// which is applied on top of GCJ-02. Degrees, longitude first.
namespace mapview {

enum CoordSystem {
    COORD_WGS84 = 0,
    COORD_GCJ02 = 1,
    COORD_SECOND = 2,
    // Marker records of one map type name GCJ-02 by this number.
    COORD_GCJ02_ALIAS = 3,
};

// True outside the rectangle in which the national offset applies; there
// GCJ-02 equals WGS-84.
bool IsOutsideOffsetArea(double lng, double lat);

void Wgs84ToGcj02(double lng, double lat, double& outLng, double& outLat);
// Inverted by iteration: a round trip of a WGS-84 point agrees within about
// 1e-9 degrees, also at the border of the area. Where a GCJ-02 point is both
// the image of a point of the area and an untouched outside point (beyond
// the east and north borders) the point of the area is given.
void Gcj02ToWgs84(double lng, double lat, double& outLng, double& outLat);
void Gcj02ToSecond(double lng, double lat, double& outLng, double& outLat);
void SecondToGcj02(double lng, double lat, double& outLng, double& outLat);

// Any known system to any other. False for an unknown system number or a
// pair outside -180..180 / -90..90 (or not finite); the outputs are then
// untouched.
bool ConvertCoordinates(int from, double lng, double lat, int to, double& outLng, double& outLat);

} // namespace mapview
