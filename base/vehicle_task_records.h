#pragma once
// A vehicle task as the server's task query delivers it (1080 bytes,
// little-endian). The vehicle task list and the track page read the fields
// declared here; the others belong to the query.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct VehicleTaskRecord {
    int32_t nTaskId;
    uint8_t ucReserve1[40];
    char szDevIDNO[32];        // the task's device, NUL-terminated
    uint8_t ucReserve2[732];
    uint32_t uiStart;          // packed GPS times (_tagGPSTime)
    uint32_t uiEnd1;
    uint32_t uiEnd2;
    uint8_t ucReserve3[260];
};

#pragma pack(pop)

static_assert(sizeof(VehicleTaskRecord) == 1080);
static_assert(offsetof(VehicleTaskRecord, szDevIDNO) == 44);
static_assert(offsetof(VehicleTaskRecord, uiStart) == 808);
static_assert(offsetof(VehicleTaskRecord, uiEnd1) == 812);
static_assert(offsetof(VehicleTaskRecord, uiEnd2) == 816);
