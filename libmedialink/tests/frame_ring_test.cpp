/*
 * Checks a first-in, first-out queue of frames that is bounded by a number of slots and by a
 * number of bytes. Put takes a description and the frame's bytes and returns 1, or 0 when either
 * bound or a missing Init refuses it; Get hands back the oldest frame. Init has to come before
 * use, and after Free the ring refuses again. The helpers below build numbered bytes and
 * descriptions, so that a lost, torn or reordered frame can be seen.
 */
#include "libmedialink/frame_ring.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

// Counts up from first and wraps after 255, so a frame's content follows from its first byte and
// length.
std::vector<uint8_t> Bytes(size_t n, uint8_t first)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

// The kind also serves as a tag by which the tests recognise a frame when it comes back.
FrameRingInfo Info(uint32_t kind, size_t length) { return {kind, static_cast<uint32_t>(length), kind * 10, 0}; }

} // namespace

TEST(FrameRing, SlotLimitAndByteLimitRefuseWithoutChange)
{
    CFrameRing ring;
    ring.Init(3, 100);
    const auto data = Bytes(10, 0);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ring.Put(Info(i, 10), data.data()), 1);
    EXPECT_EQ(ring.Put(Info(9, 10), data.data()), 0) << "the fourth frame, though 70 bytes are free";
    EXPECT_EQ(ring.Count(), 3);

    CFrameRing small;
    // One byte more than the 16 available is refused although all eight slots are free; exactly 16
    // fit.
    small.Init(8, 16);
    const auto big = Bytes(17, 0);
    EXPECT_EQ(small.Put(Info(1, 17), big.data()), 0);
    EXPECT_EQ(small.Count(), 0);
    EXPECT_EQ(small.Put(Info(1, 16), big.data()), 1) << "nothing changed by the refusal";
}

TEST(FrameRing, FramesAcrossTheBufferEndComeBackWholeAndInOrder)
{
    CFrameRing ring;
    // Frames are 7 to 11 bytes long and leave in pairs. The largest pair is 10 + 11 = 21 bytes, so
    // each Put fits into 25, while the 180 bytes in total must reuse the buffer several times.
    ring.Init(4, 25);
    FrameRingInfo info{};
    std::vector<uint8_t> out(25);
    uint8_t next = 0;
    uint8_t expected = 0;
    for (int round = 0; round < 20; ++round) {
        const auto frame = Bytes(7 + round % 5, next);
        ASSERT_EQ(ring.Put(Info(round, frame.size()), frame.data()), 1) << round;
        // The numbering runs on from frame to frame, so the reader can check the frames as one
        // stream. Both counters end at 180.
        next = static_cast<uint8_t>(next + frame.size());
        if (ring.Count() >= 2 || round == 19) {
            while (ring.Get(info, out.data()) == 1) {
                for (uint32_t i = 0; i < info.length; ++i)
                    ASSERT_EQ(out[i], static_cast<uint8_t>(expected + i)) << "round " << round;
                expected = static_cast<uint8_t>(expected + info.length);
            }
        }
    }
    EXPECT_EQ(expected, next);
}

TEST(FrameRing, NullDestinationDropsTheOldestAndResetEmpties)
{
    CFrameRing ring;
    ring.Init(4, 30);
    const auto a = Bytes(10, 0);
    const auto b = Bytes(10, 100);
    ring.Put(Info(1, 10), a.data());
    ring.Put(Info(2, 10), b.data());
    FrameRingInfo info{};
    // Without a destination the frame is still described and removed, so the next Get returns the
    // second one.
    EXPECT_EQ(ring.Get(info, nullptr), 1);
    EXPECT_EQ(info.kind, 1u);
    std::vector<uint8_t> out(10);
    EXPECT_EQ(ring.Get(info, out.data()), 1);
    EXPECT_EQ(info.kind, 2u);
    EXPECT_EQ(out, b);
    EXPECT_EQ(ring.Get(info, out.data()), 0);

    ring.Put(Info(3, 20), Bytes(20, 0).data());
    ring.Reset();
    EXPECT_EQ(ring.Count(), 0);
    // Thirty bytes fit into a capacity of 30 only if Reset gave back the 20 that were queued.
    EXPECT_EQ(ring.Put(Info(4, 30), Bytes(30, 0).data()), 1) << "the whole capacity is free again";
}

TEST(FrameRing, AFrameLongerThanAskedForStaysQueued)
{
    CFrameRing ring;
    ring.Init(4, 100);
    const auto data = Bytes(30, 5);
    ASSERT_EQ(ring.Put(Info(1, 30), data.data()), 1);
    FrameRingInfo info{};
    std::vector<uint8_t> out(30, 0);
    // -1 differs from the 0 of an empty ring. The caller learns the length from info, can provide
    // room and ask again for the same frame.
    EXPECT_EQ(ring.GetFitting(info, out.data(), 29), -1);
    EXPECT_EQ(info.length, 30u) << "described";
    EXPECT_EQ(out, std::vector<uint8_t>(30, 0)) << "not copied";
    EXPECT_EQ(ring.Count(), 1);
    EXPECT_EQ(ring.GetFitting(info, out.data(), 30), 1);
    EXPECT_EQ(out, data);
    EXPECT_EQ(ring.GetFitting(info, out.data(), 30), 0);
}

TEST(FrameRing, UninitialisedRingRefusesEverything)
{
    CFrameRing ring;
    FrameRingInfo info{};
    EXPECT_EQ(ring.Put(Info(1, 1), "x"), 0);
    EXPECT_EQ(ring.Get(info, nullptr), 0);
    ring.Init(2, 8);
    ring.Free();
    EXPECT_EQ(ring.Put(Info(1, 1), "x"), 0);
}
