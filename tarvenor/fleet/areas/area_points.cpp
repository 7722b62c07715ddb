// Search area corners from coordinate texts.
#include "tarvenor/fleet/areas/area_points.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// Parsing ends at the first character that cannot continue the number, so "12.5abc" gives 12.5 and
// "abc" gives 0.
double ReadCoordinateText(const std::string& text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    // from_chars takes a minus but no plus sign.
    if (p < end && *p == '+' && (p + 1 == end || p[1] != '-'))
        ++p;
    double value = 0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    // from_chars accepts "inf" and "nan" and reports an overflow as an error; all of these end as
    // 0.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

void BuildAreaPoints(const std::vector<std::string>& longitudes, const std::vector<std::string>& latitudes,
                     std::vector<FencePoint>& points)
{
    points.clear();
    const size_t count = std::min(longitudes.size(), latitudes.size());
    if (count < 2)
        return;
    // Corners are read into a local list, so leaving at a bad one keeps points empty.
    std::vector<FencePoint> read(count);
    for (size_t i = 0; i < count; ++i) {
        read[i] = {ReadCoordinateText(longitudes[i]), ReadCoordinateText(latitudes[i])};
        // A corner off the globe makes no area (and no projection of it).
        if (std::fabs(read[i].lng) > 180 || std::fabs(read[i].lat) > 90)
            return;
    }
    // Two pairs are opposite corners: (1, 2) and (3, 4) become (1, 2), (3, 2), (3, 4), (1, 4).
    if (count == 2) {
        points = {{read[0].lng, read[0].lat}, {read[1].lng, read[0].lat}, {read[1].lng, read[1].lat},
                  {read[0].lng, read[1].lat}};
        return;
    }
    points = std::move(read);
}
