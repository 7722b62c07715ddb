// Telling the codec and the key frames from the NAL units.
#include "components/libplaycore/player/nal_units.h"
#include "components/libplaycore/tests/video_test_util.h"

#include <gtest/gtest.h>

using namespace playcore;
using namespace videotest;

namespace {

TEST(NalUnitsTest, UnitsAfterThreeAndFourByteStartCodes)
{
    // The 0xAA before the first start code belongs to no unit. The extra zero of a four-byte start
    // code must not be added to the unit before it, and the zeros at the end are dropped, so the
    // last unit is 0x65 alone.
    const std::vector<uint8_t> bytes = {0xAA, 0, 0, 0, 1, 0x67, 1, 2, 0, 0, 1, 0x68, 3, 0, 0, 0, 1, 0x65, 0, 0};
    std::vector<std::vector<uint8_t>> units;
    ForEachNalUnit(bytes.data(), bytes.size(),
                   [&](const uint8_t* nal, size_t size) { units.emplace_back(nal, nal + size); });
    EXPECT_EQ(units, (std::vector<std::vector<uint8_t>>{{0x67, 1, 2}, {0x68, 3}, {0x65}}));
}

TEST(NalUnitsTest, CodecAndKeyFramesOfTheTestStreams)
{
    const auto avc = MediaUnits("h264_320x240_50f.h264");
    const auto hevc = MediaUnits("h265_320x240_50f.h265");
    // The cases index up to 25, so the sizes are checked first.
    ASSERT_EQ(avc.size(), 50u);
    ASSERT_EQ(hevc.size(), 50u);
    // The codec is given apart from the expected detection because pictures 1 and 7 do not reveal
    // theirs, yet the other two calls need it. unit is a reference into avc or hevc, which outlive
    // the table.
    struct Case {
        const AccessUnit& unit;
        VideoCodec codec;
        VideoCodec detected;
        bool randomAccess;
    } cases[] = {
        {avc[0], VideoCodec::H264, VideoCodec::H264, true},   {avc[25], VideoCodec::H264, VideoCodec::H264, true},
        {avc[1], VideoCodec::H264, VideoCodec::Unknown, false}, {hevc[0], VideoCodec::H265, VideoCodec::H265, true},
        {hevc[25], VideoCodec::H265, VideoCodec::H265, true}, // CRA
        {hevc[7], VideoCodec::H265, VideoCodec::Unknown, false},
    };
    for (const Case& c : cases) {
        const uint8_t* data = c.unit.data.data();
        const size_t size = c.unit.data.size();
        EXPECT_EQ(DetectVideoCodec(data, size), c.detected);
        EXPECT_EQ(IsRandomAccess(data, size, c.codec), c.randomAccess);
        EXPECT_TRUE(HasSlice(data, size, c.codec));
    }
    // Parameter sets alone: the codec, no slice.
    const uint8_t sps[] = {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x1E};
    EXPECT_EQ(DetectVideoCodec(sps, sizeof sps), VideoCodec::H264);
    EXPECT_FALSE(HasSlice(sps, sizeof sps, VideoCodec::H264));
    // An H.264 I slice that is not IDR (slice_type 7) still starts decoding.
    const uint8_t intra[] = {0, 0, 1, 0x61, 0x88 /* ue 0, ue 7 = 0001000 */, 0x80};
    EXPECT_TRUE(IsRandomAccess(intra, sizeof intra, VideoCodec::H264));
    // Without a start code there is no unit to judge.
    const uint8_t garbage[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(DetectVideoCodec(garbage, sizeof garbage), VideoCodec::Unknown);
}

} // namespace
