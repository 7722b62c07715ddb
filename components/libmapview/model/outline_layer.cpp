/*
 * Reads region outlines from a file, projects every point to world coordinates and stores them
 * with their bounding box. The layer is filled while still mutable and handed out as a shared
 * pointer to const, so holders share one read-only copy.
 */
#include "components/libmapview/model/outline_layer.h"

#include "components/libmapview/outline_file.h"

#include <algorithm>

namespace mapview {

std::shared_ptr<const OutlineLayer> LoadOutlineLayer(const std::string& folder)
{
    auto layer = std::make_shared<OutlineLayer>();
    if (folder.empty())
        return layer;
    for (const auto& [id, outline] : ReadOutlineFile(folder + "LatitudeAndLongitude")) {
        ProjectedOutline projected;
        projected.points.reserve(outline.size());
        for (const GeoPoint& p : outline)
            projected.points.push_back(LngLatToWorld(p.lng, p.lat));
        // Starts from a real point, not zero: for x of 5 and 7, low stays 5.
        projected.low = projected.high = projected.points.front();
        for (const WorldPoint& w : projected.points) {
            projected.low.x = std::min(projected.low.x, w.x);
            projected.low.y = std::min(projected.low.y, w.y);
            projected.high.x = std::max(projected.high.x, w.x);
            projected.high.y = std::max(projected.high.y, w.y);
        }
        layer->outlines.push_back(std::move(projected));
    }
    return layer;
}

} // namespace mapview
