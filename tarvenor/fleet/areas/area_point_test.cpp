#include "tarvenor/fleet/areas/area_point_test.h"

#include <algorithm>

namespace {

// Two bands per edge keep a band's list to the few edges level with it.
constexpr size_t kAreaBandsPerEdge = 2;
constexpr size_t kAreaMostBands = 4096;
// Far above the rounding of an edge's crossing (metres at millions carry
// errors of nanometres): beyond it no edge's crossing can lie.
constexpr double kAreaBoxSlackMetres = 1.0;

} // namespace

CAreaPointTest::CAreaPointTest(const SearchAreaShape& shape)
{
    if (shape.circle) {
        m_circle = std::make_unique<CSearchAreaFence>(shape);
        return;
    }
    if (shape.points.empty())
        return;
    // Projected as the fence projects its vertices.
    std::vector<ProjectedPoint> vertices;
    vertices.reserve(shape.points.size());
    for (const FencePoint& point : shape.points) {
        ProjectedPoint projected;
        CFence::Project(point, 0, projected.x, projected.y);
        vertices.push_back(projected);
    }
    std::vector<Edge> edges;
    const size_t count = vertices.size();
    for (size_t i = 0, j = count - 1; i < count; j = i++)
        if (vertices[i].y != vertices[j].y)
            edges.push_back({vertices[i], vertices[j]});
    if (edges.empty())
        return; // no edge spans any easting: nothing lies inside
    m_minX = m_maxX = vertices[0].x;
    m_minY = m_maxY = vertices[0].y;
    for (const ProjectedPoint& v : vertices) {
        m_minX = std::min(m_minX, v.x);
        m_maxX = std::max(m_maxX, v.x);
        m_minY = std::min(m_minY, v.y);
        m_maxY = std::max(m_maxY, v.y);
    }
    const size_t bands = std::min(edges.size() * kAreaBandsPerEdge, kAreaMostBands);
    m_bandsPerMetre = static_cast<double>(bands) / (m_maxY - m_minY);
    // An edge joins every band from its lowest to its highest easting's;
    // BandOf grows with the easting, so a point the edge spans meets it.
    m_bandStart.assign(bands + 1, 0);
    for (const Edge& e : edges) {
        const auto [low, high] = std::minmax(e.at.y, e.before.y);
        for (size_t b = BandOf(low), last = BandOf(high); b <= last; ++b)
            ++m_bandStart[b + 1];
    }
    for (size_t b = 0; b < bands; ++b)
        m_bandStart[b + 1] += m_bandStart[b];
    m_bandEdges.resize(m_bandStart[bands]);
    std::vector<uint32_t> next(m_bandStart.begin(), m_bandStart.end() - 1);
    for (const Edge& e : edges) {
        const auto [low, high] = std::minmax(e.at.y, e.before.y);
        for (size_t b = BandOf(low), last = BandOf(high); b <= last; ++b)
            m_bandEdges[next[b]++] = e;
    }
    m_polygon = true;
}

CAreaPointTest::~CAreaPointTest() = default;

size_t CAreaPointTest::BandOf(double y) const
{
    const double at = (y - m_minY) * m_bandsPerMetre;
    if (!(at > 0))
        return 0;
    return std::min(static_cast<size_t>(at), m_bandStart.size() - 2);
}

bool CAreaPointTest::Contains(float longitude, float latitude) const
{
    if (m_circle)
        return m_circle->Contains(longitude, latitude);
    if (!m_polygon)
        return false;
    ProjectedPoint p;
    CFence::Project({longitude, latitude}, 0, p.x, p.y);
    return PolygonContains(p);
}

bool CAreaPointTest::PolygonContains(const ProjectedPoint& p) const
{
    // No edge spans an easting outside the box. Beyond the box's northing
    // the ray crosses no edge; before it, every spanning edge, and those
    // come in pairs.
    if (!(p.y >= m_minY && p.y < m_maxY))
        return false;
    if (p.x > m_maxX + kAreaBoxSlackMetres || p.x < m_minX - kAreaBoxSlackMetres)
        return false;
    // The fence's even-odd test, to the same rounding, over the band's edges.
    bool inside = false;
    const size_t band = BandOf(p.y);
    for (uint32_t k = m_bandStart[band], end = m_bandStart[band + 1]; k < end; ++k) {
        const ProjectedPoint& vi = m_bandEdges[k].at;
        const ProjectedPoint& vj = m_bandEdges[k].before;
        const bool spans = (vi.y <= p.y && p.y < vj.y) || (vj.y <= p.y && p.y < vi.y);
        if (spans && p.x < vi.x + (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y))
            inside = !inside;
    }
    return inside;
}
