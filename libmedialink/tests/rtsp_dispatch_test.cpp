// Key-frame grouping of the live video: parameter sets and the key picture
// become one key frame, delivered when the next other picture arrives.
#include "libmedialink/rtsp/video_dispatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using DispatchBytes = std::vector<uint8_t>;

// The callback's fifth argument is not kept, so two frames are equal when bytes, tag and s1 agree.
// The defaulted operator== lets EXPECT_EQ compare whole lists.
struct DispatchedFrame {
    DispatchBytes data;
    uint32_t tag;
    uint32_t s1;
    bool operator==(const DispatchedFrame&) const = default;
};

// Puts the Annex B start code 00 00 00 01 before the NAL bytes, so two NAL bytes make a six-byte
// unit.
DispatchBytes DispatchUnit(std::initializer_list<uint8_t> nal)
{
    DispatchBytes unit = {0, 0, 0, 1};
    unit.insert(unit.end(), nal);
    return unit;
}

DispatchBytes DispatchJoin(std::initializer_list<DispatchBytes> parts)
{
    DispatchBytes out;
    for (const DispatchBytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

class VideoDispatchTest : public ::testing::Test {
protected:
    void Input(const DispatchBytes& unit, uint32_t s1) { dispatch.Input(unit.data(), static_cast<uint32_t>(unit.size()), {s1, 0}); }

    // Declared before dispatch, so the list exists before the callback that fills it and outlives
    // the dispatcher.
    std::vector<DispatchedFrame> frames;
    CVideoDispatch dispatch{[this](const uint8_t* data, uint32_t length, uint32_t tag, uint32_t s1, uint32_t) {
        frames.push_back({DispatchBytes(data, data + length), tag, s1});
    }};
};

} // namespace

TEST_F(VideoDispatchTest, H264KeyFrameGroupedUntilTheNextPicture)
{
    // H.264 keeps the unit type in the low five bits of the first byte: 0x67 gives 7 (SPS), 0x68
    // gives 8 (PPS), 0x65 gives 5 (IDR) and 0x41 gives 1 (a non-IDR slice).
    const DispatchBytes sps = DispatchUnit({0x67, 0x42});
    const DispatchBytes pps = DispatchUnit({0x68, 0xCE});
    const DispatchBytes idr = DispatchUnit({0x65, 0x88, 0x84});
    const DispatchBytes p1 = DispatchUnit({0x41, 0x9A});
    const DispatchBytes p2 = DispatchUnit({0x41, 0x9B});
    Input(p1, 1); // before any key frame: dropped
    Input(sps, 10);
    Input(pps, 10);
    Input(idr, 10);
    EXPECT_TRUE(frames.empty()) << "the key frame waits for the next picture";
    Input(p1, 20);
    Input(p2, 30);
    // The held group comes out as one 19-byte frame (6 + 6 + 7) with its own stamp 10, not the 20
    // of the picture that released it.
    const std::vector<DispatchedFrame> expected = {
        {DispatchJoin({sps, pps, idr}), 0x63643000, 10}, {p1, 0x63643100, 20}, {p2, 0x63643100, 30}};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(dispatch.LastStamps().s1, 30u);

    // A new SPS flushes a pending key frame at once.
    frames.clear();
    Input(sps, 40);
    Input(idr, 40);
    // The SPS at 50 opens the next group and is itself held, so the last stamps stay at the
    // delivered frame's 40.
    Input(sps, 50);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].data, DispatchJoin({sps, idr}));
    EXPECT_EQ(dispatch.LastStamps().s1, 40u);
}

TEST_F(VideoDispatchTest, H265ParameterSetsAndRandomAccessPictures)
{
    dispatch.SetH265(true);
    // H.265 keeps the type in the six bits above the lowest bit of the first byte: 0x40 >> 1 is 32
    // (VPS), 0x42 gives 33 (SPS), 0x44 gives 34 (PPS), 0x4E gives 39 (SEI) and 0x02 gives 1 (a
    // trailing picture).
    const DispatchBytes vps = DispatchUnit({0x40, 0x01});
    const DispatchBytes sps = DispatchUnit({0x42, 0x01});
    const DispatchBytes pps = DispatchUnit({0x44, 0x01});
    const DispatchBytes sei = DispatchUnit({0x4E, 0x01});
    const DispatchBytes idr = DispatchUnit({0x28, 0x01, 0xAF}); // IDR_N_LP (20)
    const DispatchBytes trail = DispatchUnit({0x02, 0x01, 0xD0});
    for (const DispatchBytes& unit : {vps, sps, pps, sei, idr})
        Input(unit, 5);
    Input(trail, 6);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (DispatchedFrame{DispatchJoin({vps, sps, pps, sei, idr}), 0x63643000, 5}));
    EXPECT_EQ(frames[1], (DispatchedFrame{trail, 0x63643100, 6}));
}

TEST_F(VideoDispatchTest, ResetDropsThePendingKeyFrameAndWaitsAgain)
{
    Input(DispatchUnit({0x67, 0x42}), 1);
    Input(DispatchUnit({0x65, 0x88}), 1);
    dispatch.Reset();
    // Without the reset this picture would release the key frame stamped 1 and then pass itself;
    // both must stay away.
    Input(DispatchUnit({0x41, 0x9A}), 2);
    EXPECT_TRUE(frames.empty());
    const DispatchBytes audio = {1, 2, 3};
    dispatch.Deliver(audio.data(), 3, 0x63643230, {7, 0});
    ASSERT_EQ(frames.size(), 1u) << "audio passes while video waits for a key frame";
    EXPECT_EQ(frames[0].tag, 0x63643230u);
}
