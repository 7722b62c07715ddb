// The region data of the built-in geocoder on arbitrary bytes: the first
// byte picks how the rest is split between the region file and the outline
// file; both are parsed, indexed and asked for a few points without reading
// outside the input.
#include "components/libmapview/outline_file.h"
#include "components/libmapview/region_file.h"
#include "components/libmapview/region_index.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t cut = rest.size() * data[0] / 255;
    const auto regions = mapview::ParseRegionFile(rest.substr(0, cut));
    auto outlines = mapview::ParseOutlineFile(rest.substr(cut));
    mapview::RegionIndex index;
    index.Load(regions, std::move(outlines));
    for (const auto& [lng, lat] : {std::pair{0.0, 0.0}, {113.9, 22.5}, {-180.0, 90.0}, {1.5, -1.5}})
        (void)index.Resolve(lng, lat);
    return 0;
}
