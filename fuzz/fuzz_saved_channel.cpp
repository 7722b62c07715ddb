// A cell's saved-channel file "real_<page>_<cell>": a record comes back only
// from a whole 12 bytes, and it is the first 12 bytes as three integers.
#include "tarvenor/video/cells/saved_channel_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto saved = cells::DecodeSavedChannel(data, size);
    if (size < 12) {
        if (saved)
            std::abort();
        return 0;
    }
    int32_t words[3];
    std::memcpy(words, data, sizeof words);
    if (!saved || saved->vehicleId != words[0] || saved->channel != words[1] || saved->mainStreamFlag != words[2])
        std::abort();
    return 0;
}
