/*
 * Shifts a calendar time by converting it to a count of 100-nanosecond units, adding the signed
 * shift and converting back.
 */
#include "libmedialink/shift_time.h"

#include "platform/win_time.h"

void ShiftSystemTime(SYSTEMTIME& out, const SYSTEMTIME& in, int64_t seconds)
{
    uint64_t fileTime = 0;
    if (!platform::SystemTimeToFileTime(in, fileTime)) {
        out = in;
        return;
    }
    const int64_t delta = seconds * 10000000;
    // A shift back past the start of file time stops at 0 instead of wrapping round.
    if (delta < 0 && static_cast<uint64_t>(-delta) > fileTime)
        fileTime = 0;
    else
        fileTime = static_cast<uint64_t>(static_cast<int64_t>(fileTime) + delta);
    platform::FileTimeToSystemTime(fileTime, out);
}
