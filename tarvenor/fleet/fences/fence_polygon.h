#pragma once
// A polygon fence: an even-odd ray test on the projected point.
#include "tarvenor/fleet/fences/fence.h"

class CFencePolygon : public CFence {
public:
    int Contains(const FencePoint& point) override;
    const std::vector<ProjectedPoint>& GetVertices() const { return m_vertices; }

protected:
    std::vector<ProjectedPoint>* Vertices() override { return &m_vertices; }

private:
    std::vector<ProjectedPoint> m_vertices;
};
