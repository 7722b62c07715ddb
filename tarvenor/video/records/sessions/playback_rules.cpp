// The arithmetic of playback and download positions.
#include "tarvenor/video/records/sessions/playback_rules.h"

#include "tarvenor/video/records/sessions/record_codes.h"

namespace records {

// A range of 90500 ms gives 90, as the remainder is cut off. A range of 0 stands for the whole
// file, from its begin to its end second.
int LengthSeconds(int32_t rangeMs, int32_t fileBegin, int32_t fileEnd)
{
    if (rangeMs != 0)
        return rangeMs / 1000;
    return static_cast<int>(static_cast<int64_t>(fileEnd) - fileBegin);
}

std::optional<int32_t> SeekMs(int position, int lengthSeconds, int scale)
{
    if (lengthSeconds < 0 || scale == 0)
        return std::nullopt;
    // Multiplies in 64 bits before dividing, then cuts to whole seconds: position 33 of 100 over
    // 10 s is 330 / 100 = 3, so 3000 ms.
    const int64_t seconds = static_cast<int64_t>(position) * lengthSeconds / scale;
    return static_cast<int32_t>(seconds * 1000);
}

std::optional<int> PlayPosition(int32_t playedMs, int lengthSeconds, int scale)
{
    const int64_t total = static_cast<int64_t>(lengthSeconds) * 1000;
    if (total <= 0 || playedMs <= 0 || playedMs >= total)
        return std::nullopt;
    // 30000 ms of 120 s on a scale of 100 gives 25.
    return static_cast<int>(static_cast<double>(playedMs) / static_cast<double>(total) * scale);
}

std::optional<int> DownloadShare(int32_t receivedMs, int lengthSeconds, int scale)
{
    const int64_t total = static_cast<int64_t>(lengthSeconds) * 1000;
    if (total <= 0 || receivedMs <= 0 || receivedMs >= total)
        return std::nullopt;
    return static_cast<int>(static_cast<int64_t>(scale) * receivedMs / total);
}

// Five codes are passed over in silence. A code not listed here counts as a stop, so a new
// harmless status needs its own case.
std::optional<int> PlaybackReport(int status)
{
    switch (status) {
    case 0:
    case -4:
    case -5:
    case -7:
    case -11:
        return std::nullopt;
    case -16:
        return kPlayEnded;
    case -12:
        return kPlayAllReceived;
    default:
        return kPlayStopped;
    }
}

std::optional<int> WholeFilePercent(int64_t received, int64_t size)
{
    if (size <= 0)
        return std::nullopt;
    if (received <= 0)
        return 0;
    if (received >= size)
        return 100;
    // Rounded down, so 999 of 1000 bytes is 99 and 100 appears only once everything has arrived.
    return static_cast<int>(received * 100 / size);
}

} // namespace records
