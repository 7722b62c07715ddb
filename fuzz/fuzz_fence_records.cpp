// The fence list, fence and passage decoders on arbitrary bytes: an accepted
// list's fences fit inside the input and come back byte for byte; a refusal
// leaves its output alone.
#include "base/fence_records.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<_tagGPSDevFence> list(1);
    list[0].nAreaID = -99;
    if (DecodeDevFenceList(data, size, list)) {
        if (4 + list.size() * sizeof(_tagGPSDevFence) > size)
            std::abort();
        if (!list.empty() && std::memcmp(list.data(), data + 4, list.size() * sizeof(_tagGPSDevFence)) != 0)
            std::abort();
        const std::vector<uint8_t> again = EncodeDevFenceList(list);
        if (again.size() > size || std::memcmp(again.data() + 4, data + 4, again.size() - 4) != 0)
            std::abort();
    } else if (list.size() != 1 || list[0].nAreaID != -99) {
        std::abort();
    }

    _tagGPSDevFence fence{};
    if (DecodeDevFence(data, size, fence) != (size >= sizeof fence))
        std::abort();
    _tagGPSTrackInFence passage{};
    if (DecodeTrackInFence(data, size, passage)) {
        if (size < sizeof passage || std::memcmp(&passage, data, sizeof passage) != 0)
            std::abort();
        volatile bool exit = TrackInFenceHasExit(passage);
        (void)exit;
    } else if (size >= sizeof passage) {
        std::abort();
    }
    return 0;
}
