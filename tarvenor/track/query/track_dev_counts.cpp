// The query devices, main device and expected total from per-device counts.
#include "tarvenor/track/query/track_dev_counts.h"

#include <algorithm>
#include <limits>

namespace {

// The sum is kept in 64 bits and narrowed only here, so 2147483647 + 1 becomes 2147483647 instead
// of wrapping.
int32_t SaturatedTrackTotal(int64_t total)
{
    return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

TrackDevCountResult ApplyTrackDevCounts(const std::vector<TrackDevCountEntry>& entries, int32_t oldExpectedTotal)
{
    TrackDevCountResult result;
    int64_t total = 0;
    const TrackDevCountEntry* most = nullptr;
    for (const TrackDevCountEntry& entry : entries) {
        if (entry.nFlag == 0)
            continue;
        total += entry.nCount;
        result.devices.push_back({entry.szDevIDNO, entry.nCount});
        // The strict comparison keeps the first of equal counts. With flagged counts 10, 30 and
        // 30, the second device leads and the total is 70.
        if (entry.nCount > 0 && (!most || entry.nCount > most->nCount))
            most = &entry;
    }
    // No flag was set, so most is still null and the main device below also falls back to the
    // first entry.
    if (result.devices.empty() && !entries.empty()) {
        result.devices.push_back({entries.front().szDevIDNO, entries.front().nCount});
        total = entries.front().nCount;
    }
    // A smaller or negative new total never lowers the expectation already held.
    result.expectedTotal = std::max(oldExpectedTotal, SaturatedTrackTotal(total));
    if (!entries.empty()) {
        result.setMainDevice = true;
        result.mainDevice = most ? most->szDevIDNO : entries.front().szDevIDNO;
    }
    return result;
}
