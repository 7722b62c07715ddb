// The query session base with a small query kind, against the in-process
// platform simulator: address request 3/18, the kind's request, the record
// stream, keep-alives, silence and stop.
#include "base/net_head.h"
#include "base/server_list.h"
#include "libsvrlink/session/dir_recv.h"
#include "libsvrlink/tests/session_fixture.h"
#include "platform/tick_clock.h"

#include <cstring>

namespace {

using namespace session_test;

// Drives a minimal query session against the simulator and checks its messages, records and wire
// traffic. StartQuery leads to SendRequest, which turns the directory's answer in m_answer into a
// connected socket and one request; record frames then reach OnRecord, and IsFinished ends the
// session after the end frame. Tests that script the server queue the script before the session
// starts, then wait on the message log or on the connection list before they check anything.
constexpr uint8_t kQueryType = 4;
constexpr uint16_t kQueryCommand = 77;

// Asks for the address, connects to the answered server and sends a type-4
// request with a 4-byte body; finished once the end frame arrived.
class TestQuery : public CIDirRecv {
public:
    explicit TestQuery(uint16_t port) : m_port(port) { m_addressNeeded = true; }
    // The stop has to happen here: the worker calls these overrides and writes to records, and
    // both are gone once this destructor has run.
    ~TestQuery() override { StopQuery(); }

    std::string GetServerHost() override { return "127.0.0.1"; }
    uint16_t GetServerPort() override { return m_port; }
    std::string GetSession() override { return "s-query"; }

    // Returns 1 once the server has accepted the request, otherwise 0 with the code to report in
    // error and, in tryAgain, whether another attempt is allowed.
    int SendRequest(int& error, int& tryAgain) override
    {
        // Set first so that the early returns below need no code of their own: a failed connect or
        // an unusable reply ends as kSessionCodeNoServer, with a retry allowed.
        error = kSessionCodeNoServer;
        tryAgain = 1;
        ++requests;
        ServerList list;
        BuildServerList(list, m_answer.addr, "127.0.0.1");
        SOCKET s = INVALID_SOCKET;
        if (NetConnectServerList(s, list, m_answer.addr.usPort, &Worker().Thread()) != 0)
            return 0;
        Socket().Attach(s);
        struct {
            _tagNetHead head;
            uint32_t body;
        } __attribute__((packed)) request{};
        NetHeadInit(request.head, kQueryType, kQueryCommand, sizeof(request), "s-query", 0);
        request.body = 0xA1B2C3D4;
        _tagNetHead reply{};
        // The answer must carry the request's command plus one, so 77 is answered by 78.
        if (SockSendAll(s, &request, sizeof(request), kTimeoutMs) != static_cast<int>(sizeof(request)) ||
            !SessionRecvExact(s, &reply, sizeof(reply), kRecvTimeoutMs) ||
            !NetHeadMatch(reply, kQueryType, kQueryCommand + 1)) {
            Socket().Close();
            return 0;
        }
        // A matching reply is the server's decision and is final: result 9 comes back as error 9
        // without a second attempt.
        tryAgain = 0;
        if (reply.ucResult != 0) {
            error = reply.ucResult;
            Socket().Close();
            return 0;
        }
        return 1;
    }
    int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength) override
    {
        // headLength counts the record head too, so it must not be below kStreamRecordHeadSize;
        // the rest is data.
        records.Add(words, data, headLength - kStreamRecordHeadSize);
        return 0;
    }
    int IsFinished() override { return m_ended ? 1 : 0; }
    int ShouldStop() override { return stopQuietly ? 1 : 0; }

    RecLog records;
    std::atomic<int> requests{0};
    std::atomic<bool> stopQuietly{false};

private:
    uint16_t m_port;
};

class QueryTest : public SimFixture {
protected:
    void StartSession(TestQuery& q)
    {
        q.SetMsgCB(&m_msgs, &MsgLog::Callback);
        ASSERT_EQ(q.StartQuery(), 1);
    }
};

TEST_F(QueryTest, RecordsUntilTheEndFrameThenFinished)
{
    // The first record goes out in 5-byte writes, so it can arrive in pieces.
    Data().QueueScripts({sim::DataScript().Record(0, 30, {1, 2, 3, 4}, 5).Record(0, 29, {9}).End()});
    TestQuery q(DirPort());
    StartSession(q);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    ASSERT_TRUE(AllFinished(Data(), 1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 0}}));
    const std::vector<Rec> recs = q.records.All();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].word12, 30u);
    EXPECT_EQ(recs[0].data, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(recs[1].word12, 29u);
    EXPECT_EQ(recs[1].data, (std::vector<uint8_t>{9}));

    // The address request 3/18: kind 4 and 624 zero bytes.
    ASSERT_EQ(Dir().Count(kNetTypeData, kDataCmdQueryAddress), 1u);
    for (const sim::RequestRecord& r : Dir().Requests()) {
        if (r.command != kDataCmdQueryAddress)
            continue;
        ASSERT_EQ(r.payload.size(), 628u);
        uint32_t kind = 0;
        std::memcpy(&kind, r.payload.data(), 4);
        EXPECT_EQ(kind, kAddressKindQuery);
        EXPECT_EQ(std::count(r.payload.begin() + 4, r.payload.end(), 0), 624);
    }
    const sim::DataConnection c = Data().Connections()[0];
    EXPECT_EQ(c.type, kQueryType);
    EXPECT_EQ(c.command, kQueryCommand);
    // request.body in little-endian order: the lowest byte of 0xA1B2C3D4 goes first.
    EXPECT_EQ(c.payload, (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_TRUE(c.closedByClient);
}

TEST_F(QueryTest, FailuresAreReportedWithTheirCode)
{
    struct Case {
        sim::DataScript script;
        Msg expected;
        int requests;
    };
    sim::DataScript refused;
    refused.result = 9;
    // A refusal is not tried again; a connection closed by the server is lost.
    for (const Case& k : {Case{refused, {1, 9}, 1}, Case{sim::DataScript().Close(), {1, kSessionCodeLost}, 1}}) {
        SCOPED_TRACE(k.expected.second);
        Data().QueueScripts({k.script});
        // Declared before q so that it outlives it: q's destructor stops the worker that calls
        // into this log.
        MsgLog msgs;
        TestQuery q(DirPort());
        q.SetMsgCB(&msgs, &MsgLog::Callback);
        ASSERT_EQ(q.StartQuery(), 1);
        ASSERT_TRUE(msgs.WaitCount(1));
        EXPECT_EQ(msgs.All(), (std::vector<Msg>{k.expected}));
        EXPECT_EQ(q.requests.load(), k.requests);
    }
}

TEST_F(QueryTest, UnreachableServerIsAskedTwiceThen101)
{
    // Port 0 lets the system pick a free port; once the listener has stopped, nothing accepts
    // there.
    sim::DataListener spare;
    ASSERT_TRUE(spare.Start("127.0.0.1", 0));
    const uint16_t closedPort = spare.Port();
    spare.Stop();
    Dir().SetAddressAnswer("", "127.0.0.1", "", closedPort);
    TestQuery q(DirPort());
    StartSession(q);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{1, kSessionCodeNoServer}}));
    EXPECT_EQ(q.requests.load(), 2);
}

TEST_F(QueryTest, SilenceOfSixtySecondsEndsWith110AndKeepAlivesGoEveryThreeSeconds)
{
    platform::ScopedManualTicks ticks(5000);
    Data().QueueScripts({sim::DataScript().Pause(300ms).Record(0, 1, {'r'})});
    TestQuery q(DirPort());
    StartSession(q);
    ASSERT_TRUE(ConnectionsAtLeast(Data(), 1));
    // The clock stands still until the record is in: it is the last byte
    // received, at the tick the session started with.
    ASSERT_TRUE(q.records.WaitCount(1));
    ExpectKeepAlives(ticks, 3000, 19); // 57000 in all
    // 57000 of the 60000 ms are used up, so the helper expects nothing at 59999 and code 110 at
    // 60000.
    ExpectLostAtSixtySeconds(ticks, 3000);
}

TEST_F(QueryTest, StopAndShouldStopEndWithoutAMessage)
{
    {
        TestQuery q(DirPort());
        StartSession(q);
        ASSERT_TRUE(Data().WaitFor([](const auto& c) { return c.size() == 1 && c[0].gotRequest; }));
        EXPECT_EQ(q.StartQuery(), 0);
        EXPECT_EQ(q.StopQuery(), 1);
        EXPECT_EQ(q.StopQuery(), 0);
    }
    {
        TestQuery q(DirPort());
        StartSession(q);
        // The listener still holds the first block's connection, so this session's is the second.
        ASSERT_TRUE(Data().WaitFor([](const auto& c) { return c.size() == 2 && c[1].gotRequest; }));
        q.stopQuietly = true;
        ASSERT_TRUE(AllFinished(Data(), 2)) << "the kind's stop closes the connection";
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_msgs.Count(), 0u);
}

} // namespace
