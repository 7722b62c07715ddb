/*
 * Decides whether a point lies in a corridor by projecting it and measuring its plane distance to
 * each segment in turn, stopping at the first one nearer than the half-width.
 */
#include "tarvenor/fleet/fences/fence_line.h"

#include <cmath>

namespace {

constexpr double kCorridorTouch = 0.00001; // metres

double PlaneLength(const ProjectedPoint& a, const ProjectedPoint& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

} // namespace

double CFenceLine::SegmentDistance(const ProjectedPoint& p, const ProjectedPoint& a, const ProjectedPoint& b)
{
    const double toB = PlaneLength(p, b);
    const double toA = PlaneLength(p, a);
    if (toB <= kCorridorTouch || toA <= kCorridorTouch)
        return 0;
    const double c = PlaneLength(a, b);
    // A segment of almost no length is treated as a point, which also keeps c from being a zero
    // divisor below.
    if (c <= kCorridorTouch)
        return toB;
    // Beyond one end the nearest point is that end.
    if (c * c + toA * toA < toB * toB)
        return toA;
    if (toA * toA > toB * toB + c * c)
        return toB;
    // Otherwise the height over a-b, by Heron's formula.
    const double s = (c + toA + toB) / 2;
    // With a (0,0), b (10,0) and p (5,3), toA and toB are 5.83, s is 10.83, the area is 15 and the
    // height 2 * 15 / 10 = 3.
    return 2 * std::sqrt(s * (s - toB) * (s - toA) * (s - c)) / c;
}

int CFenceLine::Contains(const FencePoint& point)
{
    if (m_vertices.size() < 2)
        return 0;
    ProjectedPoint p;
    Project(point, 0, p.x, p.y);
    for (size_t i = 0; i + 1 < m_vertices.size(); ++i) {
        const double distance = SegmentDistance(p, m_vertices[i], m_vertices[i + 1]);
        if (distance >= 0 && distance < m_halfWidth)
            return 1;
    }
    return 0;
}
