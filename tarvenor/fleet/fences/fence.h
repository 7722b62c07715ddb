#pragma once
// An area shape that decides whether a geographic point lies inside it.
// Points enter as longitude and latitude in degrees; polygons and corridors
// keep their vertices projected to plane metres (Gauss-Krueger, 3-degree
// zones). Shapes come from CFenceFactory and go back to it. One caller uses a
// shape at a time.
#include "tarvenor/fleet/fences/obj_base.h"

#include <vector>

// Longitude then latitude, in degrees.
struct FencePoint {
    double lng = 0;
    double lat = 0;
};

// A projected point: x the northing, y the easting with the zone number in
// the millions, in metres.
struct ProjectedPoint {
    double x = 0;
    double y = 0;
};

// Type numbers, selecting the factory's pool.
enum EFenceType { FENCE_POLYGON = 0, FENCE_CIRCLE = 1, FENCE_LINE = 2 };

class CFence : public CObjBase {
public:
    // 1 when the point is inside, else 0; reserved is passed as 0.
    virtual int ContainsPoint(const FencePoint& point, int reserved);
    virtual int Contains(const FencePoint& point) = 0;

    // Replaces the vertices of a polygon or corridor by the points projected
    // in order (ellipsoid 0); a circle ignores them.
    void SetPoints(const std::vector<FencePoint>& points);

    // Gauss-Krueger projection on ellipsoid 0, 1 or 2; false (nothing
    // written) for another ellipsoid.
    static bool Project(const FencePoint& point, int ellipsoid, double& x, double& y);

protected:
    // The vertices SetPoints fills; null for shapes without vertices.
    virtual std::vector<ProjectedPoint>* Vertices() { return nullptr; }
};
