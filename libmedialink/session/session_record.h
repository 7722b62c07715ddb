#pragma once
// Families whose whole request record goes both into the address request's
// session block and, as the body, into the connection request.
#include <cstdint>
#include <cstring>

template <class Record>
void WriteAddrRecord(uint8_t* block, const Record& record)
{
    std::memcpy(block, &record, sizeof(record));
}

// The body length, or 0 when the record does not fit.
template <class Record>
uint32_t WriteConnRecord(uint8_t* body, uint32_t capacity, const Record& record)
{
    if (capacity < sizeof(record))
        return 0;
    std::memcpy(body, &record, sizeof(record));
    return sizeof(record);
}
