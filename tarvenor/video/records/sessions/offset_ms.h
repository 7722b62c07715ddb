#pragma once
// Milliseconds from a file's begin second to another second of its day. The
// seconds come from a server's or device's record, so the difference is taken
// in 64 bits and kept within what the media library's 32-bit offsets hold.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace records {

inline int32_t OffsetMs(int64_t second, int64_t beginSecond)
{
    const int64_t ms = (second - beginSecond) * 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(ms, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace records
