#include "tarvenor/fleet/fences/fence_polygon.h"

int CFencePolygon::Contains(const FencePoint& point)
{
    if (m_vertices.empty())
        return 0;
    ProjectedPoint p;
    Project(point, 0, p.x, p.y);

    // A ray from the point towards growing x; the half-open y test counts a
    // vertex shared by two edges once, and edges of constant y are skipped.
    bool inside = false;
    const size_t count = m_vertices.size();
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const ProjectedPoint& vi = m_vertices[i];
        const ProjectedPoint& vj = m_vertices[j];
        if (vi.y == vj.y)
            continue;
        const bool spans = (vi.y <= p.y && p.y < vj.y) || (vj.y <= p.y && p.y < vi.y);
        if (spans && p.x < vi.x + (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y))
            inside = !inside;
    }
    return inside ? 1 : 0;
}
