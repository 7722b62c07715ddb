#pragma once
// A route corridor: inside when the point lies closer than the half-width to
// some segment between consecutive vertices.
#include "tarvenor/fleet/fences/fence.h"

class CFenceLine : public CFence {
public:
    int Contains(const FencePoint& point) override;

    void SetHalfWidth(double metres) { m_halfWidth = metres; }
    double GetHalfWidth() const { return m_halfWidth; }
    const std::vector<ProjectedPoint>& GetVertices() const { return m_vertices; }

    // Distance in metres from p to the segment a-b (plane coordinates).
    static double SegmentDistance(const ProjectedPoint& p, const ProjectedPoint& a, const ProjectedPoint& b);

protected:
    std::vector<ProjectedPoint>* Vertices() override { return &m_vertices; }

private:
    std::vector<ProjectedPoint> m_vertices;
    double m_halfWidth = 50.0;
};
