#pragma once
// The corner points of a search area from its longitude and latitude texts.
#include "tarvenor/fleet/fences/fence.h"

#include <string>
#include <vector>

// Empties points, then pairs the texts up to the shorter list (longitude as
// x, latitude as y; each text read as a decimal number, 0 when it holds
// none). Two pairs give the rectangle (x0, y0), (x1, y0), (x1, y1), (x0, y1);
// three or more the points in their order; fewer, or a pair beyond ±180 or
// ±90 degrees, give nothing.
void BuildAreaPoints(const std::vector<std::string>& longitudes, const std::vector<std::string>& latitudes,
                     std::vector<FencePoint>& points);

// The decimal number a coordinate text starts with (after white space and
// an optional sign), read the same way whatever the locale; 0 when none.
double ReadCoordinateText(const std::string& text);
