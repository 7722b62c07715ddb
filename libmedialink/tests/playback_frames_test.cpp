// Reading what a playback stream carries: frame heads, file information and
// positions, each length checked before a head is taken off it.
#include "libmedialink/playback/io_playback.h"
#include "libmedialink/playback/play_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds a 28-byte position message: a 4-byte lead whose first byte holds the flags, then 24 bytes
// of position. The parameters are the parts that decide whether it is accepted and which signs the
// degrees get.
std::vector<uint8_t> GpsText(uint8_t flags, char valid, char ns, char ew)
{
    std::vector<uint8_t> text(28, 0);
    text[0] = flags;
    text[4] = static_cast<uint8_t>(valid);
    text[5] = 0xFE;                 // -2
    text[6] = 0x34;
    text[7] = 0x12;                 // 0x1234
    text[8] = 31;                   // latitude 31 deg 30 min
    text[9] = 30;
    text[10] = 121;                 // longitude 121 deg 15 min
    text[11] = 15;
    // One degree is 36000000000 of these units, so 360000000 is 0.01 degree. Latitude is then 31 +
    // 30/60 + 0.01 = 31.51, and longitude 121 + 15/60 + 0.02 = 121.27.
    const uint32_t latFraction = 360000000;  // 0.01 degree
    const uint32_t lonFraction = 720000000;  // 0.02 degree
    std::memcpy(text.data() + 12, &latFraction, 4);
    std::memcpy(text.data() + 16, &lonFraction, 4);
    const uint16_t direction = 27000;        // 270 degrees x 100
    std::memcpy(text.data() + 20, &direction, 2);
    text[22] = static_cast<uint8_t>(ns);
    text[23] = static_cast<uint8_t>(ew);
    return text;
}

} // namespace

TEST(PlaybackFrames, DataFrameNeedsItsWholeHead)
{
    // One byte less than the 24-byte head. With 30 bytes the head fits and 30 - 24 = 6 bytes of
    // data remain.
    std::vector<uint8_t> payload(23, 0);
    PlayDataFrame frame;
    EXPECT_FALSE(PlayDataFrameRead(payload.data(), 23, frame));
    EXPECT_FALSE(PlayDataFrameRead(nullptr, 0, frame));
    payload.resize(30, 0);
    const uint32_t tag = 0x63643000;
    // The claimed length is far beyond the buffer. It must not reach dataLength, since whoever
    // copies the frame would then read past its end.
    const uint32_t lying = 0xFFFFFFFF;
    std::memcpy(payload.data() + 8, &tag, 4);
    std::memcpy(payload.data() + 12, &lying, 4);
    ASSERT_TRUE(PlayDataFrameRead(payload.data(), 30, frame));
    EXPECT_EQ(frame.head.uiTag, tag);
    EXPECT_EQ(frame.dataLength, 6u) << "what arrived, not what the length word claims";

    _tagPlayFileInfo info{};
    std::vector<uint8_t> block(120, 0);
    EXPECT_FALSE(PlayFileInfoRead(block.data(), 119, info));
    ASSERT_TRUE(PlayFileInfoRead(block.data(), 120, info));
    EXPECT_EQ(info.u64FirstStamp, 1u) << "a first stamp of 0 is kept as 1";
}

TEST(PlaybackFrames, PositionTextsBecomeDegrees)
{
    _tagPlayGpsInfo gps{};
    const auto north = GpsText(1, 'A', 'N', 'E');
    ASSERT_TRUE(PlayGpsFromUserData(north.data(), static_cast<int>(north.size()), gps));
    EXPECT_EQ(gps.iValid, 1);
    EXPECT_EQ(gps.iValue4, -2);
    EXPECT_EQ(gps.usValue10, 0x1234);
    EXPECT_EQ(gps.usDirection, 270);
    EXPECT_NEAR(double{gps.dLatitude}, 31.51, 1e-7);
    EXPECT_NEAR(double{gps.dLongitude}, 121.27, 1e-7);

    const auto south = GpsText(1, 'A', 'S', 'W');
    // The same structure is filled again with both letters changed, so the negative signs must
    // come from S and W and not from the numbers, which are equal in both texts.
    ASSERT_TRUE(PlayGpsFromUserData(south.data(), static_cast<int>(south.size()), gps));
    EXPECT_LT(double{gps.dLatitude}, 0);
    EXPECT_LT(double{gps.dLongitude}, 0);

    struct Refused {
        std::vector<uint8_t> text;
        int length;
    };
    // The vectors are 28 bytes long in each case; only the length passed on differs. Of 27 bytes,
    // 23 are left behind the lead where 24 are needed. The length is signed, so a negative one has
    // to be refused too.
    const Refused refused[] = {
        {GpsText(0, 'A', 'N', 'E'), 28},  // bit 0 clear
        {GpsText(1, 'V', 'N', 'E'), 28},  // not valid
        {GpsText(1, 'A', 'N', 'E'), 27},  // 23 bytes after the lead
        {GpsText(1, 'A', 'N', 'E'), 3},   // shorter than the lead itself
        {GpsText(1, 'A', 'N', 'E'), -5},
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(PlayGpsFromUserData(r.text.data(), r.length, gps)) << r.length;
}

TEST(PlaybackFrames, DelaySettingIsClamped)
{
    // A negative delay becomes 1000 and not the lower limit 0, while a value above the upper limit
    // is cut to 10000. Zero is a valid setting and stays as it is.
    const std::pair<int, int> cases[] = {{-5, 1000}, {0, 0}, {2500, 2500}, {10000, 10000}, {50000, 10000}};
    for (const auto& [value, used] : cases)
        EXPECT_EQ(PlaybackDelayClamp(value), used) << value;
}
