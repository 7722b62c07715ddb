// Oil-sensor download answers on arbitrary bytes: a u32 count and records
// read with bounds checks, each record's lists through the insertion rule,
// and the table written back; the loaded table must stay in ascending scale
// order and a record built from it must load to no more rows.
#include "base/device_setting_records.h"
#include "tarvenor/devices/settings/oil_table_rules.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t count = 0;
    if (size < sizeof(count))
        return 0;
    std::memcpy(&count, data, sizeof(count));
    const size_t available = (size - sizeof(count)) / sizeof(_tagDevOliResistance);
    if (count > available)
        count = static_cast<uint32_t>(available);
    for (uint32_t i = 0; i < count; ++i) {
        const auto record = ReadDevOliResistance(data + sizeof(count) + i * sizeof(_tagDevOliResistance),
                                                 size - sizeof(count) - i * sizeof(_tagDevOliResistance));
        if (!record)
            std::abort();
        const oil_table::OilTable table = oil_table::LoadTable(*record);
        const auto& rows = table.Rows();
        for (size_t r = 1; r < rows.size(); ++r) {
            if (!(std::strtod(rows[r - 1].scale.c_str(), nullptr) < std::strtod(rows[r].scale.c_str(), nullptr)))
                std::abort();
        }
        if (const auto built = oil_table::BuildRecord("DEV", record->nThreshold, table)) {
            if (built->szScales[sizeof built->szScales - 1] != 0 ||
                built->szQuantities[sizeof built->szQuantities - 1] != 0)
                std::abort();
            // A falling table with two equal first quantities reloads as
            // rising and may drop points, never gain them.
            if (oil_table::LoadTable(*built).Rows().size() > rows.size())
                std::abort();
        }
    }
    return 0;
}
