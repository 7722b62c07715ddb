#pragma once
// Records of a vehicle's track query as the server sends them (bodies after
// the 8-byte record head): the position record, the count record and, from
// a generation-7 server, the per-device count record.
#include "base/status_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A position (144 bytes).
struct _tagVehiTrackRecord {
    uint8_t ucReserved[4];
    char szName[32];             // not always terminated
    char szDevIDNO[32];          // device that reported the position; not always terminated
    uint8_t ucReserved2[4];
    _tagGPSVehicleGps Gps;
};

// The number of positions the server will deliver (12 bytes).
struct _tagVehiTrackCount {
    int32_t nTotal;
    int32_t nValue2;
    int32_t nValue3;
};

// One entry of the per-device count record (48 bytes); the record is an
// int32 entry count followed by that many entries.
struct _tagVehiTrackDevCount {
    char szDevIDNO[32];          // not always terminated
    int32_t nFlag;               // non-zero: the device has positions in the range
    int32_t nCount;              // positions of the device
    uint8_t ucReserved[8];
};

#pragma pack(pop)

constexpr uint32_t kVehiTrackRecordBytes = sizeof(_tagVehiTrackRecord);
constexpr uint32_t kVehiTrackCountBytes = sizeof(_tagVehiTrackCount);
constexpr uint32_t kVehiTrackDevCountHeadBytes = sizeof(int32_t);
constexpr uint32_t kVehiTrackDevCountEntryBytes = sizeof(_tagVehiTrackDevCount);

static_assert(sizeof(_tagVehiTrackRecord) == 144);
static_assert(offsetof(_tagVehiTrackRecord, szName) == 4);
static_assert(offsetof(_tagVehiTrackRecord, szDevIDNO) == 36);
static_assert(offsetof(_tagVehiTrackRecord, Gps) == 72);
static_assert(offsetof(_tagVehiTrackRecord, Gps) + offsetof(_tagGPSVehicleGps, uiMileage) == 80);
static_assert(sizeof(_tagVehiTrackCount) == 12);
static_assert(sizeof(_tagVehiTrackDevCount) == 48);
static_assert(offsetof(_tagVehiTrackDevCount, nFlag) == 32);
static_assert(offsetof(_tagVehiTrackDevCount, nCount) == 36);
