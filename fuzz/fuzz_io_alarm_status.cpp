// The input-alarm status query's data on arbitrary bytes and announced
// counts: the reader never leaves the body (which sits in an allocation of
// exactly its size, while the length handed counts the 16-byte head too), reads as many records as whole ones
// arrived but no more than announced, and hands each over unchanged.
#include "tarvenor/shell/tasks/io_alarm_status_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is the announced count (signed), the rest the buffer.
    if (size < 1 || size > (1u << 20))
        return 0;
    const int announced = static_cast<int8_t>(data[0]);
    const size_t body = size - 1;
    const size_t length = body + kIoAlarmStatusHeadSize;
    auto buffer = std::make_unique<uint8_t[]>(body);
    std::memcpy(buffer.get(), data + 1, body);

    size_t seen = 0;
    const int read = ReadIoAlarmStatusBuffer(buffer.get(), static_cast<int>(length), announced,
                                             [&](const IoAlarmStatusRecord& record) {
                                                 const uint8_t* at = data + 1 + seen * 12;
                                                 if (std::memcmp(&record, at, sizeof record) != 0)
                                                     std::abort();
                                                 ++seen;
                                             });
    size_t expected = 0;
    if (length >= kIoAlarmStatusHeadSize && announced > 0) {
        expected = (length - kIoAlarmStatusHeadSize) / 12;
        if (expected > static_cast<size_t>(announced))
            expected = static_cast<size_t>(announced);
    }
    if (read < 0 || static_cast<size_t>(read) != expected || seen != expected)
        std::abort();
    return 0;
}
