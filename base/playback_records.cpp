// The decoder of the recording's position record.
#include "base/playback_records.h"

#include <cstring>

bool DecodePlaybackGps(const void* data, size_t size, _tagPlaybackGps& out)
{
    if (data == nullptr || size < kPlaybackGpsSize)
        return false;
    std::memcpy(&out, data, kPlaybackGpsSize);
    return true;
}
