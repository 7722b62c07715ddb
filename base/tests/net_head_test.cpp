/*
 * Pins the byte layout of two headers: the 48-byte _tagNetHead and the 8-byte stream frame head,
 * with the 16-byte record head built on the latter. Each test fills a head through its init
 * function and compares raw bytes, or reads crafted bytes back through the accessors. Frame
 * lengths have a short and a long form, and the tests cover the switch between them and how a
 * reader tells them apart.
 */
#include "base/net_head.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> HeadBytes(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

TEST(NetHeadTest, InitWritesEveryFieldLittleEndian)
{
    _tagNetHead head;
    std::memset(&head, 0xAA, sizeof(head));  // a caller that forgot to clear
    NetHeadInit(head, 2, 0x1234, 0x01020304, "abc", 0xBEEF);
    const std::vector<uint8_t> bytes = HeadBytes(&head, sizeof(head));
    std::vector<uint8_t> expected(48, 0);
    // The marks 0x23 and 0x08 come first, then 0xBEEF as EF BE. Type 2 is at offset 5, the command
    // at 6, the length at 8 and the session text at 12. The rest stays 0, so the 0xAA fill must be
    // gone.
    const uint8_t start[] = {0x23, 0x08, 0xEF, 0xBE, 0x00, 0x02, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 'a', 'b', 'c'};
    std::memcpy(expected.data(), start, sizeof(start));
    EXPECT_EQ(bytes, expected);

    NetHeadInit(head, 1, 1, 48, nullptr, 0);
    EXPECT_EQ(head.szSession[0], '\0');
}

// The session starts at offset 12, so 32 characters end at 43 and offset 44 always holds the
// terminator. Longer text is cut there and must not reach bytes 45 to 47.
TEST(NetHeadTest, SessionIsCutToThirtyTwoCharactersAndStaysTerminated)
{
    const std::string exact(32, 'S');
    _tagNetHead head;
    NetHeadInit(head, 1, 1, 48, exact.c_str(), 0);
    EXPECT_EQ(std::string(head.szSession, 32), exact);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&head);
    EXPECT_EQ(bytes[44], 0);
    EXPECT_EQ(std::string(head.szSession), exact);  // reads up to the 0 at 44

    const std::string longer = exact + "TAIL";
    NetHeadInit(head, 1, 1, 48, longer.c_str(), 0);
    EXPECT_EQ(std::string(head.szSession), exact);
    EXPECT_EQ(bytes[45] | bytes[46] | bytes[47], 0);
}

TEST(NetHeadTest, ValidityAndMatchChecks)
{
    _tagNetHead head;
    NetHeadInit(head, 6, 20, 60, "s", 0);
    EXPECT_TRUE(NetHeadIsValid(head, 60));
    // The second argument is a byte count: a head that announces 60 bytes is refused when only 59
    // are given.
    EXPECT_FALSE(NetHeadIsValid(head, 59));
    EXPECT_TRUE(NetHeadMatch(head, 6, 20));
    EXPECT_FALSE(NetHeadMatch(head, 6, 19));
    EXPECT_FALSE(NetHeadMatch(head, 2, 20));
    head.ucMark1 = 0x24;
    EXPECT_FALSE(NetHeadIsValid(head, 60));
    EXPECT_FALSE(NetHeadMatch(head, 6, 20));
    // Filled again so that both marks are right and only the second one is spoiled next.
    NetHeadInit(head, 6, 20, 60, "s", 0);
    head.ucMark2 = 0x09;
    EXPECT_FALSE(NetHeadMatch(head, 6, 20));
}

TEST(NetHeadTest, ReadersRefuseShortInput)
{
    std::vector<uint8_t> bytes(48, 0);
    bytes[0] = 0x23;
    bytes[1] = 0x08;
    bytes[8] = 48;
    _tagNetHead head;
    EXPECT_FALSE(NetHeadRead(bytes.data(), 47, head));
    EXPECT_FALSE(NetHeadRead(nullptr, 48, head));
    ASSERT_TRUE(NetHeadRead(bytes.data(), 48, head));
    EXPECT_TRUE(NetHeadIsValid(head, 48));

    _tagStreamFrameHead frame;
    EXPECT_FALSE(StreamFrameHeadRead(bytes.data(), 7, frame));
    // Only the size is checked by this reader: the bytes start with 0x23 and not with '@', and
    // eight of them are still accepted.
    EXPECT_TRUE(StreamFrameHeadRead(bytes.data(), 8, frame));
}

TEST(StreamFrameTest, KeepAliveHeadBytes)
{
    _tagStreamFrameHead head;
    StreamFrameInit(head, kStreamFrameKeepAlive, 8);
    // 0x46 is the short-form bit 0x40 with type 6 below it. The length 8 sits in the last two
    // bytes, low byte first, and 'd', 'c' fill the places that the long form uses.
    const std::vector<uint8_t> expected = {'@', '@', '@', 'd', 'c', 0x46, 0x08, 0x00};
    EXPECT_EQ(HeadBytes(&head, sizeof(head)), expected);
    EXPECT_EQ(StreamFrameLength(head), 8u);
    EXPECT_EQ(StreamFrameType(head), kStreamFrameKeepAlive);
}

TEST(StreamFrameTest, LongFormAboveShortMaximum)
{
    _tagStreamFrameHead head;
    StreamFrameInit(head, kStreamFrameData, 70000);
    // 70000 is 0x11170. The low half 0x1170 is stored as 70 11 in the last two bytes and the high
    // half 0x0001 as 01 00 in bytes 3 and 4. The type byte is 0x10 without the short-form bit.
    const std::vector<uint8_t> expected = {'@', '@', '@', 0x01, 0x00, 0x10, 0x70, 0x11};
    EXPECT_EQ(HeadBytes(&head, sizeof(head)), expected);
    EXPECT_EQ(StreamFrameLength(head), 70000u);
    EXPECT_EQ(StreamFrameType(head), kStreamFrameData);

    struct Case {
        uint32_t length;
        bool shortForm;
    };
    // 65535 is the largest length that fits the two short-form bytes; 65536 is the first to need
    // the long form.
    for (const Case c : {Case{65535, true}, Case{65536, false}, Case{0xFFFFFFFFu, false}, Case{16, true}}) {
        StreamFrameInit(head, kStreamFrameData, c.length);
        EXPECT_EQ((head.ucTypeForm & kStreamFrameShortForm) != 0, c.shortForm) << c.length;
        EXPECT_EQ(StreamFrameLength(head), c.length);
    }
}

TEST(StreamFrameTest, ReaderTakesShortFormWhenEitherHighBitIsSet)
{
    // 'd','c' in bytes 3 and 4 must be ignored whenever bit 6 or bit 7 is set.
    const uint8_t withBit7[] = {'@', '@', '@', 'd', 'c', 0x80 | 14, 0x08, 0x00};
    const uint8_t withBoth[] = {'@', '@', '@', 'd', 'c', 0xC0 | 14, 0x10, 0x00};
    // Neither high bit is set, so bytes 3 and 4 count: 02 01 is the high half 0x0102, which gives
    // 0x01020000.
    const uint8_t longForm[] = {'@', '@', '@', 0x02, 0x01, 14, 0x00, 0x00};
    _tagStreamFrameHead head;
    ASSERT_TRUE(StreamFrameHeadRead(withBit7, sizeof(withBit7), head));
    EXPECT_EQ(StreamFrameLength(head), 8u);
    ASSERT_TRUE(StreamFrameHeadRead(withBoth, sizeof(withBoth), head));
    EXPECT_EQ(StreamFrameLength(head), 16u);
    ASSERT_TRUE(StreamFrameHeadRead(longForm, sizeof(longForm), head));
    EXPECT_EQ(StreamFrameLength(head), 0x01020000u);
    EXPECT_EQ(StreamFrameType(head), kStreamFrameEnd);
}

TEST(StreamFrameTest, TypeIsCutToSixBits)
{
    _tagStreamFrameHead head;
    StreamFrameInit(head, 0xFF, 8);
    // 0xFF is cut to 0x3F so that the type cannot spill into the form bits; with the short-form
    // bit 0x40 that makes 0x7F.
    EXPECT_EQ(head.ucTypeForm, 0x7F);
    EXPECT_EQ(StreamFrameLength(head), 8u);
}

TEST(StreamFrameTest, RecordHeadCarriesLengthAndBothWords)
{
    _tagStreamRecordHead head;
    EXPECT_EQ(StreamRecordInit(head, 100, 0x0C0C0C0C, 0x08080808), 116u);
    // The length covers the 16-byte head: 100 + 16 = 116. The two words are stored in the reverse
    // order of the arguments, the last one first.
    const std::vector<uint8_t> expected = {'@', '@', '@', 'd', 'c', 0x50, 116, 0,
                                           0x08, 0x08, 0x08, 0x08, 0x0C, 0x0C, 0x0C, 0x0C};
    EXPECT_EQ(HeadBytes(&head, sizeof(head)), expected);

    EXPECT_EQ(StreamRecordInit(head, 70000 - 16, 1, 2), 70000u);
    EXPECT_EQ(StreamFrameLength(head.head), 70000u);
    EXPECT_EQ(StreamFrameType(head.head), kStreamFrameData);
    // 0xFFFFFFF0 + 16 is exactly 2 to the power of 32, so 0 is returned to report the failure.
    EXPECT_EQ(StreamRecordInit(head, 0xFFFFFFF0u, 1, 2), 0u);  // would not fit in 32 bits
}

} // namespace
