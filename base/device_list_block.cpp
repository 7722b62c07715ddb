/*
 * Checks a device list block against its size before handing out pointers into it: the three
 * counts are read, the bytes they call for are added up, and only when these fit are the record
 * arrays located one after another.
 */
#include "base/device_list_block.h"

namespace {

int32_t ReadInt32LE(const unsigned char* p)
{
    // Built byte by byte, so neither the address nor the host's byte order matters: 01 02 00 00
    // gives 513. The casts keep a large top byte from being shifted into the sign bit of an int.
    const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

} // namespace

bool ParseDeviceListBlock(const void* data, size_t size, DeviceListRecords& out)
{
    if (!data || size < kDeviceListHeadSize)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const int32_t groups = ReadInt32LE(bytes);
    const int32_t vehicles = ReadInt32LE(bytes + 4);
    const int32_t relations = ReadInt32LE(bytes + 8);
    if (groups < 0 || vehicles < 0 || relations < 0)
        return false;

    // Each count is below 2^31, so each product is below 2^41 and the sum
    // cannot wrap in 64 bits.
    const uint64_t groupBytes = static_cast<uint64_t>(groups) * sizeof(_tagGPSDEVGroup);
    const uint64_t vehicleBytes = static_cast<uint64_t>(vehicles) * sizeof(_tagGPSDevInfo);
    const uint64_t relationBytes = static_cast<uint64_t>(relations) * sizeof(_tagGPSVehiDevRelation);
    const uint64_t need = kDeviceListHeadSize + groupBytes + vehicleBytes + relationBytes;
    if (need > static_cast<uint64_t>(size))
        return false;

    const unsigned char* p = bytes + kDeviceListHeadSize;
    DeviceListRecords r;
    r.groupCount = groups;
    // A kind with no records gets a null pointer, since p may then be at the block's end; the next
    // kind starts at the same place.
    r.groups = groups ? reinterpret_cast<const _tagGPSDEVGroup*>(p) : nullptr;
    p += groupBytes;
    r.vehicleCount = vehicles;
    r.vehicles = vehicles ? reinterpret_cast<const _tagGPSDevInfo*>(p) : nullptr;
    p += vehicleBytes;
    r.relationCount = relations;
    r.relations = relations ? reinterpret_cast<const _tagGPSVehiDevRelation*>(p) : nullptr;
    out = r;
    return true;
}
