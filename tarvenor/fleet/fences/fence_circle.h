#pragma once
// A circle fence: inside when the distance to the centre is below the radius.
#include "tarvenor/fleet/fences/fence.h"

class CFenceCircle : public CFence {
public:
    int Contains(const FencePoint& point) override;

    void SetCircle(double centreLng, double centreLat, double radiusMetres);
    // The distance in metres the last Contains measured.
    double GetLastDistance() const { return m_lastDistance; }

private:
    double m_centreLng = 0;
    double m_centreLat = 0;
    double m_radius = 0;
    double m_lastDistance = 0;
};
