// The recordings the record server lists for the record pages: one of each
// shape with the words the pages read, and large listings out of order.
#include "tools/platform-sim/record_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace record_shapes_test {

// Checks the generated recordings as plain values, with no server running: one of each shape, the
// names that begin with H, and large listings. The shapes are fixed by their position in the list,
// so the tests name them by index and first assert the length.
TEST(RecordShapes, EachShapeCarriesItsWords)
{
    const std::vector<sim::SimRecording> shapes = sim::ShapedRecordings("D1", 2026, 12, 15);
    ASSERT_EQ(shapes.size(), 8u);
    for (size_t i = 1; i < shapes.size(); ++i)
        EXPECT_LT(shapes[i - 1].begin, shapes[i].begin) << "in begin order";
    EXPECT_EQ(shapes[1].type, sim::kShapeClassAlarm);
    EXPECT_EQ(shapes[1].alarmInfo, 0x5);
    EXPECT_EQ(shapes[2].itemChannel, 98);
    // Bits 1 and 2 are set, so this one recording covers two channels.
    EXPECT_EQ(shapes[3].channelMask, 0x6);
    EXPECT_EQ(shapes[4].segmentFlag, 1);
    // Begins are seconds of the day: 09:58 is 32400 + 3480 = 35880.
    EXPECT_EQ(shapes[4].begin, 9 * 3600 + 58 * 60);
    EXPECT_EQ(shapes[5].noticeFlag, 1);
    // Two numbers share the field, 113 in the low 16 bits and 4 above them, 262257 together.
    EXPECT_EQ(shapes[7].alarmInfo, (4 << 16) | 113);
    EXPECT_EQ(shapes[7].location, 2);
}

TEST(RecordShapes, HNamesHoldTheirMaskWhereThePagesReadIt)
{
    const std::string name = sim::HRecordingName(2026, 12, 15, 9, 0x0F);
    ASSERT_EQ(name.size(), 26u);
    EXPECT_EQ(name[0], 'H');
    EXPECT_EQ(name[9], '-');
    // The mask is two upper-case hex digits at positions 20 and 21, with the leading zero kept;
    // the extension fills the last four of the 26 characters.
    EXPECT_EQ(name.substr(20, 2), "0F");
    EXPECT_EQ(name.substr(22), ".mdv");
    EXPECT_EQ(sim::HRecordingName(2026, 1, 2, 3, 0xA5).substr(20, 2), "A5");
}

TEST(RecordShapes, ManyRecordingsAreDistinctAndOutOfOrder)
{
    const std::vector<sim::SimRecording> many = sim::ManyRecordings("D1", 2026, 12, 15, 10000);
    ASSERT_EQ(many.size(), 10000u);
    std::set<int> begins;
    std::set<std::string> names;
    // Counts the neighbours where the later entry begins earlier. A sorted listing would give 0.
    size_t descents = 0;
    for (size_t i = 0; i < many.size(); ++i) {
        begins.insert(many[i].begin);
        names.insert(many[i].name);
        // A day has 86400 seconds, so no recording may reach into the next one.
        EXPECT_LT(many[i].end, 86400);
        if (i > 0 && many[i].begin < many[i - 1].begin)
            ++descents;
    }
    EXPECT_EQ(begins.size(), 10000u);
    EXPECT_EQ(names.size(), 10000u);
    EXPECT_GT(descents, 1000u) << "scrambled, not sorted";
    EXPECT_TRUE(sim::ManyRecordings("D1", 2026, 12, 15, 0).empty());
}

} // namespace record_shapes_test
