/*
 * Measures the great-circle distance from a point to the circle's centre, remembers it, and
 * answers 1 only when it is below the radius.
 */
#include "tarvenor/fleet/fences/fence_circle.h"

#include "tarvenor/fleet/geo/track_geo.h"

void CFenceCircle::SetCircle(double centreLng, double centreLat, double radiusMetres)
{
    m_centreLng = centreLng;
    m_centreLat = centreLat;
    m_radius = radiusMetres;
}

int CFenceCircle::Contains(const FencePoint& point)
{
    // The measure includes an added 0.5 metre, so a radius of 0 contains nothing.
    m_lastDistance = GetGpsDistance(point.lat, point.lng, m_centreLat, m_centreLng);
    return m_lastDistance < m_radius ? 1 : 0;
}
