/*
 * Checks how CAVParse cuts a byte stream into "@@@" frames, whatever the chunk boundaries. Frame
 * builds valid frames, Cat joins them into a stream, and Feed plays the receiver: put a chunk in,
 * take out and release each complete frame, compact, repeat. The tests compare the type and length
 * of what comes out, or look at the buffer's fill directly, for noise, bad heads, a full buffer
 * and a reset.
 */
#include "base/av_parse.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A whole frame: head in the short form below 65536 bytes, else the long form.
Bytes Frame(uint8_t type, uint32_t total, uint8_t fill = 0xAB)
{
    // total counts the 8 head bytes and must be at least 8, since f[0] to f[7] are written below.
    Bytes f(total, fill);
    f[0] = f[1] = f[2] = '@';
    if (total < 65536) {
        f[3] = 'd';
        f[4] = 'c';
        f[5] = static_cast<uint8_t>((type & 0x3F) | 0x40);
    } else {
        // The long form puts the upper half of the length where the short form has 'd' and 'c'.
        // 70000 is 0x11170, so bytes 3 and 4 are 1 and 0, and bytes 6 and 7 are 0x70 and 0x11.
        f[3] = static_cast<uint8_t>(total >> 16);
        f[4] = static_cast<uint8_t>(total >> 24);
        f[5] = static_cast<uint8_t>(type & 0x3F);
    }
    f[6] = static_cast<uint8_t>(total);
    f[7] = static_cast<uint8_t>(total >> 8);
    return f;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct Seen {
    uint16_t type;
    uint32_t length;
    bool operator==(const Seen&) const = default;
};

// Feeds the chunks as a receiver does and lists the frames taken out.
std::vector<Seen> Feed(CAVParse& parse, const Bytes& stream, const std::vector<size_t>& cuts)
{
    // The cuts are ascending offsets into the stream, not chunk sizes: {5, 60} on 100 bytes feeds
    // 5, 55 and 40. No cuts means a single chunk.
    std::vector<Seen> seen;
    size_t at = 0;
    auto drain = [&] {
        while (const AVParseFrame* f = parse.GetFrame()) {
            EXPECT_EQ(std::memcmp(f->data, "@@@", 3), 0);
            seen.push_back({f->type, f->length});
            // The frame's fields are copied into seen before it is released, and Compact runs only
            // once no frame is held.
            parse.ReleaseFrame(f);
        }
        parse.Compact();
    };
    for (size_t cut : cuts) {
        EXPECT_EQ(parse.InputData(stream.data() + at, static_cast<uint32_t>(cut - at)), 0);
        at = cut;
        drain();
    }
    EXPECT_EQ(parse.InputData(stream.data() + at, static_cast<uint32_t>(stream.size() - at)), 0);
    drain();
    return seen;
}

} // namespace

TEST(AVParse, FramesAcrossChunkBoundaries)
{
    const Bytes two = Cat({Frame(16, 40), Frame(14, 8)});
    const Bytes noisy = Cat({Bytes{'x', 'y', '@', 'z'}, Frame(16, 30)});
    // The second frame starts at offset 30, so cuts at 31, 32 and 36 leave one, two or six bytes
    // of its head in the first chunk.
    const Bytes split = Cat({Frame(16, 30), Frame(15, 12)});
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<size_t> cuts;
        std::vector<Seen> expected;
    } cases[] = {
        {"two frames in one chunk", two, {}, {{16, 40}, {14, 8}}},
        {"one frame over three chunks", Frame(16, 100), {5, 60}, {{16, 100}}},
        {"noise before the marker", noisy, {}, {{16, 30}}},
        {"marker split after one @", split, {31}, {{16, 30}, {15, 12}}},
        {"marker split after two @", split, {32}, {{16, 30}, {15, 12}}},
        {"head split inside", split, {36}, {{16, 30}, {15, 12}}},
    };
    for (const Case& c : cases) {
        CAVParse parse;
        parse.AllocBuffer(10240);
        EXPECT_EQ(Feed(parse, c.stream, c.cuts), c.expected) << c.name;
    }
}

TEST(AVParse, LongFormFrame)
{
    CAVParse parse;
    parse.AllocBuffer(80000);
    const Bytes big = Frame(16, 70000);
    EXPECT_EQ(Feed(parse, big, {1460, 30000}), (std::vector<Seen>{{16, 70000}}));
}

TEST(AVParse, PureNoiseKeepsOnlyItsLastSevenBytes)
{
    CAVParse parse;
    parse.AllocBuffer(10240);
    const Bytes noise(100, 'n');
    ASSERT_EQ(parse.InputData(noise.data(), 100), 0);
    EXPECT_EQ(parse.GetFrame(), nullptr);
    // Seven is one less than the head size: a head could still begin in those bytes and be
    // completed by the next chunk.
    EXPECT_EQ(parse.Fill(), 7u);
}

TEST(AVParse, RefusesChunkThatDoesNotFit)
{
    CAVParse parse;
    parse.AllocBuffer(10240);
    const Bytes chunk(6000, 0);
    EXPECT_EQ(parse.InputData(chunk.data(), 6000), 0);
    // 6000 + 6000 exceeds 10240. The chunk is refused whole, so the fill stays at 6000 and 4240
    // bytes remain free.
    EXPECT_EQ(parse.InputData(chunk.data(), 6000), 1);
    EXPECT_EQ(parse.Fill(), 6000u);
    EXPECT_EQ(parse.FreeSpace(), 4240u);
    CAVParse empty;
    EXPECT_EQ(empty.InputData(chunk.data(), 1), 1) << "no buffer";
}

TEST(AVParse, ImpossibleHeadsAreSkipped)
{
    // A head announcing less than its own 8 bytes, or more than the buffer can
    // ever hold, must not stall the stream: the next marker is found.
    Bytes tooShort = Frame(16, 8);
    // The length bytes now read 3, less than the head itself.
    tooShort[6] = 3;
    Bytes tooLong = Frame(16, 8);
    tooLong[6] = 0xFF;
    tooLong[7] = 0xFF; // 65535 > capacity
    for (const Bytes& bad : {tooShort, tooLong}) {
        CAVParse parse;
        parse.AllocBuffer(10240);
        const Bytes stream = Cat({bad, Frame(16, 20), Frame(14, 8)});
        // The cut at 4 also splits the bad head, so it cannot be judged until the second chunk
        // arrives.
        EXPECT_EQ(Feed(parse, stream, {4}), (std::vector<Seen>{{16, 20}, {14, 8}}));
    }
}

TEST(AVParse, ResetForgetsEverything)
{
    CAVParse parse;
    parse.AllocBuffer(10240);
    const Bytes whole = Frame(16, 100);
    // The head is complete and announces 100 bytes. Without the Reset, the 8-byte frame fed later
    // would be taken as part of this one's missing 50.
    const Bytes half(whole.begin(), whole.begin() + 50);
    ASSERT_EQ(parse.InputData(half.data(), 50), 0);
    EXPECT_EQ(parse.GetFrame(), nullptr);
    parse.Reset();
    EXPECT_EQ(parse.Fill(), 0u);
    EXPECT_EQ(Feed(parse, Frame(14, 8), {}), (std::vector<Seen>{{14, 8}}));
}
