#pragma once
// The data of the input-alarm status query: records of three 32-bit values
// (vehicle id, status, packed device time). The library hands the frame's
// body with the frame's length, which still counts the 16-byte head before
// it. Only whole records that arrived are read, at most as many as the
// server announced.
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
// length without a whole record or a count below 1 read none.
int ReadIoAlarmStatusBuffer(const void* buffer, int length, int announced,
                            const std::function<void(const IoAlarmStatusRecord&)>& each);
