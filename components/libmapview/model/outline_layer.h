#pragma once
// The region outlines the map draws on its plain background when no tiles
// show: the outlines of the region data (LatitudeAndLongitude), projected
// once, with each outline's bounds for skipping what is out of view.
#include "components/libmapview/geo/web_mercator.h"

#include <memory>
#include <string>
#include <vector>

namespace mapview {

struct ProjectedOutline {
    std::vector<WorldPoint> points;
    WorldPoint low, high;    // bounds
};

struct OutlineLayer {
    std::vector<ProjectedOutline> outlines;
};

// The outlines of <folder>LatitudeAndLongitude; an empty layer when the
// file is missing or holds none.
std::shared_ptr<const OutlineLayer> LoadOutlineLayer(const std::string& folder);

} // namespace mapview
