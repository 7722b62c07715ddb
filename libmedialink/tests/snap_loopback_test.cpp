// One snapshot against the simulator's media server: the request, the
// picture in pieces, and how each ending and each faulty piece ends the shot.
#include "media_session_fixture.h"
#include "snap_test_support.h"

#include "base/media_records.h"
#include "libmedialink/session/media_messages.h"
#include "platform/tick_clock.h"

#include <cstring>
#include <thread>

using namespace media_test;
using namespace snap_test;

namespace {

class SnapLoopback : public MediaSimFixture {
protected:
    // The session holds the addresses of m_msgs and m_pieces, so it is closed before the base
    // fixture goes down. This also covers a test that an ASSERT ended early.
    void TearDown() override
    {
        CloseShot();
        MediaSimFixture::TearDown();
    }
    // Both callbacks are set between open and start, so the first message and the first piece are
    // already recorded. The shot itself is left to the caller to start.
    void OpenShot(const char* devId, int channel, int option = 0)
    {
        ASSERT_EQ(MEDIALINK_SNOpenSnapshotEx(&m_handle, devId, channel, option), 0);
        MEDIALINK_SNSetSnapMsgCB(m_handle, &m_msgs, &MsgLog::Callback);
        MEDIALINK_SNSetSnapDataCB(m_handle, &m_pieces, &PieceLog::Callback);
    }
    // Clearing the handle makes a second call harmless: the table test closes after each row, and
    // TearDown calls this again.
    void CloseShot()
    {
        if (m_handle != nullptr)
            MEDIALINK_SNCloseSnapshot(m_handle);
        m_handle = nullptr;
    }

    MEDIALINK_HANDLE m_handle = nullptr;
    PieceLog m_pieces;
};

} // namespace

TEST_F(SnapLoopback, PictureArrivesInPiecesWithTheRequestOfKindOne)
{
    // The option is wider than a byte on purpose: 0x1A2 is cut to its low byte, and 0xA2 is what
    // both the address request and the media request must carry.
    OpenShot("dev-snap", 2, 0x1A2);
    ASSERT_EQ(MEDIALINK_SNStartSnapshot(m_handle), 0);
    // A second start is answered with 1 and must not disturb the shot already begun; the single
    // address request and connection checked below prove it.
    EXPECT_EQ(MEDIALINK_SNStartSnapshot(m_handle), 1);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    const std::vector<uint8_t> jpeg = TestJpeg();
    ASSERT_GT(jpeg.size(), 4096u) << "at least two pieces";
    EXPECT_EQ(m_pieces.Picture(), jpeg);
    // Exactly two offsets mean 4096-byte pieces and a test picture of 4097 to 8192 bytes. Another
    // picture file may need another list here.
    EXPECT_EQ(m_pieces.Offsets(), (std::vector<uint32_t>{0, 4096}));
    EXPECT_EQ(m_msgs.All(), (std::vector<int>{MEDIALINK_MSG_CONN_ACCEPTED, MEDIALINK_MSG_RUNNING,
                                              MEDIALINK_MSG_FINISHED}));

    const auto address = AddressRequestRecords();
    ASSERT_EQ(address.size(), 1u);
    // The payload is a 4-byte word followed by the request block, so the block is copied from
    // offset 4. The word is 2 for this request, while the kind inside the block is 1.
    ASSERT_GE(address[0].payload.size(), 4u + sizeof(_tagSnapReq));
    uint32_t kindWord = 0;
    _tagSnapReq block{};
    std::memcpy(&kindWord, address[0].payload.data(), 4);
    std::memcpy(&block, address[0].payload.data() + 4, sizeof(block));
    EXPECT_EQ(kindWord, 2u);
    EXPECT_EQ(block.uiRequestKind, 1u);
    EXPECT_STREQ(block.szDevIDNO, "dev-snap");
    EXPECT_EQ(block.uiChannel, 2u);
    EXPECT_EQ(block.ucOption, 0xA2);

    const auto records = ConnRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].command, 5);
    // The recorded body size leaves out 48 bytes of the request: 672 - 48 = 624.
    EXPECT_EQ(records[0].requestBodySize, 624u) << "a 672-byte request";
    EXPECT_EQ(records[0].requestKind, 1u);
    EXPECT_EQ(records[0].device, "dev-snap");
    EXPECT_EQ(records[0].channel, 2u);
    EXPECT_EQ(records[0].snapOption, 0xA2);
    EXPECT_EQ(records[0].snapInitFlag, 0) << "initialised with flag 0";
    // The session ended itself: the connection closes and it stays quiet.
    EXPECT_TRUE(Eventually([&] { return ConnRecords()[0].goodbyes == 1; }));
    // A shot that ended by itself still counts as started until it is stopped: the first stop
    // returns 0, and the second finds nothing to stop and returns 1.
    EXPECT_EQ(MEDIALINK_SNStopSnapshot(m_handle), 0);
    EXPECT_EQ(MEDIALINK_SNStopSnapshot(m_handle), 1);
}

// Each ending of a shot and each faulty piece, with what the caller sees.
TEST_F(SnapLoopback, EndingsAndFaultyPieces)
{
    const std::vector<uint8_t> jpeg = TestJpeg();
    struct Row {
        const char* name;
        sim::MediaConnScript script;
        std::vector<int> endMessages; // the messages after -5 and 0
        bool wholePicture;
    };
    auto script = [](auto change) {
        sim::MediaConnScript s;
        change(s);
        return s;
    };
    // Two kinds of fault are kept apart. A piece with an impossible offset ends the shot with the
    // same message as the server's error frame, whereas a short frame or another item kind is
    // skipped and the shot still finishes whole. An error frame sent as the end frame comes after
    // the pieces, so the picture is complete there too. In the closed row, two pieces of 1000
    // bytes give at most 2000 of more than 4096.
    const Row rows[] = {
        {"out of order, small pieces",
         script([](auto& s) { s.pieceSize = 1000; s.piecesReversed = true; }), {MEDIALINK_MSG_FINISHED}, true},
        {"error frame", script([](auto& s) { s.endFrames = {15}; }), {MEDIALINK_MSG_ERROR_FRAME}, true},
        {"end after an error reports nothing more", script([](auto& s) { s.endFrames = {15, 14}; }),
         {MEDIALINK_MSG_ERROR_FRAME}, true},
        {"closed mid-transfer", script([](auto& s) { s.pieceSize = 1000; s.closeAfterPieces = 2; }),
         {MEDIALINK_MSG_DISCONNECT}, false},
        {"offset plus length wraps", script([](auto& s) { s.pieceFault = sim::SnapPieceFault::WrappingOffset; }),
         {MEDIALINK_MSG_ERROR_FRAME}, false},
        {"offset past any sane picture", script([](auto& s) { s.pieceFault = sim::SnapPieceFault::HugeOffset; }),
         {MEDIALINK_MSG_ERROR_FRAME}, false},
        {"frame shorter than the sub-head is dropped",
         script([](auto& s) { s.pieceFault = sim::SnapPieceFault::ShortFrame; }), {MEDIALINK_MSG_FINISHED}, true},
        {"other item kinds are not picture data",
         script([](auto& s) { s.pieceFault = sim::SnapPieceFault::OtherItemKind; }), {MEDIALINK_MSG_FINISHED}, true},
        {"split writes", script([](auto& s) { s.splitBytes = 7; s.pieceSize = 3000; }), {MEDIALINK_MSG_FINISHED},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Media().Reset();
        Media().SetDefaultConnScript(row.script);
        // The complete message list is compared below, so messages of the previous row must not
        // remain in it.
        m_msgs.Clear();
        PieceLog pieces;
        OpenShot("dev-end", 0);
        // Replaces the log that OpenShot registered. PieceLog cannot be emptied, so a shared one
        // would still hold the previous row's picture and make a partial one look whole.
        MEDIALINK_SNSetSnapDataCB(m_handle, &pieces, &PieceLog::Callback);
        ASSERT_EQ(MEDIALINK_SNStartSnapshot(m_handle), 0);
        // Waits for the first ending message; the pause after it gives a wrongly sent second one
        // time to show up in the list.
        ASSERT_TRUE(m_msgs.WaitFor(row.endMessages.front()));
        std::this_thread::sleep_for(100ms); // nothing more may follow
        std::vector<int> expected = {MEDIALINK_MSG_CONN_ACCEPTED, MEDIALINK_MSG_RUNNING};
        expected.insert(expected.end(), row.endMessages.begin(), row.endMessages.end());
        EXPECT_EQ(m_msgs.All(), expected);
        // PieceLog grows to offset plus length, so a piece with a huge offset that got through
        // would make the picture larger than the JPEG and fail the size check.
        if (row.wholePicture)
            EXPECT_EQ(pieces.Picture(), jpeg);
        else
            EXPECT_LT(pieces.Picture().size(), jpeg.size()) << "no lying piece reaches the caller";
        // Closed inside the loop because the session points at this row's log, which is destroyed
        // at the end of the iteration.
        CloseShot();
    }
}

// A refused shot is not tried again: the session stays silent until started again.
TEST_F(SnapLoopback, RefusalEndsTheShotWithoutRetrying)
{
    // Session time moves by Advance alone, so 20 seconds pass at once. The real sleep after it
    // gives the library's threads a chance to act on the new time, which is when a retry would
    // appear.
    platform::ScopedManualTicks clock(1000);
    sim::MediaConnScript refused;
    refused.result = 3;
    Media().SetDefaultConnScript(refused);
    OpenShot("dev-no", 1);
    ASSERT_EQ(MEDIALINK_SNStartSnapshot(m_handle), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_CONN_REFUSED_3));
    clock.Advance(20000);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(AddressRequests(), 1);
    EXPECT_EQ(ConnRecords().size(), 1u);
    EXPECT_EQ(m_msgs.All(), (std::vector<int>{MEDIALINK_MSG_CONN_REFUSED_3}));

    // Stopped and started, it asks again.
    Media().SetDefaultConnScript(sim::MediaConnScript());
    // The refused session still counts as started, so the stop returns 0 and has to come before
    // the new start.
    ASSERT_EQ(MEDIALINK_SNStopSnapshot(m_handle), 0);
    ASSERT_EQ(MEDIALINK_SNStartSnapshot(m_handle), 0);
    EXPECT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
}

TEST_F(SnapLoopback, UnansweredAddressRequestEndsTheShotOnce)
{
    platform::ScopedManualTicks clock(1000);
    Dir().SetSilent(true);
    OpenShot("dev-silent", 1);
    ASSERT_EQ(MEDIALINK_SNStartSnapshot(m_handle), 0);
    // The request must be out before the clock moves; otherwise the 5 seconds would pass before
    // the wait for an answer had begun.
    ASSERT_TRUE(Eventually([&] { return AddressRequests() == 1; }));
    clock.Advance(5000);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_NO_ADDRESS));
    clock.Advance(20000);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(AddressRequests(), 1);
    // The count is taken after another 20 seconds, so a timeout reported repeatedly would be seen.
    EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_NO_ADDRESS), 1);
}
