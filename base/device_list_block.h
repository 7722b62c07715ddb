#pragma once
// The device list as one block: three little-endian int32 counts (groups,
// vehicles, relations), then the records of each kind back to back.
#include "base/fleet_records.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kDeviceListHeadSize = 12;

// Views into a block; valid while the block lives. The records may sit at
// any address: readers copy each one out (memcpy) before use.
struct DeviceListRecords {
    const _tagGPSDEVGroup* groups = nullptr;
    int groupCount = 0;
    const _tagGPSDevInfo* vehicles = nullptr;
    int vehicleCount = 0;
    const _tagGPSVehiDevRelation* relations = nullptr;
    int relationCount = 0;
};

// False (out untouched) for a null block, one shorter than its head, a
// negative count, or counts whose records do not fit in `size`. Bytes after
// the last record are ignored; nothing is read past `size`.
bool ParseDeviceListBlock(const void* data, size_t size, DeviceListRecords& out);
