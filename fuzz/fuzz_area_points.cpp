// Search-area corners from arbitrary coordinate texts: the output is empty,
// a rectangle of four corners, or one point per pair, and every coordinate
// is a finite number.
#include "tarvenor/fleet/areas/area_points.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Texts separated by ',' and the two lists by ';', as the lists arrive.
    std::vector<std::string> lists[2];
    std::string current;
    int list = 0;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == ',' || c == ';') {
            lists[list].push_back(current);
            current.clear();
            if (c == ';')
                list = 1;
            continue;
        }
        current.push_back(c);
    }
    lists[list].push_back(current);

    std::vector<FencePoint> points = {{1, 2}};
    BuildAreaPoints(lists[0], lists[1], points);
    const size_t pairs = std::min(lists[0].size(), lists[1].size());
    const size_t expected = pairs < 2 ? 0 : (pairs == 2 ? 4 : pairs);
    if (points.size() != expected)
        std::abort();
    for (const FencePoint& p : points) {
        if (!std::isfinite(p.lng) || !std::isfinite(p.lat))
            std::abort();
    }
    if (pairs == 2 && (points[0].lng != points[3].lng || points[1].lat != points[0].lat ||
                       points[2].lng != points[1].lng || points[2].lat != points[3].lat))
        std::abort();
    return 0;
}
