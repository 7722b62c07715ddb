/*
 * Converts fence and passage records between reply bytes and packed structs. Records are copied
 * whole with no byte swapping, so their integers read correctly only on a little-endian host; list
 * counts and the fence id go byte by byte and work on either. Reserved bytes survive a decode and
 * re-encode.
 */
#include "base/fence_records.h"

#include <cstring>

uint32_t DevFenceId(const _tagGPSDevFence& fence)
{
    const uint8_t* b = fence.ucReserved1;
    // Each byte is widened before its shift, since a plain int would overflow for b[3] of 128 or
    // more; bytes 10 27 00 00 (hex) give 10000.
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

bool DecodeDevFence(const void* data, size_t size, _tagGPSDevFence& out)
{
    if (data == nullptr || size < kGpsDevFenceSize)
        return false;
    std::memcpy(&out, data, kGpsDevFenceSize);
    return true;
}

bool DecodeDevFenceList(const void* data, size_t size, std::vector<_tagGPSDevFence>& out)
{
    if (data == nullptr || size < sizeof(uint32_t))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // With size 1212, 1208 bytes remain after the count, so 2 fences pass and 3 are refused.
    const uint32_t count = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    // Divided, not multiplied: a huge count cannot wrap around.
    if (count > (size - sizeof(uint32_t)) / kGpsDevFenceSize)
        return false;
    std::vector<_tagGPSDevFence> fences(count);
    if (count != 0)
        std::memcpy(fences.data(), bytes + sizeof(uint32_t), kGpsDevFenceSize * count);
    out = std::move(fences);
    return true;
}

std::vector<uint8_t> EncodeDevFenceList(const std::vector<_tagGPSDevFence>& fences)
{
    const auto count = static_cast<uint32_t>(fences.size());
    std::vector<uint8_t> body(sizeof(uint32_t) + kGpsDevFenceSize * fences.size());
    for (int i = 0; i < 4; ++i)
        body[i] = static_cast<uint8_t>(count >> (8 * i));
    // An empty vector's data() may be null, which memcpy must not get.
    if (count != 0)
        std::memcpy(body.data() + sizeof(uint32_t), fences.data(), kGpsDevFenceSize * fences.size());
    return body;
}

bool DecodeTrackInFence(const void* data, size_t size, _tagGPSTrackInFence& out)
{
    if (data == nullptr || size < kGpsTrackInFenceSize)
        return false;
    std::memcpy(&out, data, kGpsTrackInFenceSize);
    return true;
}

bool TrackInFenceHasExit(const _tagGPSTrackInFence& passage)
{
    // One zero part is enough to mean no exit.
    return passage.ExitTime.Year() != 0 && passage.ExitTime.Month() != 0 && passage.ExitTime.Day() != 0;
}
