#pragma once
// The real-time search's test of many positions against one area. It gives
// the answers of CSearchAreaFence::Contains for the same shape, but a polygon
// is tested on its own projected vertices: a point outside their box costs a
// projection and four comparisons, and a point inside it meets only the
// edges of its easting band instead of every edge.
#include "tarvenor/fleet/areas/dlg_dev_search_fence_rules.h"
#include "tarvenor/fleet/fences/fence.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAreaPointTest {
public:
    explicit CAreaPointTest(const SearchAreaShape& shape);
    ~CAreaPointTest();
    CAreaPointTest(const CAreaPointTest&) = delete;
    CAreaPointTest& operator=(const CAreaPointTest&) = delete;

    // Degrees as single precision values, as CSearchAreaFence::Contains takes them.
    bool Contains(float longitude, float latitude) const;

private:
    // One polygon edge as the fence's ray test walks it: from the vertex
    // before to the vertex at.
    struct Edge {
        ProjectedPoint at;
        ProjectedPoint before;
    };
    bool PolygonContains(const ProjectedPoint& p) const;
    size_t BandOf(double y) const;

    std::unique_ptr<CSearchAreaFence> m_circle; // circles keep the fence's own test
    bool m_polygon = false;
    double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    double m_bandsPerMetre = 0;
    std::vector<uint32_t> m_bandStart; // band b's edges: m_bandEdges[m_bandStart[b], m_bandStart[b + 1])
    std::vector<Edge> m_bandEdges;
};
