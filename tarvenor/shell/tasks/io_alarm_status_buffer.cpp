/*
 * Copies the input-alarm status records out of a received body and hands them to a callback in
 * order.
 */
#include "tarvenor/shell/tasks/io_alarm_status_buffer.h"

#include <cstring>

int ReadIoAlarmStatusBuffer(const void* buffer, int length, int announced,
                            const std::function<void(const IoAlarmStatusRecord&)>& each)
{
    if (buffer == nullptr || length < static_cast<int>(kIoAlarmStatusHeadSize) || announced < 1)
        return 0;
    // Length 40 gives (40 - 16) / 12 = 2 whole records; with 5 announced, 2 are read.
    const size_t whole = (static_cast<size_t>(length) - kIoAlarmStatusHeadSize) / sizeof(IoAlarmStatusRecord);
    const size_t count = whole < static_cast<size_t>(announced) ? whole : static_cast<size_t>(announced);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (size_t i = 0; i < count; ++i) {
        IoAlarmStatusRecord record;
        // Copied because the body need not be aligned for the record.
        std::memcpy(&record, bytes + i * sizeof record, sizeof record);
        if (each)
            each(record);
    }
    return static_cast<int>(count);
}
