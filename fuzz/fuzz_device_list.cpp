// The device-list block reader on arbitrary bytes: an accepted block's
// records lie inside the input, and every record is read through a copy.
#include "base/device_list_block.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// With a count of zero the pointer is not looked at, so an empty list may carry any pointer, null
// included.
void CheckInside(const void* records, int count, size_t width, const uint8_t* data, size_t size)
{
    if (count == 0)
        return;
    const auto* first = static_cast<const uint8_t*>(records);
    // Records may not reach back into the head, but may end exactly at size. The caller has
    // already ruled out a negative count, which would turn into a huge size_t in this product.
    if (first < data + kDeviceListHeadSize || static_cast<size_t>(first - data) + width * count > size)
        std::abort();
}

template <class T>
unsigned Touch(const T* records, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) {
        T rec;
        // The records lie at whatever alignment the input gives them, so each is copied into an
        // aligned local before use.
        std::memcpy(&rec, reinterpret_cast<const uint8_t*>(records) + sizeof(T) * static_cast<size_t>(i), sizeof rec);
        sum += reinterpret_cast<const uint8_t*>(&rec)[sizeof rec - 1];
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DeviceListRecords r;
    if (!ParseDeviceListBlock(data, size, r)) {
        if (r.groups || r.vehicles || r.relations || r.groupCount || r.vehicleCount || r.relationCount)
            std::abort(); // a refusal leaves the output alone
        return 0;
    }
    if (r.groupCount < 0 || r.vehicleCount < 0 || r.relationCount < 0)
        std::abort();
    // Bounds the three lists together: CheckInside looks at one list at a time and would accept
    // lists that overlap each other.
    const size_t need = kDeviceListHeadSize + sizeof(_tagGPSDEVGroup) * static_cast<size_t>(r.groupCount) +
                        sizeof(_tagGPSDevInfo) * static_cast<size_t>(r.vehicleCount) +
                        sizeof(_tagGPSVehiDevRelation) * static_cast<size_t>(r.relationCount);
    if (need > size)
        std::abort();
    CheckInside(r.groups, r.groupCount, sizeof(_tagGPSDEVGroup), data, size);
    CheckInside(r.vehicles, r.vehicleCount, sizeof(_tagGPSDevInfo), data, size);
    CheckInside(r.relations, r.relationCount, sizeof(_tagGPSVehiDevRelation), data, size);
    // The volatile store keeps the sums in use, so the compiler cannot drop the record reads.
    volatile unsigned sink = Touch(r.groups, r.groupCount) + Touch(r.vehicles, r.vehicleCount) +
                             Touch(r.relations, r.relationCount);
    (void)sink;
    return 0;
}
