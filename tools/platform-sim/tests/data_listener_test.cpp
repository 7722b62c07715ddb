// The data listener against a raw loopback client: connect replies, scripted
// frames (also split across writes), and what it records of the client.
#include "tools/platform-sim/data_listener.h"

#include "base/net_head.h"
#include "base/session_records.h"
#include "base/sock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace std::chrono_literals;
using sim::DataConnection;
using sim::DataListener;
using sim::DataScript;

// Runs DataListener on a loopback port and plays its client with plain socket calls. Each test
// queues a DataScript before it connects, sends a request with SendRequest, then compares the
// bytes that come back or the DataConnection the listener kept. The listener records on its own
// side of the socket, so tests go through WaitFor before they look at Connections. Client owns its
// socket and closes it in the destructor; its reading methods share one stream, so bytes taken by
// one are gone for the next.
class Client {
public:
    explicit Client(uint16_t port) { EXPECT_EQ(SockConnectHost(m_s, "127.0.0.1", port, 5000), 0); }
    ~Client() { SockClose(m_s); }

    void SendRequest(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload)
    {
        _tagNetHead head;
        // The length covers head and payload together, although the two are sent in separate
        // writes.
        NetHeadInit(head, type, command, static_cast<uint32_t>(kNetHeadSize + payload.size()), "sess-1", 0);
        ASSERT_EQ(SockSendAll(m_s, &head, sizeof(head), 5000), static_cast<int>(sizeof(head)));
        if (!payload.empty()) {
            ASSERT_EQ(SockSendAll(m_s, payload.data(), static_cast<int>(payload.size()), 5000),
                      static_cast<int>(payload.size()));
        }
    }
    std::vector<uint8_t> Recv(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        size_t have = 0;
        while (have < size) {
            const int n = SockRecvWait(m_s, bytes.data() + have, static_cast<int>(size - have), 10000);
            // Ends on a closed connection and also after 10 s without data, so a short result can
            // mean either; tests check the size before they use the bytes.
            if (n <= 0)
                break;
            have += static_cast<size_t>(n);
        }
        bytes.resize(have);
        return bytes;
    }
    void Send(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(SockSendAll(m_s, bytes.data(), static_cast<int>(bytes.size()), 5000),
                  static_cast<int>(bytes.size()));
    }
    // True when the server closed the connection within 10 s.
    bool ServerClosed()
    {
        uint8_t byte;
        for (int i = 0; i < 100; ++i) {
            // Bytes that still arrive are thrown away and a timeout just leads to the next try.
            // Only a negative result counts as closed.
            const int n = SockRecvWait(m_s, &byte, 1, 100);
            if (n < 0)
                return true;
        }
        return false;
    }
    // One receive of a byte: 0 nothing within ms, 1 a byte, -1 closed.
    int Poll(int ms)
    {
        uint8_t byte;
        return SockRecvWait(m_s, &byte, 1, ms);
    }
    void Close()
    {
        SockClose(m_s);
        // Keeps the destructor from closing the same descriptor a second time, when its number may
        // already belong to another socket.
        m_s = INVALID_SOCKET;
    }

private:
    SOCKET m_s = INVALID_SOCKET;
};

// Port 0 lets the system pick a free port, so tests do not collide; clients ask the listener for
// it through Port().
class DataListenerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_listener.Start("127.0.0.1", 0)); }
    DataListener m_listener;
};

TEST_F(DataListenerTest, ReceiveConnectGetsItsReplyThenTheScriptedFramesEvenWhenSplit)
{
    // The last argument of Record, 5, leaves no trace in the bytes: the frame is compared below
    // with a plain MakeRecordFrame(7, 9, ...).
    m_listener.QueueScripts(
        {DataScript().Record(7, 9, {'a', 'b', 'c'}, 5).Error(26).Close()});
    Client client(m_listener.Port());
    _tagSessionParams params{};
    params.uiKind = 4;
    std::strcpy(params.szDevIDNO, "10001");
    std::vector<uint8_t> payload(reinterpret_cast<uint8_t*>(&params), reinterpret_cast<uint8_t*>(&params) + sizeof(params));
    client.SendRequest(kNetTypeData, kDataCmdRecvConnect, payload);

    const std::vector<uint8_t> reply = client.Recv(kNetHeadSize);
    ASSERT_EQ(reply.size(), kNetHeadSize);
    _tagNetHead head;
    ASSERT_TRUE(NetHeadRead(reply.data(), reply.size(), head));
    EXPECT_TRUE(NetHeadMatch(head, kNetTypeData, kDataCmdRecvConnect + 1));
    EXPECT_EQ(head.ucResult, 0);
    EXPECT_EQ(head.uiLength, kNetHeadSize);

    // A record frame has 16 bytes before its data, so three letters make 19; the error code frame
    // adds 12, together 31.
    const std::vector<uint8_t> frames = client.Recv(19 + 12);
    ASSERT_EQ(frames.size(), 31u);
    EXPECT_EQ(std::vector<uint8_t>(frames.begin(), frames.begin() + 19), sim::MakeRecordFrame(7, 9, {'a', 'b', 'c'}));
    EXPECT_EQ(std::vector<uint8_t>(frames.begin() + 19, frames.end()), sim::MakeCodeFrame(kStreamFrameError, 26));
    EXPECT_TRUE(client.ServerClosed());

    // The client can see the close before the listener has marked the connection as finished.
    ASSERT_TRUE(m_listener.WaitFor([](const std::vector<DataConnection>& c) { return c.size() == 1 && c[0].finished; }));
    const DataConnection c = m_listener.Connections()[0];
    EXPECT_TRUE(c.gotRequest);
    EXPECT_EQ(c.command, kDataCmdRecvConnect);
    EXPECT_EQ(c.session, "sess-1");
    EXPECT_EQ(c.payload, payload);
    EXPECT_FALSE(c.closedByClient);
}

TEST_F(DataListenerTest, SendConnectReplyCarriesResultAndResumeOffset)
{
    struct Case {
        uint8_t result;
        uint32_t offset;
    };
    // One accepted transfer with a resume offset and one refusal. Each pass queues one script and
    // opens one connection, so the pairs cannot mix.
    for (const Case& k : {Case{0, 123456}, Case{kDataResultSendBusy, 0}}) {
        DataScript script;
        script.result = k.result;
        script.resumeOffset = k.offset;
        m_listener.QueueScripts({script});
        Client client(m_listener.Port());
        client.SendRequest(kNetTypeData, kDataCmdSendConnect, std::vector<uint8_t>(sizeof(_tagTransferParams), 1));
        // This reply is longer than a bare head: uiOffset follows it, and uiLength must count the
        // whole structure.
        const std::vector<uint8_t> reply = client.Recv(sizeof(_tagSendConnectRet));
        ASSERT_EQ(reply.size(), sizeof(_tagSendConnectRet));
        _tagSendConnectRet ret;
        std::memcpy(&ret, reply.data(), sizeof(ret));
        EXPECT_TRUE(NetHeadMatch(ret.head, kNetTypeData, kDataCmdSendConnect + 1));
        EXPECT_EQ(ret.head.uiLength, sizeof(_tagSendConnectRet));
        EXPECT_EQ(ret.head.ucResult, k.result);
        EXPECT_EQ(ret.uiOffset, k.offset);
    }
}

TEST_F(DataListenerTest, RecordsWhatTheClientSendsAndAnswersAfterItsEndFrame)
{
    // The script holds its progress and result back until one end frame has arrived, so nothing
    // but the connect reply may come before that.
    m_listener.QueueScripts({DataScript().WaitFrames(kStreamFrameEnd, 1).Progress(1000, 500).Result(0)});
    Client client(m_listener.Port());
    client.SendRequest(kNetTypeData, kDataCmdSendConnect, std::vector<uint8_t>(sizeof(_tagTransferParams)));
    // Takes the connect reply out of the stream first; otherwise its bytes would be read as the
    // answer frames further down.
    ASSERT_EQ(client.Recv(sizeof(_tagSendConnectRet)).size(), sizeof(_tagSendConnectRet));

    // Two records in one write, a keep-alive split in two writes, then the end.
    std::vector<uint8_t> bytes = sim::MakeRecordFrame(1, 2, {'x'});
    const std::vector<uint8_t> second = sim::MakeRecordFrame(3, 4, std::vector<uint8_t>(5000, 'y'));
    bytes.insert(bytes.end(), second.begin(), second.end());
    // Both records go out in one write, so the listener has to find the boundary from the frame
    // lengths.
    client.Send(bytes);
    const std::vector<uint8_t> keepAlive = sim::MakeFrame(kStreamFrameKeepAlive);
    // Three bytes are less than a frame's own head, so the listener must keep them until the rest
    // comes.
    client.Send({keepAlive.begin(), keepAlive.begin() + 3});
    client.Send({keepAlive.begin() + 3, keepAlive.end()});
    client.Send(sim::MakeFrame(kStreamFrameEnd));

    // A progress frame of 16 bytes, with its two numbers at offsets 8 and 12, then a result frame
    // of 12.
    const std::vector<uint8_t> answer = client.Recv(16 + 12);
    ASSERT_EQ(answer.size(), 28u);
    uint32_t total = 0;
    uint32_t done = 0;
    std::memcpy(&total, answer.data() + 8, 4);
    std::memcpy(&done, answer.data() + 12, 4);
    // The type fills only some bits of byte 5, so the others are masked off before comparing.
    EXPECT_EQ(answer[5] & kStreamFrameTypeBits, kStreamFrameUploadProgress);
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(done, 500u);
    EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 16, answer.end()), sim::MakeCodeFrame(kStreamFrameDeviceResult, 0));

    client.Send(sim::MakeFrame(kStreamFrameGoodbye));
    client.Close();
    ASSERT_TRUE(m_listener.WaitFor([](const std::vector<DataConnection>& c) { return c.size() == 1 && c[0].finished; }));
    const DataConnection c = m_listener.Connections()[0];
    EXPECT_TRUE(c.closedByClient);
    EXPECT_EQ(c.keepAlives, 1);
    EXPECT_EQ(c.goodbyes, 1);
    // Five frames were sent, but only the two records and the end are stored; the keep-alive and
    // the goodbye appear just in their counters.
    ASSERT_EQ(c.frames.size(), 3u);
    EXPECT_EQ(c.frames[0].type, kStreamFrameData);
    EXPECT_EQ(c.frames[0].word8, 1u);
    EXPECT_EQ(c.frames[0].word12, 2u);
    EXPECT_EQ(c.frames[0].data, std::vector<uint8_t>{'x'});
    EXPECT_EQ(c.frames[1].word8, 3u);
    EXPECT_EQ(c.frames[1].data.size(), 5000u);
    EXPECT_EQ(c.frames[2].type, kStreamFrameEnd);
}

TEST_F(DataListenerTest, UnansweredRequestStaysSilentAndOtherCommandsAreAnsweredPlusOne)
{
    DataScript silent;
    silent.answer = false;
    m_listener.QueueScripts({silent});
    {
        Client client(m_listener.Port());
        client.SendRequest(kNetTypeData, kDataCmdRecvConnect, std::vector<uint8_t>(624));
        // Waits until the request has been read, so that the silence checked next is not merely a
        // request still on its way.
        EXPECT_TRUE(m_listener.WaitFor([](const std::vector<DataConnection>& c) { return c.size() == 1 && c[0].gotRequest; }));
        // 0 means silent but still open; a closed connection would give -1.
        EXPECT_EQ(client.Poll(300), 0) << "nothing comes back";
    }
    // A query kind's own request: type 4, any command, answered with command + 1.
    DataScript refuse;
    refuse.result = 9;
    m_listener.QueueScripts({refuse});
    Client client(m_listener.Port());
    client.SendRequest(4, 77, {1, 2, 3});
    const std::vector<uint8_t> reply = client.Recv(kNetHeadSize);
    ASSERT_EQ(reply.size(), kNetHeadSize);
    _tagNetHead head;
    ASSERT_TRUE(NetHeadRead(reply.data(), reply.size(), head));
    EXPECT_TRUE(NetHeadMatch(head, 4, 78));
    EXPECT_EQ(head.ucResult, 9);
    // The first connection stays in the list after its client has gone, so the second is at index
    // 1.
    ASSERT_TRUE(m_listener.WaitFor([](const std::vector<DataConnection>& c) { return c.size() == 2 && c[1].gotRequest; }));
    EXPECT_EQ(m_listener.Connections()[1].payload, (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
