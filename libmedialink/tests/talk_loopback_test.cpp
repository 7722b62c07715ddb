// Talkback and broadcast against the simulator's media server.
#include "media_session_fixture.h"

#include "base/media_records.h"
#include "libmedialink/session/media_messages.h"
#include "libmedialink/talk/io_broadcast.h"
#include "libmedialink/talk/io_talkback_tran.h"

#include <atomic>
#include <cstring>
#include <thread>

using namespace media_test;

namespace {

class TalkLoopback : public MediaSimFixture {
protected:
    // Closes the session before the simulator fixture goes down, also when an ASSERT left the test
    // early. The handle is null if the open failed or was never reached.
    void TearDown() override
    {
        if (m_handle != nullptr)
            MEDIALINK_TBCloseTalkback(m_handle);
        m_handle = nullptr;
        MediaSimFixture::TearDown();
    }
    // Kind 12 is the audio head and kind 4 an audio frame. A result of 0 does not mean that the
    // data was kept: the 2048-byte head is answered with 0 as well and then ignored.
    void Input(int kind, const std::vector<uint8_t>& bytes, uint32_t low = 0, uint32_t high = 0)
    {
        ASSERT_EQ(MEDIALINK_TBInputAudioData(m_handle, reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()), kind, low, high),
                  0);
    }

    MEDIALINK_HANDLE m_handle = nullptr;
};

// Atomic because the test polls the counts while the callback may still be adding to them.
struct TalkReceived {
    std::atomic<int> heads{0};
    std::atomic<int> frames{0};
};

void TalkReceivedCallback(const char*, int length, int kind, uint32_t, uint32_t, void* user)
{
    auto* seen = static_cast<TalkReceived*>(user);
    // A head is recognised by its kind; other data counts as a frame if it has room for the
    // 16-byte sub-head.
    if (kind == 12)
        ++seen->heads;
    else if (length >= 16)
        ++seen->frames;
}

} // namespace

// The head goes first; frames go in batches of up to 5 once 4 wait.
TEST_F(TalkLoopback, CallerFedTalkbackSendsHeadThenBatches)
{
    ASSERT_EQ(MEDIALINK_TBOpenTalkbackTran("dev-tb", 3, 1, &m_handle), 0);
    MEDIALINK_TBSetTalkbackMsgCallBack(m_handle, &m_msgs, &MsgLog::Callback);
    TalkReceived received;
    MEDIALINK_TBSetAudioDataCB(m_handle, &received, &TalkReceivedCallback);
    const std::vector<uint8_t> head = {'P', 'C', 'A', 'H', 1, 0, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 16, 0};
    Input(12, head);
    Input(12, std::vector<uint8_t>(2048, 0xEE)); // too long: the head stays
    // Queued before the start. Each frame has its own length, fill byte and stamp, so a lost,
    // swapped or mixed-up frame can be told from the others below.
    for (uint32_t i = 0; i < 7; ++i)
        Input(4, std::vector<uint8_t>(40 + i, static_cast<uint8_t>(i)), 1000 + i, 7);
    ASSERT_EQ(MEDIALINK_TBStartTalkback(m_handle), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_CONN_ACCEPTED));
    // Seven frames wait at the start: one batch takes 5, and the 2 left are below the 4 needed for
    // another. The pause gives a wrong second batch time to arrive.
    ASSERT_TRUE(Eventually([&] { return ClientFrames(0, 4).size() == 5; }));
    std::this_thread::sleep_for(200ms);

    const auto heads = ClientFrames(0, 12);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].payload, head);
    const auto frames = ClientFrames(0, 4);
    ASSERT_EQ(frames.size(), 5u) << "two frames wait for more";
    for (uint32_t i = 0; i < frames.size(); ++i) {
        // The session puts a 16-byte sub-head before the caller's bytes, so frame 0 is 16 + 40 =
        // 56 bytes long.
        ASSERT_EQ(frames[i].payload.size(), 16u + 40u + i);
        _tagAudioSubHead sub{};
        std::memcpy(&sub, frames[i].payload.data(), sizeof(sub));
        // The caller's kind 4 travels as the frame type; the sub-head's word stays 0.
        EXPECT_EQ(sub.uiWord, 0u);
        EXPECT_EQ(sub.uiLength, 40u + i);
        EXPECT_EQ(sub.uiStampLow, 1000u + i);
        EXPECT_EQ(sub.uiStampHigh, 7u);
        EXPECT_EQ(frames[i].payload.back(), i);
    }
    const auto records = ConnRecords();
    EXPECT_EQ(records[0].requestKind, 3u);
    EXPECT_EQ(records[0].device, "dev-tb");
    EXPECT_EQ(records[0].channel, 3u);
    // The device's audio reaches the caller.
    EXPECT_TRUE(Eventually([&] { return received.heads == 1 && received.frames >= 5; }));

    // Two frames were left, so this makes 3 and nothing may go out. The next one makes 4, and all
    // of them are sent: 5 + 4 = 9.
    Input(4, std::vector<uint8_t>(10, 9));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(ClientFrames(0, 4).size(), 5u) << "3 waiting frames are not sent";
    Input(4, std::vector<uint8_t>(10, 9));
    EXPECT_TRUE(Eventually([&] { return ClientFrames(0, 4).size() == 9; }));
}

// With SDL's dummy driver the microphone delivers silence: it is encoded with
// the codec of the address answer and sent.
TEST_F(TalkLoopback, MicrophoneTalkbackEncodesWithTheAnsweredCodec)
{
    // Set before the start, because the session learns its codec from the address answer.
    Media().SetAudioEncoderType(2);
    ASSERT_EQ(MEDIALINK_TBOpenTalkback("dev-mic", 0, 0, &m_handle), 0);
    MEDIALINK_TBSetTalkbackMsgCallBack(m_handle, &m_msgs, &MsgLog::Callback);
    ASSERT_EQ(MEDIALINK_TBStartTalkback(m_handle), 0);
    EXPECT_EQ(MEDIALINK_TBStartTalkback(m_handle), 1);
    // Eight frames are more than one batch of 5 can hold, so the microphone must have kept
    // delivering after the first batch.
    ASSERT_TRUE(Eventually([&] { return ClientFrames(0, 4).size() >= 8; }));
    const auto heads = ClientFrames(0, 12);
    ASSERT_EQ(heads.size(), 1u);
    ASSERT_EQ(heads[0].payload.size(), 16u);
    uint32_t codec = 0;
    // The codec number is the 4-byte value at offset 4 of the 16-byte head and must match the type
    // set on the simulator.
    std::memcpy(&codec, heads[0].payload.data() + 4, 4);
    EXPECT_EQ(codec, 2u);
    EXPECT_EQ(MEDIALINK_TBPlaySound(m_handle, 1), 0);
    EXPECT_EQ(MEDIALINK_TBStopTalkback(m_handle), 0);
    EXPECT_EQ(MEDIALINK_TBStopTalkback(m_handle), 1);
}

// Three frames of 5000 bytes fill a pool buffer of 16 KiB: the fourth does not
// fit the rest of that batch and goes first in the next one; none is lost.
TEST_F(TalkLoopback, AFrameThatDoesNotFitTheBatchWaitsForTheNextTurn)
{
    ASSERT_EQ(MEDIALINK_TBOpenTalkbackTran("dev-tb", 3, 1, &m_handle), 0);
    MEDIALINK_TBSetTalkbackMsgCallBack(m_handle, &m_msgs, &MsgLog::Callback);
    Input(12, {'P', 'C', 'A', 'H', 1, 0, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 16, 0});
    for (uint32_t i = 0; i < 4; ++i)
        Input(4, std::vector<uint8_t>(5000, static_cast<uint8_t>(i)), i);
    ASSERT_EQ(MEDIALINK_TBStartTalkback(m_handle), 0);
    // With its sub-head a frame has 5016 bytes of payload. Three make 15048 and fit into 16384;
    // four would make 20064.
    ASSERT_TRUE(Eventually([&] { return ClientFrames(0, 4).size() == 3; }));
    // One waits; with three more the batch of four goes out.
    for (uint32_t i = 4; i < 7; ++i)
        Input(4, std::vector<uint8_t>(5000, static_cast<uint8_t>(i)), i);
    // The frame held back and the three new ones reach the threshold of 4, but again three fit. Of
    // the seven frames given, six are sent and the last one waits.
    ASSERT_TRUE(Eventually([&] { return ClientFrames(0, 4).size() == 6; }));
    const auto frames = ClientFrames(0, 4);
    for (uint32_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].payload.size(), 16u + 5000u) << i;
        _tagAudioSubHead sub{};
        std::memcpy(&sub, frames[i].payload.data(), sizeof(sub));
        // The stamp equals the input order, so this fails if the frame held back were dropped or
        // overtaken by a later one.
        EXPECT_EQ(sub.uiStampLow, i) << "in order, none dropped";
        EXPECT_EQ(frames[i].payload.back(), i);
    }
}

// The library's shut-down stops the pools but leaves the decoder front up: the
// session's start is refused after the microphone opened. Nothing stays open,
// and deleting the session leaves no capture that calls into it.
TEST(TalkbackStart, ARefusedStartLeavesNoMicrophoneOpen)
{
    // Runs without the simulator fixture, since the test needs the library in the state that a
    // shut-down leaves behind.
    ASSERT_EQ(MEDIALINK_Initialize(0, 128, 2000, 2), 0);
    MEDIALINK_UnInitialize();
    // Covers both ways of opening: first with the microphone, then with audio fed by the caller,
    // where the refused start must leave no player either.
    for (const bool callerFed : {false, true}) {
        MEDIALINK_HANDLE handle = nullptr;
        ASSERT_EQ(callerFed ? MEDIALINK_TBOpenTalkbackTran("dev-mic", 0, 0, &handle)
                            : MEDIALINK_TBOpenTalkback("dev-mic", 0, 0, &handle),
                  0);
        // The handle is the session object itself, so the pointer may be used until the close at
        // the end of the turn and not after it.
        auto* session = static_cast<CIOTalkback*>(handle);
        EXPECT_EQ(MEDIALINK_TBStartTalkback(handle), 1) << callerFed;
        EXPECT_FALSE(session->HasCapture()) << callerFed;
        EXPECT_FALSE(session->HasPlayer()) << callerFed;
        EXPECT_EQ(MEDIALINK_TBStopTalkback(handle), 1) << "it never ran";
        EXPECT_EQ(MEDIALINK_TBCloseTalkback(handle), 0);
    }
}

TEST_F(TalkLoopback, BroadcastSendsItsListOnConnectionAndAfterARemoval)
{
    ASSERT_EQ(MEDIALINK_BCOpenBroadcast(&m_handle), 0);
    ASSERT_NE(m_handle, nullptr);
    MEDIALINK_BCSetBroadcastMsgCallBack(m_handle, &m_msgs, &MsgLog::Callback);
    // Added out of order on purpose. The list goes out ordered by device id, while the session
    // keeps the name of the first device added, dev-b.
    ASSERT_EQ(MEDIALINK_BCAddDevice(m_handle, "dev-b", 2), 0);
    ASSERT_EQ(MEDIALINK_BCAddDevice(m_handle, "dev-a", 1), 0);
    ASSERT_EQ(MEDIALINK_BCAddDevice(m_handle, "dev-c", 0), 0);
    ASSERT_EQ(MEDIALINK_BCStartBroadcast(m_handle), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    ASSERT_TRUE(Eventually([&] { return ClientFrames(0, 22).size() == 1; }));
    const auto lists = ClientFrames(0, 22);
    // 8 of the 12 leading bytes lie outside the recorded payload, which is therefore 4 + 3 x 44 =
    // 136 bytes.
    EXPECT_EQ(lists[0].payload.size() + 8, 144u) << "12 + 3 x 44";
    auto records = ConnRecords();
    EXPECT_EQ(records[0].requestKind, 4u);
    EXPECT_EQ(records[0].device, "dev-b") << "the first device added";
    ASSERT_EQ(records[0].broadcastLists.size(), 1u);
    EXPECT_EQ(records[0].broadcastLists[0],
              (std::vector<std::pair<std::string, int32_t>>{{"dev-a", 1}, {"dev-b", 2}, {"dev-c", 0}}));

    // Id and channel must both match the entry. The removal sends the whole remaining list again
    // on the same connection, so it appears as the second list of record 0.
    ASSERT_EQ(MEDIALINK_BCDelDevice(m_handle, "dev-a", 1), 0);
    ASSERT_TRUE(Eventually([&] { return ConnRecords()[0].broadcastLists.size() == 2; }));
    EXPECT_EQ(ConnRecords()[0].broadcastLists[1],
              (std::vector<std::pair<std::string, int32_t>>{{"dev-b", 2}, {"dev-c", 0}}));

    Media().SendBroadcastStatus("dev-c", 5);
    auto* session = static_cast<CIOBroadcast*>(m_handle);
    std::string device;
    int status = 0;
    // The status arrives on its own some time after it is sent, so LastStatus is polled until it
    // has one to report.
    ASSERT_TRUE(Eventually([&] { return session->LastStatus(device, status); }));
    EXPECT_EQ(device, "dev-c");
    EXPECT_EQ(status, 5);
}
