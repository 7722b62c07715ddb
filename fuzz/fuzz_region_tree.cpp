// The region tree's files on arbitrary bytes: the first two bytes split the
// rest into a region file, an outline file and a city selection; each is
// parsed, and every indexed outline list is read back, without reading
// outside the input.
#include "libdeskbase/model/regions/region_files.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t cut1 = rest.size() * data[0] / 255;
    const size_t cut2 = cut1 + (rest.size() - cut1) * data[1] / 255;
    const auto records = deskbase::ParseRegionRecords(rest.substr(0, cut1));
    for (const auto& r : records)
        if (r.szName[31] != 0 || r.szDispName[127] != 0)
            __builtin_trap(); // a field without its terminator
    const deskbase::RegionOutlines outlines = deskbase::ParseRegionOutlines(rest.substr(cut1, cut2 - cut1));
    size_t total = 0;
    for (const auto& [id, lists] : outlines.index)
        total += std::strlen(outlines.ListAt(lists.lng)) + std::strlen(outlines.ListAt(lists.lat));
    (void)total;
    (void)deskbase::ParseSelectedCities(rest.substr(cut2));
    return 0;
}
