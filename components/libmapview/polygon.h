#pragma once
// Point-in-polygon test of region outlines (even-odd rule, plain degrees).
#include "components/libmapview/outline_file.h"

namespace mapview {

// True when the point lies inside the closed outline (its last point joins
// the first). Points on a west or south edge count as inside, on an east or
// north edge as outside, so neighbouring rectangles never both claim a point.
bool OutlineContains(const Outline& outline, double lng, double lat);

} // namespace mapview
