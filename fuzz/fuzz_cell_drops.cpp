// The three payloads dropped on a video cell: the first byte is the page's
// cell count, the rest the payload each decoder is given. A decoded cell
// index names a cell of the page, a group name fits its 32 bytes, and a
// channel encoded again decodes to itself.
#include "tarvenor/video/cells/drop_payloads.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int cellCount = data[0];
    const uint8_t* payload = data + 1;
    const size_t length = size - 1;

    if (const auto channel = cells::DecodeChannelDrop(payload, length)) {
        const std::string again = cells::EncodeChannelDrop(*channel);
        const auto back = cells::DecodeChannelDrop(reinterpret_cast<const uint8_t*>(again.data()), again.size());
        if (!back || back->vehicleId != channel->vehicleId || back->channel != channel->channel)
            std::abort();
    }
    if (const auto cell = cells::DecodeCellDrop(payload, length, cellCount)) {
        if (cell->cellIndex < 0 || cell->cellIndex >= cellCount || length < 20)
            std::abort();
    }
    if (const auto group = cells::DecodeGroupDrop(payload, length)) {
        if (group->empty() || group->size() > 32 || length < 32)
            std::abort();
    }
    return 0;
}
