#pragma once
// One snapshot request of the queue: copied whole into its task and handed to
// the capture list with the finished picture (the 32-byte record of a 32-bit
// Windows build: the 64-bit due time is 8-aligned).
#include <cstddef>
#include <cstdint>

struct SnapshotJob {
    int32_t vehicleId = 0;     // vehicle property 1
    int32_t channel = 0;       // 0-based
    int32_t alarmFlag = 0;     // 1 from an alarm's linkage, 0 manual
    int16_t remaining = 0;     // pictures still to take
    int16_t interval = 0;      // seconds between two pictures
    int16_t alarmType = 0;     // 0 manual
    int16_t alarmSubType = 0;  // 0 manual
    int64_t dueTime = 0;       // seconds since 1970
};
static_assert(sizeof(SnapshotJob) == 32);
static_assert(offsetof(SnapshotJob, remaining) == 12);
static_assert(offsetof(SnapshotJob, alarmSubType) == 18);
static_assert(offsetof(SnapshotJob, dueTime) == 24);
