// The query service on the directory port, driven by a raw TCP client:
// the default answers from the fleet, scripts, and the reading of the
// client's keep-alives until it closes.
#include "base/av_parse.h"
#include "base/net_head.h"
#include "base/query_records.h"
#include "base/sock.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/data_listener.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/query_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Talks to the query service over a real TCP connection and compares the bytes and frames that
// come back. RawQuery sends a head with its body, then reads the reply's head and after it the
// stream frames up to the end frame. ReadReply has to come before ReadUntilEnd, because the head
// is no stream frame and must not reach the frame parser. The server's own counters are then asked
// about what it served, read and still holds open.
constexpr int kWaitMs = 10000;

// An owned copy of a parsed frame. Kind and body are filled only for data frames long enough for a
// record head; others keep 0 and an empty body.
struct Frame {
    uint8_t type = 0;
    uint32_t kind = 0;
    std::vector<uint8_t> body;
};

class RawQuery {
public:
    explicit RawQuery(uint16_t port)
    {
        // An expectation, since googletest's fatal assertions cannot be used in a constructor.
        EXPECT_EQ(SockConnectHost(m_socket, "127.0.0.1", port, kWaitMs), 0);
        m_parse.AllocBuffer(65536);
    }
    ~RawQuery() { Close(); }

    void Send(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(SockSendAll(m_socket, bytes.data(), static_cast<int>(bytes.size()), kWaitMs),
                  static_cast<int>(bytes.size()));
    }
    // The length in the head counts the head as well as the body, and both go out in one send.
    void SendRequest(uint16_t command, const void* body, size_t size)
    {
        _tagNetHead head{};
        NetHeadInit(head, kNetTypeQuery, command, static_cast<uint32_t>(kNetHeadSize + size), "s1", 0);
        std::vector<uint8_t> bytes(sizeof(head) + size);
        std::memcpy(bytes.data(), &head, sizeof(head));
        std::memcpy(bytes.data() + sizeof(head), body, size);
        Send(bytes);
    }
    _tagNetHead ReadReply()
    {
        uint8_t bytes[kNetHeadSize];
        int have = 0;
        // TCP may deliver the head in parts. Each read asks only for what is still missing, so the
        // frames that follow stay in the socket for ReadUntilEnd.
        while (have < static_cast<int>(kNetHeadSize)) {
            const int n = SockRecvWait(m_socket, bytes + have, static_cast<int>(kNetHeadSize) - have, kWaitMs);
            if (n <= 0)
                break;
            have += n;
        }
        _tagNetHead head{};
        // After a time-out or a close the count is below kNetHeadSize, and the short head shows up
        // here as a failed expectation.
        EXPECT_TRUE(NetHeadRead(bytes, static_cast<size_t>(have), head));
        return head;
    }
    // Frames until the end frame (included) or a time-out.
    std::vector<Frame> ReadUntilEnd()
    {
        std::vector<Frame> frames;
        uint8_t chunk[4096];
        while (frames.empty() || frames.back().type != kStreamFrameEnd) {
            const int n = SockRecvWait(m_socket, chunk, sizeof(chunk), kWaitMs);
            if (n <= 0)
                break;
            m_parse.InputData(chunk, static_cast<uint32_t>(n));
            // A chunk can complete several frames or none, so frames are taken until the parser
            // has no more; the rest of a split frame comes with the next chunk.
            while (const AVParseFrame* f = m_parse.GetFrame()) {
                Frame frame;
                frame.type = static_cast<uint8_t>(f->type);
                // The length is checked before the record head is touched: the kind is its four
                // bytes at offset 12, and the body is whatever follows the head.
                if (f->type == kStreamFrameData && f->length >= kStreamRecordHeadSize) {
                    std::memcpy(&frame.kind, f->data + 12, 4);
                    frame.body.assign(f->data + kStreamRecordHeadSize, f->data + f->length);
                }
                // The copy is made before the release, after which the parser's data must no
                // longer be used.
                frames.push_back(frame);
                m_parse.ReleaseFrame(f);
            }
            m_parse.Compact();
        }
        return frames;
    }
    void Close()
    {
        SockClose(m_socket);
        // The destructor calls Close again after an explicit one, and must not pass on a handle
        // number that may be in use elsewhere by then.
        m_socket = INVALID_SOCKET;
    }

private:
    SOCKET m_socket = INVALID_SOCKET;
    CAVParse m_parse;
};

class QueryServerTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so each has its own server and the counters
    // start afresh.
    void SetUp() override { ASSERT_TRUE(sim.Start()); }

    sim::PlatformSim sim{sim::SimOptions{.vehicles = 2}};
};

TEST_F(QueryServerTest, AlarmDefaultAnswersFromTheFleetAndReadsKeepAlivesUntilTheClientCloses)
{
    // The body is followed by its type list and then by device ids of 32 bytes each. The array
    // sizes here must agree with the counts set below, one type and two devices.
    struct {
        _tagAlarmQuery body;
        int32_t type;
        char ids[2][32];
    } request{};
    request.body.nDevCount = 2;
    request.body.nTypeCount = 1;
    request.type = 11;
    std::strcpy(request.ids[0], "10002");
    // Not in the fleet, so of the two devices asked for only 10002 yields an alarm, and the count
    // frame says 1.
    std::strcpy(request.ids[1], "NOPE");
    RawQuery client(sim.DirectoryPort());
    client.SendRequest(kQueryCmdAlarm, &request, sizeof(request));
    const _tagNetHead reply = client.ReadReply();
    EXPECT_TRUE(NetHeadMatch(reply, kNetTypeQuery, kQueryCmdAlarm + 1));
    EXPECT_EQ(reply.ucResult, 0);
    const std::vector<Frame> frames = client.ReadUntilEnd();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].kind, kQueryKindAlarmCount);
    // The count is a four-byte number with the lowest byte first.
    EXPECT_EQ(frames[0].body, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(frames[1].kind, kQueryKindAlarm);
    ASSERT_EQ(frames[1].body.size(), sizeof(_tagGPSVehicleAlarm));
    _tagGPSVehicleAlarm alarm{};
    std::memcpy(&alarm, frames[1].body.data(), sizeof(alarm));
    EXPECT_STREQ(alarm.szDevIDNO, "10002");
    EXPECT_EQ(alarm.sAlarmType, 11);
    EXPECT_EQ(frames[2].type, kStreamFrameEnd);

    // Sent after the end frame: the connection stays open then, and the server goes on reading
    // until the client closes.
    client.Send(sim::MakeFrame(kStreamFrameKeepAlive));
    client.Send(sim::MakeFrame(kStreamFrameKeepAlive));
    // The server reads in its own time, so the counter is polled instead of being checked once.
    EXPECT_TRUE(Eventually([&] { return sim.Queries().KeepAlives() == 2; }));
    EXPECT_EQ(sim.Queries().OpenConnections(), 1);
    client.Close();
    EXPECT_TRUE(Eventually([&] { return sim.Queries().OpenConnections() == 0; }));
    EXPECT_EQ(sim.Queries().Served(kQueryCmdAlarm), 1u);
}

TEST_F(QueryServerTest, QueuedScriptsComeFirstThenTheStandingOne)
{
    sim::QueryScript refused;
    refused.result = 9;
    sim::QueryScript standing;
    standing.records = {{77, {1, 2}}};
    // Takes the place of the usual reply command, which is the request's plus one, as the first
    // reply below still shows.
    standing.replyCommand = 99;
    sim.Queries().QueueScripts(kQueryCmdUsrLog, {refused});
    sim.Queries().SetScript(kQueryCmdUsrLog, standing);
    const _tagUsrLogQuery body{};
    {
        // The block closes this connection before the second opens. The queued script is used up
        // by it, so the next request meets the standing one.
        RawQuery client(sim.DirectoryPort());
        client.SendRequest(kQueryCmdUsrLog, &body, sizeof(body));
        const _tagNetHead reply = client.ReadReply();
        EXPECT_EQ(reply.usCommand, kQueryCmdUsrLog + 1);
        EXPECT_EQ(reply.ucResult, 9);
    }
    RawQuery client(sim.DirectoryPort());
    client.SendRequest(kQueryCmdUsrLog, &body, sizeof(body));
    EXPECT_EQ(client.ReadReply().usCommand, 99);
    const std::vector<Frame> frames = client.ReadUntilEnd();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, 77u);
    EXPECT_EQ(frames[0].body, (std::vector<uint8_t>{1, 2}));
    // The refused request counts as served too.
    EXPECT_EQ(sim.Queries().Served(kQueryCmdUsrLog), 2u);
}

} // namespace
