#pragma once
// The data buffer of the input-alarm status query: a 16-byte head, then
// records of three 32-bit values (vehicle id, status, packed device time).
// Only whole records that arrived are read, at most as many as the server
// announced.
#include <cstddef>
#include <cstdint>
#include <functional>

#pragma pack(push, 4)
struct IoAlarmStatusRecord {
    int32_t id;
    int32_t status;
    uint32_t time; // packed device time
};
#pragma pack(pop)
static_assert(sizeof(IoAlarmStatusRecord) == 12);
static_assert(offsetof(IoAlarmStatusRecord, status) == 4);
static_assert(offsetof(IoAlarmStatusRecord, time) == 8);

constexpr size_t kIoAlarmStatusHeadSize = 16;

// Calls each record in order; the number of records read. A null buffer, a
// length below the head or a count below 1 read none.
int ReadIoAlarmStatusBuffer(const void* buffer, int length, int announced,
                            const std::function<void(const IoAlarmStatusRecord&)>& each);
