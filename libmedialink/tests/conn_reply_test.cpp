// The media connection's reply check and frame drain, fed by hand.
#include "conn_probe.h"
#include "libmedialink/session/media_messages.h"
#include "platform/tick_clock.h"

#include <gtest/gtest.h>

using namespace conn_probe;

namespace {

class ConnReplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_conn.SetBufferSize(10240);
        m_conn.SetOwner(&m_session);
        m_conn.BeginReplyWait();
    }
    // Detaches the session while both objects still exist.
    void TearDown() override { m_conn.SetOwner(nullptr); }

    // Feeds the half-open range from..to: Feed(bytes, 0, 48) passes bytes 0 to 47.
    void Feed(const std::vector<uint8_t>& bytes, size_t from, size_t to)
    {
        m_conn.ProcRecvData(bytes.data() + from, static_cast<uint32_t>(to - from), 0);
    }

    ProbeSession m_session;
    ProbeConn m_conn;
};

} // namespace

// A first chunk shorter than the command header is kept until the header is whole.
TEST_F(ConnReplyTest, ReplyArrivingInPiecesIsCheckedOnceWhole)
{
    const std::vector<uint8_t> bytes = Join(ConnReply(0), StreamFrame(5, U32Bytes(7)));
    // The header has 48 bytes. Splits 1 to 47 cut inside it, 48 cuts right behind it, and 49
    // leaves the first byte of the status frame in the first chunk. Each split gets a new session
    // and connection, since a reply is taken once.
    for (size_t split : {1u, 2u, 20u, 47u, 48u, 49u}) {
        SCOPED_TRACE(split);
        ProbeSession session;
        ProbeConn conn;
        conn.SetBufferSize(10240);
        conn.SetOwner(&session);
        conn.BeginReplyWait();
        conn.ProcRecvData(bytes.data(), static_cast<uint32_t>(split), 0);
        // From 48 on the first chunk already completes the reply, so the wait is over and these
        // checks would fail.
        if (split < kNetHeadSize) {
            EXPECT_TRUE(session.messages.empty());
            EXPECT_TRUE(conn.IsWaitingReply());
        }
        conn.ProcRecvData(bytes.data() + split, static_cast<uint32_t>(bytes.size() - split), 0);
        // The status message shows that bytes arriving behind the reply in the same chunk are kept
        // and drained as a frame.
        EXPECT_EQ(session.messages, (std::vector<int>{MEDIALINK_MSG_CONN_ACCEPTED, MEDIALINK_MSG_STATUS_7}));
        EXPECT_EQ(session.connected, 1);
        EXPECT_TRUE(conn.IsConnected());
        conn.SetOwner(nullptr);
    }
}

TEST_F(ConnReplyTest, BytesThatAreNotACommandHeaderFailAtOnce)
{
    // Two bytes are enough to fail. In the test above a two-byte start of a real header was kept
    // waiting, so the check compares what is there before all 48 have come.
    const std::vector<uint8_t> wrong = {0x23, 0x09};
    Feed(wrong, 0, wrong.size());
    EXPECT_EQ(m_session.messages, (std::vector<int>{MEDIALINK_MSG_DISCONNECT}));
    EXPECT_FALSE(m_conn.IsConnected());

    ProbeSession other;
    ProbeConn conn;
    conn.SetOwner(&other);
    conn.BeginReplyWait();
    // 28 bytes of text, fewer than a whole header: the failure has to come from the content, not
    // from waiting for the rest.
    const std::string rtsp = "RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n";
    conn.ProcRecvData(reinterpret_cast<const uint8_t*>(rtsp.data()), static_cast<uint32_t>(rtsp.size()), 0);
    EXPECT_EQ(other.messages, (std::vector<int>{MEDIALINK_MSG_DISCONNECT}));
    conn.SetOwner(nullptr);
}

TEST_F(ConnReplyTest, StatusFramesBecomeMessagesAndOtherFramesReachTheSession)
{
    // Result 2 is accepted just as 0 is in the other tests.
    std::vector<uint8_t> bytes = ConnReply(2);
    for (uint32_t code : {0u, 6u, 7u, 9u})
        bytes = Join(bytes, StreamFrame(5, U32Bytes(code)));
    bytes = Join(bytes, StreamFrame(5, {1, 2}));  // too short for a code: no message
    bytes = Join(bytes, StreamFrame(12, {9, 8, 7}));
    bytes = Join(bytes, StreamFrame(4, {}));
    // Byte by byte after the header, as a slow server would send it.
    Feed(bytes, 0, kNetHeadSize);
    // Single bytes cut every frame head and payload at each possible place, so the drain must hold
    // a partial frame until its last byte is in.
    for (size_t at = kNetHeadSize; at < bytes.size(); ++at)
        Feed(bytes, at, at + 1);

    EXPECT_EQ(m_session.messages,
              (std::vector<int>{MEDIALINK_MSG_CONN_ACCEPTED, MEDIALINK_MSG_RUNNING, MEDIALINK_MSG_STATUS_6,
                                MEDIALINK_MSG_STATUS_7, MEDIALINK_MSG_STATUS_OTHER}));
    // Status frames, the short one included, stay inside the connection. The type 4 frame arrives
    // although its payload is empty.
    ASSERT_EQ(m_session.frames.size(), 2u);
    EXPECT_EQ(m_session.frames[0].type, 12);
    EXPECT_EQ(m_session.frames[0].payload, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(m_session.frames[1].type, 4);
    EXPECT_TRUE(m_session.frames[1].payload.empty());
}

TEST_F(ConnReplyTest, RefusedReplyFailsWithItsMessage)
{
    // The refusal gives its own message alone: no accepted message before it, no disconnect after
    // it, and OnConnected is not called.
    Feed(ConnReply(3), 0, kNetHeadSize);
    EXPECT_EQ(m_session.messages, (std::vector<int>{MEDIALINK_MSG_CONN_REFUSED_3}));
    EXPECT_EQ(m_session.connected, 0);
    EXPECT_FALSE(m_conn.IsConnected());
}

TEST_F(ConnReplyTest, FlowRateCountsWholeSecondsAndKilobytes)
{
    platform::ScopedManualTicks clock(1000);
    // Starts the measurement at the manual clock's 1000, before any byte is fed.
    m_conn.ResetFlow();
    Feed(ConnReply(0), 0, kNetHeadSize);
    const std::vector<uint8_t> data(5120, 0);
    Feed(data, 0, data.size());
    clock.Advance(999);
    m_conn.UpdateFlow();
    // Starts at -1, so the 0 expected below must have been written by GetFlowRate.
    int rate = -1;
    m_conn.GetFlowRate(rate);
    EXPECT_EQ(rate, 0) << "no figure before a second passed";
    // 999 + 1501 = 2500 ms, counted as 2 whole seconds. 5120 / 2 = 2560 bytes a second, and 2560 /
    // 1024 is cut to 2; the 48 bytes of the reply would not change that.
    clock.Advance(1501);
    m_conn.UpdateFlow();
    m_conn.GetFlowRate(rate);
    EXPECT_EQ(rate, 2) << "5120 bytes / 2 whole seconds / 1024";
}
