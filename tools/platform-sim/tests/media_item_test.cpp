// The media server's side of snapshots and transparent queries: which address
// requests the directory server sends to the media server, and the shape of
// the item answer.
#include "udp_test_client.h"

#include "base/av_parse.h"
#include "base/media_records.h"
#include "tools/platform-sim/media_item_answer.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace sim_test;

namespace {

struct ItemFrameSeen {
    uint8_t type = 0;
    uint32_t offset = 0;
    uint32_t itemKind = 0;
    std::vector<uint8_t> data;
};

// Each frame goes through a fresh CAVParse, so leftovers of one frame cannot join the next. A
// frame the parser does not return is reported and left out of the result, which then shows up in
// the callers' size checks.
std::vector<ItemFrameSeen> CutItemFrames(const sim::ItemAnswer& answer)
{
    std::vector<ItemFrameSeen> out;
    for (const std::vector<uint8_t>& bytes : answer.frames) {
        CAVParse parse;
        parse.AllocBuffer(static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(parse.InputData(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
        const AVParseFrame* frame = parse.GetFrame();
        EXPECT_NE(frame, nullptr);
        if (frame == nullptr)
            continue;
        ItemFrameSeen seen;
        seen.type = static_cast<uint8_t>(frame->type);
        const uint8_t* payload = frame->data + kStreamFrameHeadSize;
        const uint32_t length = frame->length - kStreamFrameHeadSize;
        // Other frame types, and data frames shorter than the sub head, keep offset 0, kind 0 and
        // empty data, so look at type before reading anything into those fields.
        if (seen.type == kStreamFrameData && length >= sizeof(_tagItemSubHead)) {
            std::memcpy(&seen.offset, payload, 4);
            std::memcpy(&seen.itemKind, payload + 4, 4);
            seen.data.assign(payload + 8, payload + length);
        }
        out.push_back(std::move(seen));
    }
    return out;
}

} // namespace

// Kind word 2 goes to the media server only with a snapshot's or a query's
// request kind after it; record search puts a device id text there.
TEST(MediaItemAddress, KindWordTwoIsRoutedByWhatFollowsIt)
{
    sim::PlatformSim platform;
    ASSERT_TRUE(platform.Start());
    UdpClient client;
    struct Row {
        const char* name;
        std::vector<uint8_t> payload;
        uint16_t port;
    };
    // The two words are followed by 620 zero bytes, which gives 628 bytes, the same size as the
    // record search row. Size alone can therefore not tell these requests apart.
    auto words = [](uint32_t kind, uint32_t next) {
        std::vector<uint8_t> out(8 + 620, 0);
        std::memcpy(out.data(), &kind, 4);
        std::memcpy(out.data() + 4, &next, 4);
        return out;
    };
    std::vector<uint8_t> search(628, 0);
    const uint32_t two = 2;
    std::memcpy(search.data(), &two, 4);
    // Read as a little-endian number, the characters 1000 at offset 4 are 0x30303031. That is
    // neither 1 nor 6, the values after kind word 2 that lead to the media server in the rows
    // below.
    std::memcpy(search.data() + 4, "1000001", 7);
    const Row rows[] = {
        {"snapshot", words(2, 1), platform.MediaPort()},
        {"transparent query", words(2, 6), platform.MediaPort()},
        {"live media", words(1, 1), platform.MediaPort()},
        {"record search: a device id", search, platform.DataPort()},
        {"kind word 2, another number", words(2, 3), platform.DataPort()},
        {"kind word 2 alone", std::vector<uint8_t>{2, 0, 0, 0}, platform.DataPort()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        client.Send(Request(3, kMediaCmdAddress, row.payload.data(), row.payload.size(), 1, "S"),
                    platform.DirectoryPort());
        auto answer = client.Receive();
        ASSERT_TRUE(answer.has_value());
        // The port is read at byte 198 of the record, so a short answer has to end the test here,
        // before the copy reaches past its bytes.
        ASSERT_GE(answer->bytes.size(), kNetHeadSize + kMediaAddrRecordSize);
        EXPECT_EQ(answer->Head().ucResult, 0);
        uint16_t port = 0;
        std::memcpy(&port, answer->bytes.data() + kNetHeadSize + 198, 2);
        EXPECT_EQ(port, row.port);
    }
}

TEST(MediaItemAnswer, PiecesOrderFaultsAndEndings)
{
    std::vector<uint8_t> item(10);
    for (size_t i = 0; i < item.size(); ++i)
        item[i] = static_cast<uint8_t>(i);
    sim::MediaConnScript script;
    script.pieceSize = 4;
    // Ten bytes in pieces of 4 give 4 + 4 + 2 at offsets 0, 4 and 8, and the end frame is the
    // fourth. Each byte holds its own index, so the data {8, 9} shows which part of the item the
    // last piece carries.
    auto frames = CutItemFrames(sim::MakeItemAnswer(script, kMediaItemPicture, item));
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].offset, 0u);
    EXPECT_EQ(frames[1].offset, 4u);
    EXPECT_EQ(frames[2].offset, 8u);
    EXPECT_EQ(frames[2].data, (std::vector<uint8_t>{8, 9}));
    EXPECT_EQ(frames[0].itemKind, kMediaItemPicture);
    EXPECT_EQ(frames[3].type, kStreamFrameEnd);

    script.piecesReversed = true;
    script.pieceFault = sim::SnapPieceFault::WrappingOffset;
    script.endFrames = {15, 14};
    frames = CutItemFrames(sim::MakeItemAnswer(script, kMediaItemQueryAnswer, item));
    // One faulty piece, the pieces at 8, 4 and 0, and the two scripted endings 15 and 14 make six.
    // The endings take the place of the single end frame and keep their listed order.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0].offset, 0xFFFFFF00u) << "the faulty piece first";
    EXPECT_EQ(frames[1].offset, 8u);
    EXPECT_EQ(frames[3].offset, 0u);
    EXPECT_EQ(frames[3].itemKind, kMediaItemQueryAnswer);
    EXPECT_EQ(frames[4].type, kStreamFrameError);
    EXPECT_EQ(frames[5].type, kStreamFrameEnd);

    sim::MediaConnScript closing;
    closing.pieceSize = 4;
    closing.closeAfterPieces = 1;
    const sim::ItemAnswer cut = sim::MakeItemAnswer(closing, kMediaItemPicture, item);
    // The cut answer stops after one piece and has no end frame: the connection is to close after
    // frame 1 although six bytes of the item are left.
    EXPECT_EQ(cut.frames.size(), 1u);
    EXPECT_EQ(cut.closeAfterFrames, 1u);
    EXPECT_EQ(cut.pieces, 1);
}
