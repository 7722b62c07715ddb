/*
 * Turns longitude and latitude into Gauss-Krueger plane metres and fills a shape's vertex list
 * with the results. SetPoints asks the shape for its list through Vertices and runs each point
 * through Project on ellipsoid 0. The polygon and corridor tests project the point under test on
 * the same ellipsoid, so both sides of the comparison lie in one plane.
 */
#include "tarvenor/fleet/fences/fence.h"

#include "tarvenor/fleet/geo/track_geo.h"

#include <cmath>

namespace {

struct GkEllipsoid {
    double a;            // semi-major axis, metres
    double e2;           // first eccentricity squared
    double ep2;          // second eccentricity squared
};

// Indexed by Project's ellipsoid argument; the range check there must follow any change in the
// number of rows.
constexpr GkEllipsoid kGkEllipsoids[] = {
    {6378137.0, 0.0066943799013, 0.00673949674227},
    {6378245.0, 0.006693421622966, 0.006738525414683},
    {6378140.0, 0.006694384999588, 0.006739501819473},
};

constexpr double kProjRadiansPerDegree = kGeoPi / 180.0;

// Meridian arc from the equator to latitude b (radians).
double GkMeridianArc(const GkEllipsoid& e, double b)
{
    // Each m term is the previous one times e2 and a fraction, so the series shrinks fast and
    // stops at the eighth power.
    const double m0 = e.a * (1 - e.e2);
    const double m2 = 3.0 / 2.0 * e.e2 * m0;
    const double m4 = 5.0 / 4.0 * e.e2 * m2;
    const double m6 = 7.0 / 6.0 * e.e2 * m4;
    const double m8 = 9.0 / 8.0 * e.e2 * m6;
    const double a0 = m0 + m2 / 2 + 3.0 / 8.0 * m4 + 5.0 / 16.0 * m6 + 35.0 / 128.0 * m8;
    const double a2 = m2 / 2 + m4 / 2 + 15.0 / 32.0 * m6 + 7.0 / 16.0 * m8;
    const double a4 = m4 / 8 + 3.0 / 16.0 * m6 + 7.0 / 32.0 * m8;
    const double a6 = m6 / 32 + m8 / 16;
    const double a8 = m8 / 128;
    return a0 * b - a2 / 2 * std::sin(2 * b) + a4 / 4 * std::sin(4 * b) - a6 / 6 * std::sin(6 * b) +
           a8 / 8 * std::sin(8 * b);
}

} // namespace

int CFence::ContainsPoint(const FencePoint& point, int /*reserved*/)
{
    return Contains(point);
}

void CFence::SetPoints(const std::vector<FencePoint>& points)
{
    // Null for a circle, which leaves the call without effect.
    std::vector<ProjectedPoint>* vertices = Vertices();
    if (!vertices)
        return;
    vertices->clear();
    vertices->reserve(points.size());
    for (const FencePoint& point : points) {
        ProjectedPoint projected;
        Project(point, 0, projected.x, projected.y);
        vertices->push_back(projected);
    }
}

// NaN coordinates fail the negated range test and are refused too. Longitude 116.4 gives (116.4 -
// 1.5) / -3 = -38.3, cut to -38, so zone 39 with central meridian 117.
bool CFence::Project(const FencePoint& point, int ellipsoid, double& x, double& y)
{
    if (ellipsoid < 0 || ellipsoid > 2)
        return false;
    // Beyond the globe the zone number overflows its int.
    if (!(std::fabs(point.lng) <= 180 && std::fabs(point.lat) <= 90))
        return false;
    const GkEllipsoid& e = kGkEllipsoids[ellipsoid];
    const double lngDegrees = point.lng;
    const double b = point.lat * kProjRadiansPerDegree;

    // Zone whose central meridian 3n lies within 1.5 degrees of the longitude.
    const int zone = 1 - static_cast<int>(std::trunc((lngDegrees - 1.5) / -3.0));
    const double sinB = std::sin(b);
    const double cosB = std::cos(b);
    const double t = std::tan(b);
    const double t2 = t * t;
    const double eta2 = e.ep2 * cosB * cosB;
    const double n = e.a / std::sqrt(1 - e.e2 * sinB * sinB);
    // Offset from the central meridian in radians, scaled by cosB; negative to the west.
    const double l = (lngDegrees - 3.0 * zone) * kProjRadiansPerDegree * cosB;
    const double l2 = l * l;

    x = GkMeridianArc(e, b) +
        n * t * l2 * (0.5 + l2 * ((5 - t2 + 9 * eta2 + 4 * eta2 * eta2) / 24 + l2 * (61 - 58 * t2 + t2 * t2) / 720));
    // On the central meridian l is 0, so longitude 117 gives y = 39500000. The 500000 keeps the
    // part within a zone positive to the west.
    y = n * l * (1 + l2 * ((1 - t2 + eta2) / 6 + l2 * (5 - 18 * t2 + t2 * t2 + 14 * eta2 - 58 * t2 * eta2) / 120)) +
        zone * 1000000.0 + 500000.0;
    return true;
}
