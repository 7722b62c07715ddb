#pragma once
// What a per-device count record makes of the query's devices: which
// devices count, which is the main one and how many positions to expect.
#include "tarvenor/track/query/track_record_views.h"

#include <cstdint>
#include <string>
#include <vector>

struct TrackQueryDevice {
    std::string devIdno;
    int32_t points = 0;
};

struct TrackDevCountResult {
    // The query devices (device number -> number of positions), in entry
    // order; they replace the old ones.
    std::vector<TrackQueryDevice> devices;
    // Whether the main device changes (never for a record of no entries),
    // and to which.
    bool setMainDevice = false;
    std::string mainDevice;
    // The larger of the old expected total and the devices' total.
    int32_t expectedTotal = 0;
};

// Devices with a non-zero flag count and the one with the most positions
// (the first of equals, never one of 0) becomes the main device; when no
// flag is set the first entry alone counts. Totals saturate at INT32_MAX.
TrackDevCountResult ApplyTrackDevCounts(const std::vector<TrackDevCountEntry>& entries, int32_t oldExpectedTotal);
