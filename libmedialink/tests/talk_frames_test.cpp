// Frames the talkback and broadcast sessions receive, fed by hand, and the
// broadcast device list rules.
#include "conn_probe.h"
#include "libmedialink/talk/io_broadcast.h"
#include "libmedialink/talk/io_talkback_tran.h"

#include <gtest/gtest.h>

using namespace conn_probe;

namespace {

// Holds the last call's values, which each call overwrites, and the number of calls. A kind of -1
// means that nothing has arrived.
struct TranSeen {
    std::vector<uint8_t> data;
    int kind = -1;
    uint32_t low = 0;
    uint32_t high = 0;
    int calls = 0;
};

void TalkTranCallback(const char* data, int length, int kind, uint32_t low, uint32_t high, void* user)
{
    auto* seen = static_cast<TranSeen*>(user);
    // The bytes are copied, so the test can compare them after the callback has returned.
    seen->data.assign(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + length);
    seen->kind = kind;
    seen->low = low;
    seen->high = high;
    ++seen->calls;
}

// Hands the session the head and the payload as two pointers into one buffer, with the length of
// the payload alone. The frame must be at least a head long, or the subtraction wraps.
void TalkDeliver(CIOBase& session, const std::vector<uint8_t>& frame)
{
    session.OnRecvPack(frame.data(), frame.data() + kStreamFrameHeadSize,
                       static_cast<uint32_t>(frame.size() - kStreamFrameHeadSize));
}

// The claimed length and the real amount of audio are separate, so a test can build a frame that
// promises more than it carries. With 40 bytes of audio the payload is 16 + 40 = 56 bytes.
std::vector<uint8_t> TalkSubHeadPayload(uint32_t word, uint32_t claimed, uint32_t low, uint32_t high, size_t audio)
{
    const _tagAudioSubHead sub{word, claimed, low, high};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&sub);
    std::vector<uint8_t> payload(bytes, bytes + sizeof(sub));
    payload.resize(payload.size() + audio, 0x55);
    return payload;
}

} // namespace

TEST(TalkbackTranFrames, CallerGetsPayloadWithSubHeadAndTheHead)
{
    CIOTalkbackTran session;
    TranSeen seen;
    ASSERT_EQ(session.SetAudioDataCB(&seen, &TalkTranCallback), 0);

    // The sub-head's first word, 3, is what the caller receives as the kind, not the frame type 4.
    // The head frame of type 12 below has no sub-head: its kind is the frame type and its stamps
    // are 0.
    const std::vector<uint8_t> payload = TalkSubHeadPayload(3, 40, 77, 88, 40);
    TalkDeliver(session, StreamFrame(4, payload));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.data, payload) << "the whole payload, sub-head included";
    EXPECT_EQ(seen.kind, 3);
    EXPECT_EQ(seen.low, 77u);
    EXPECT_EQ(seen.high, 88u);

    TalkDeliver(session, StreamFrame(12, {1, 2, 3}));
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(seen.kind, 12);
    EXPECT_EQ(seen.data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(seen.low, 0u);
}

TEST(TalkbackTranFrames, ShortOrOverclaimingAudioFramesAreDropped)
{
    CIOTalkbackTran session;
    TranSeen seen;
    session.SetAudioDataCB(&seen, &TalkTranCallback);
    // 15 bytes are one short of a sub-head; the next frame is long enough for one but claims 41
    // bytes of audio and carries 40.
    TalkDeliver(session, StreamFrame(4, std::vector<uint8_t>(15, 1)));
    TalkDeliver(session, StreamFrame(4, TalkSubHeadPayload(0, 41, 0, 0, 40)));
    EXPECT_EQ(seen.calls, 0);
    // The smallest frame that passes: 16 bytes of sub-head claiming 0 bytes of audio.
    TalkDeliver(session, StreamFrame(4, TalkSubHeadPayload(0, 0, 0, 0, 0)));
    EXPECT_EQ(seen.calls, 1) << "a frame of no audio is whole";
}

TEST(BroadcastDevices, AddingTwiceAndRemovingAnAbsentDeviceAreRefused)
{
    CIOBroadcast session;
    EXPECT_EQ(session.AddDevice("dev-1", 0), 0);
    EXPECT_STREQ(session.DevId(), "dev-1") << "the first device names the session";
    EXPECT_EQ(session.AddDevice("dev-1", 0), 1);
    // An entry is the device id together with the channel, so the same id on another channel is
    // new. Removal below needs both to match as well.
    EXPECT_EQ(session.AddDevice("dev-1", 1), 0);
    EXPECT_EQ(session.AddDevice("dev-2", 0), 0);
    EXPECT_STREQ(session.DevId(), "dev-1");
    EXPECT_EQ(session.DelDevice("dev-2", 1), 1);
    EXPECT_EQ(session.DelDevice("dev-2", 0), 0);
    EXPECT_EQ(session.DelDevice("dev-2", 0), 1);
}

TEST(BroadcastDevices, StatusFramesShorterThanTheRecordAreDropped)
{
    CIOBroadcast session;
    _tagBcStatus status{};
    // Copies the five characters without a terminator; the zero-initialised record supplies it.
    std::memcpy(status.szDevIDNO, "dev-7", 5);
    status.iStatus = 3;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&status);
    const std::vector<uint8_t> whole(bytes, bytes + sizeof(status));

    // Cut to 39 bytes, the frame must leave no trace: LastStatus stays false until a whole record
    // has come.
    TalkDeliver(session, StreamFrame(23, std::vector<uint8_t>(whole.begin(), whole.begin() + 39)));
    std::string device;
    int code = 0;
    EXPECT_FALSE(session.LastStatus(device, code));

    TalkDeliver(session, StreamFrame(23, whole));
    ASSERT_TRUE(session.LastStatus(device, code));
    EXPECT_EQ(device, "dev-7");
    EXPECT_EQ(code, 3);

    // A device id that fills its field is read without running past it.
    std::memset(status.szDevIDNO, 'x', sizeof(status.szDevIDNO));
    // The pointer still refers to the changed record, whose 32-byte id now has no terminating
    // zero. The id read back must stop at 32 characters.
    const std::vector<uint8_t> full(bytes, bytes + sizeof(status));
    TalkDeliver(session, StreamFrame(23, full));
    ASSERT_TRUE(session.LastStatus(device, code));
    EXPECT_EQ(device, std::string(32, 'x'));
}
