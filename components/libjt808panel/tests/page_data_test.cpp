// What a panel makes of the records it is handed, and the page sizes.
#include "components/libjt808panel/jt808panel.h"
#include "components/libjt808panel/panel/page_data.h"
#include "components/libjt808panel/panel/page_kinds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each record is 748 bytes, with the id in a 36-byte field at offset 32. Only the first 68 bytes
// are zeroed; the rest stays 0xEE, so a read that runs past the id field picks up visible garbage.
// Ids must be at most 36 characters.
std::vector<uint8_t> AlarmRecords(const std::vector<std::string>& ids)
{
    std::vector<uint8_t> bytes(ids.size() * 748, 0xEE);
    for (size_t i = 0; i < ids.size(); ++i) {
        std::memset(bytes.data() + i * 748, 0, 32 + 36); // no device number, the id below
        std::memcpy(bytes.data() + i * 748 + 32, ids[i].data(), ids[i].size());
    }
    return bytes;
}

} // namespace

TEST(Jt808PageData, AlarmIdsStopAtTheirTerminatorAndAFullFieldStaysInside)
{
    jt808::PageData data;
    // The second id fills its field with no terminator, so the width alone has to end it: the byte
    // after it is 0xEE.
    data.alarms = AlarmRecords({"A-1", std::string(36, 'x')});
    ASSERT_EQ(data.AlarmCount(), 2);
    EXPECT_EQ(data.AlarmId(0), "A-1");
    EXPECT_EQ(data.AlarmId(1), std::string(36, 'x'));
    // Index 2 equals the count, the first one outside; both bad indexes give an empty id.
    EXPECT_EQ(data.AlarmId(2), "");
    EXPECT_EQ(data.AlarmId(-1), "");
    data.vehicleId = 42;
    EXPECT_EQ(data.Summary(11), "Alarm handling\nVehicle 42\nAlarms 2: A-1, " + std::string(36, 'x'));
    // Without a vehicle handed over, each alarm names its own device.
    data.vehicleId = 0;
    // Five digits over zeroed bytes stay terminated. Record 1 keeps an empty device, so its
    // summary entry has no bracket.
    std::memcpy(data.alarms.data(), "10002", 5);
    EXPECT_EQ(data.AlarmDevice(0), "10002");
    EXPECT_EQ(data.Summary(11), "Alarm handling\nAlarms 2: A-1 (device 10002), " + std::string(36, 'x'));
}

TEST(Jt808PageData, CheckPostRecordGivesSenderAndInquiry)
{
    jt808::PageData data;
    data.checkPost.assign(596, 0);
    std::memcpy(data.checkPost.data(), "Centre", 6);
    std::memcpy(data.checkPost.data() + 44, "Who is on duty?", 15);
    EXPECT_EQ(data.CheckPostSender(), "Centre");
    EXPECT_EQ(data.CheckPostText(), "Who is on duty?");
    EXPECT_EQ(data.Summary(32), "Check-post answer\nAlarms 0\nCheck-post from Centre: Who is on duty?");
}

TEST(Jt808PageKinds, OnlyKindsZeroToThirtyEightHaveASize)
{
    // -1 and 39 lie just outside the range, and width 0 means there is no such page.
    for (int kind : {-1, 39, 1000})
        EXPECT_EQ(jt808::PageWidth(kind), 0) << kind;
    for (int kind : {0, 11, 32, 38}) {
        EXPECT_GT(jt808::PageWidth(kind), 0) << kind;
        EXPECT_GT(jt808::PageHeight(kind), 0) << kind;
    }
    EXPECT_TRUE(jt808::PageReportsAlarmState(35));
    EXPECT_FALSE(jt808::PageReportsAlarmState(12));
}
