// The input-alarm status query's data: the body's whole records (the length
// counts the 16-byte head before the body), at most as many as announced.
#include "tarvenor/shell/tasks/io_alarm_status_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace io_alarm_status_buffer_test {

// Runs one buffer of three records through a table of lengths and announced counts, checking both
// the returned count and the records the callback received, in order.
TEST(IoAlarmStatusBuffer, ReadsWholeRecordsUpToTheAnnouncedCount)
{
    // Three 12-byte records and 5 spare bytes make 41, so the full length passed below is 57: (57
    // - 16) / 12 gives 3.
    std::vector<uint8_t> buffer(3 * 12 + 5, 0);
    for (int i = 0; i < 3; ++i) {
        const IoAlarmStatusRecord record{100 + i, i, 0x1000u + static_cast<uint32_t>(i)};
        // The stride of 12 has to equal the record's size, or the copies would overlap or leave
        // gaps.
        std::memcpy(buffer.data() + i * 12, &record, sizeof record);
    }
    struct Case {
        int length;
        int announced;
        int expected;
    };
    const std::vector<Case> cases = {
        {16 + static_cast<int>(buffer.size()), 5, 3}, // the 5 trailing bytes are no record
        {16 + static_cast<int>(buffer.size()), 2, 2},
        {16 + 12, 5, 1},
        {16, 5, 0},
        {15, 5, 0},
        {-1, 5, 0},
        {16 + static_cast<int>(buffer.size()), 0, 0},
        {16 + static_cast<int>(buffer.size()), -3, 0},
    };
    for (const Case& test : cases) {
        std::vector<IoAlarmStatusRecord> seen;
        EXPECT_EQ(ReadIoAlarmStatusBuffer(buffer.data(), test.length, test.announced,
                                          [&](const IoAlarmStatusRecord& record) { seen.push_back(record); }),
                  test.expected)
            << test.length << " " << test.announced;
        // Stops the test on a mismatch, since the loop below indexes seen up to the expected
        // count.
        ASSERT_EQ(seen.size(), static_cast<size_t>(test.expected));
        for (int i = 0; i < test.expected; ++i) {
            EXPECT_EQ(seen[i].id, 100 + i);
            EXPECT_EQ(seen[i].time, 0x1000u + static_cast<uint32_t>(i));
        }
    }
    // A length of 100 would leave room for 7 records, so the 0 comes from the null arguments.
    EXPECT_EQ(ReadIoAlarmStatusBuffer(nullptr, 100, 5, nullptr), 0);
}

} // namespace io_alarm_status_buffer_test
