#pragma once
// The track query's records decoded with bounds checks into plain values:
// texts always terminated (cut to 31 characters), counts only of the
// entries whose bytes arrived.
#include "base/track_query_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A position as the query hands it on.
struct TrackPointRecord {
    char szName[32] = {};
    char szDevIDNO[32] = {};
    _tagGPSVehicleGps Gps{};
};

struct TrackCountRecord {
    int32_t nTotal = 0;
    int32_t nValue2 = 0;
    int32_t nValue3 = 0;
};

struct TrackDevCountEntry {
    char szDevIDNO[32] = {};
    int32_t nFlag = 0;
    int32_t nCount = 0;
};

// False for a null or short record (fewer than 144 bytes); longer records
// keep their first 144 bytes.
bool DecodeTrackPointRecord(const void* data, size_t length, TrackPointRecord& out);
// False for a null record or one shorter than the total; missing value
// words read as 0.
bool DecodeTrackCountRecord(const void* data, size_t length, TrackCountRecord& out);
// False for a null record or one without its entry count. The entries are
// the announced ones whose 48 bytes all arrived (a negative count is none).
bool DecodeTrackDevCountRecord(const void* data, size_t length, std::vector<TrackDevCountEntry>& out);
