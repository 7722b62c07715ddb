// The receive session base against the in-process platform simulator over
// loopback: address request, connect reply, frame stream, reconnects,
// silence, stop and large bursts.
#include "base/tests/loopback_peer.h"
#include "libsvrlink/session/data_recv.h"
#include "libsvrlink/tests/session_fixture.h"
#include "platform/tick_clock.h"

#include <cstring>

namespace {

using namespace session_test;

// A receive kind that talks to a fixed directory server and keeps its records.
class TestRecv : public CIDataRecv {
public:
    TestRecv(uint16_t port, std::string host = "127.0.0.1") : m_host(std::move(host)), m_port(port)
    {
        // The parameters get recognisable values, so that the memcmp checks further down would
        // show a block that was sent shifted or left empty.
        m_params.uiKind = 4;
        std::strcpy(m_params.szDevIDNO, "10001");
        m_params.ucRest[0] = 0x5A;
    }
    // Stops the worker while the overrides and the records it uses still exist; a base destructor
    // would be too late.
    ~TestRecv() override { StopRecv(); }

    std::string GetServerHost() override { return m_host; }
    uint16_t GetServerPort() override { return m_port; }
    std::string GetSession() override { return "s-recv"; }
    // Counts attempts, including those refused at the socket, which the simulator's own connection
    // count cannot show.
    void BeforeConnect() override { ++connects; }
    void OnRecord(const uint8_t* words, const uint8_t* data, uint32_t length) override
    {
        records.Add(words, data, length);
    }

    const _tagSessionParams& Params() const { return m_params; }

    RecLog records;
    std::atomic<int> connects{0};

private:
    std::string m_host;
    uint16_t m_port;
};

class RecvTest : public SimFixture {
protected:
    void StartSession(TestRecv& session)
    {
        session.SetMsgCB(&m_msgs, &MsgLog::Callback);
        ASSERT_EQ(session.StartRecv(), 1);
    }
};

// Byte i is seed + 7 * i, cut to 8 bits: Pattern(100, 1) begins 1, 8, 15 and wraps from 253 to 4.
// As 7 is odd, the sequence repeats only after 256 bytes, so a lost or doubled piece shows up as a
// mismatch.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

TEST_F(RecvTest, RecordsThenEndReportDoneOnceSayGoodbyeAndClose)
{
    // Frames cut into 7-byte writes, and a second end frame that changes nothing.
    Data().QueueScripts({sim::DataScript()
                             .Record(1, 2, {'a', 'b', 'c'}, 7)
                             .Record(3, 4, Pattern(100, 1), 7)
                             .End()
                             .End()});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    // The message alone does not say that the connection is closed, so the goodbye and the close
    // are looked at only after this wait.
    ASSERT_TRUE(AllFinished(Data(), 1));

    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 0}}));
    const std::vector<Rec> recs = session.records.All();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].word8, 1u);
    EXPECT_EQ(recs[0].word12, 2u);
    EXPECT_EQ(recs[0].data, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(recs[1].data, Pattern(100, 1));

    // The address request: 3/1 with kind 2 and the session parameters.
    bool sawAddress = false;
    for (const sim::RequestRecord& r : Dir().Requests()) {
        if (r.type != kNetTypeData || r.command != kDataCmdAddress)
            continue;
        // Without this flag the loop would pass when no address request was sent at all.
        sawAddress = true;
        ASSERT_EQ(r.payload.size(), sizeof(_tagAddressReq));
        EXPECT_EQ(r.session, "s-recv");
        uint32_t kind = 0;
        std::memcpy(&kind, r.payload.data(), 4);
        EXPECT_EQ(kind, kAddressKindRecv);
        EXPECT_EQ(std::memcmp(r.payload.data() + 4, &session.Params(), sizeof(_tagSessionParams)), 0);
    }
    EXPECT_TRUE(sawAddress);

    // The connect request 3/5 with the parameters; the goodbye; the close.
    const sim::DataConnection c = Data().Connections().at(0);
    EXPECT_EQ(c.type, kNetTypeData);
    EXPECT_EQ(c.command, kDataCmdRecvConnect);
    EXPECT_EQ(c.session, "s-recv");
    ASSERT_EQ(c.payload.size(), sizeof(_tagSessionParams));
    EXPECT_EQ(std::memcmp(c.payload.data(), &session.Params(), sizeof(_tagSessionParams)), 0);
    EXPECT_EQ(c.goodbyes, 1);
    EXPECT_TRUE(c.closedByClient);

    // Both start at values other than the expected 3 and 0, so the checks show that GetMsg wrote
    // them.
    int kind = 0;
    int code = -1;
    // The callback does not use the message up: it can still be fetched here once, and GetMsg
    // returns 1 when nothing is left.
    EXPECT_EQ(session.GetMsg(kind, code), 0);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(session.GetMsg(kind, code), 1) << "the message was taken";

    // Once the worker has ended by itself, a new start is possible.
    Data().QueueScripts({sim::DataScript().End()});
    // The worker may still be closing down when the final message arrives, and StartRecv returns 0
    // until it has ended, so the start is repeated.
    ASSERT_TRUE(Eventually([&] { return session.StartRecv() == 1; }));
    ASSERT_TRUE(m_msgs.WaitCount(2));
    EXPECT_EQ(m_msgs.All().back(), (Msg{3, 0}));
}

TEST_F(RecvTest, ConnectsThroughTheAnswerWalkingPastAnAddressThatFails)
{
    // Address 2 does not resolve; address 1 is the data listener.
    Dir().SetAddressAnswer("127.0.0.1", "0.0.0.0", "", Data().Port());
    Data().QueueScripts({sim::DataScript().End()});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 0}}));
    EXPECT_EQ(Data().ConnectionCount(), 1u);
}

TEST_F(RecvTest, AddressFailuresEndWithTheirCode)
{
    struct Case {
        uint8_t refusal;
        bool closedPort;
        Msg expected;
        size_t addressRequests;
    };
    // A refusal is not retried; an answered server that takes no connection
    // is tried twice and ends with 101.
    for (const Case& k : {Case{4, false, {1, 4}, 1}, Case{0, true, {1, 101}, 1}}) {
        SCOPED_TRACE(k.expected.second);
        // Clears the earlier case's requests, since the count below is for this case alone.
        Dir().ClearRequests();
        Dir().SetAddressRefusal(k.refusal);
        // Bound without listening: connections are refused, and no other
        // process can take the port while the test runs.
        loopback::Fd closedPort;
        if (k.closedPort) {
            closedPort = loopback::BoundSocket(SOCK_STREAM, false);
            ASSERT_TRUE(closedPort.Valid());
            Dir().SetAddressAnswer("", "127.0.0.1", "", loopback::LocalPort(closedPort.Get()));
        }
        MsgLog msgs;
        // Declared last so that it is destroyed first: its worker uses the log, and the closed
        // port has to stay bound while it runs.
        TestRecv session(DirPort());
        session.SetMsgCB(&msgs, &MsgLog::Callback);
        ASSERT_EQ(session.StartRecv(), 1);
        ASSERT_TRUE(msgs.WaitCount(1));
        EXPECT_EQ(msgs.All(), (std::vector<Msg>{k.expected}));
        // One address request serves both attempts: the closed-port case counts 1 here and 2
        // connects below.
        EXPECT_EQ(Dir().Count(kNetTypeData, kDataCmdAddress), k.addressRequests);
        if (k.closedPort) {
            EXPECT_EQ(session.connects.load(), 2);
        }
        // These settings live in the fixture's simulator and would carry over into the next case.
        Dir().SetAddressRefusal(0);
        Dir().SetAddressAnswer("", "", "", 0);
    }
    EXPECT_EQ(Data().ConnectionCount(), 0u);
}

TEST_F(RecvTest, BusyConnectIsTriedOnceMoreThenReported)
{
    sim::DataScript busy;
    busy.result = kDataResultRecvBusy;
    // Each connection takes one script, so turning both attempts away needs two.
    Data().QueueScripts({busy, busy});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    ASSERT_TRUE(AllFinished(Data(), 2));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{1, kDataResultRecvBusy}}));
    EXPECT_EQ(Data().ConnectionCount(), 2u);
    EXPECT_EQ(session.connects.load(), 2);
}

TEST_F(RecvTest, BusyThenAcceptedFinishes)
{
    sim::DataScript busy;
    busy.result = kDataResultRecvBusy;
    Data().QueueScripts({busy, sim::DataScript().Record(5, 6, {'z'}).End()});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 0}}));
    EXPECT_EQ(session.records.All().size(), 1u);
}

TEST_F(RecvTest, ErrorFrame26ConnectsAgainWithoutAMessage)
{
    Data().QueueScripts({sim::DataScript().Error(kDataErrorReconnect), sim::DataScript().End()});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    ASSERT_TRUE(AllFinished(Data(), 2));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 0}}));
    const auto conns = Data().Connections();
    ASSERT_EQ(conns.size(), 2u);
    EXPECT_TRUE(conns[0].closedByClient);
    // A reconnect drops the connection without a goodbye; the goodbye belongs to the connection on
    // which the transfer ends.
    EXPECT_EQ(conns[0].goodbyes, 0);
    EXPECT_EQ(conns[1].goodbyes, 1);
}

TEST_F(RecvTest, OtherErrorFrameIsReportedWithItsCodeAndEndsTheTransfer)
{
    // The end frame behind the error would give {3, 0} on its own; after the error it must stay
    // silent.
    Data().QueueScripts({sim::DataScript().Error(55).End()});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    ASSERT_TRUE(AllFinished(Data(), 1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{1, 55}})) << "one final message per transfer";
    EXPECT_EQ(Data().Connections()[0].goodbyes, 1);
    EXPECT_EQ(Data().ConnectionCount(), 1u);
}

TEST_F(RecvTest, LargeBurstsAreNotLost)
{
    // Records close to the re-assembler's size, all in one write: a reader
    // that took more than fits would have to drop bytes.
    constexpr size_t kCount = 120;
    // 120 records of 9000 bytes are 1,080,000 bytes of data, so the burst spans many reads and
    // frame borders need not fall on theirs.
    constexpr size_t kSize = 9000;
    std::vector<uint8_t> burst;
    for (size_t i = 0; i < kCount; ++i) {
        // Both words and the pattern's seed depend on i, so a lost, repeated or swapped record
        // fails at its index.
        const std::vector<uint8_t> frame =
            sim::MakeRecordFrame(static_cast<uint32_t>(i), static_cast<uint32_t>(i * 3), Pattern(kSize, static_cast<uint8_t>(i)));
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    Data().QueueScripts({sim::DataScript().Send(burst).End()});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 0}}));
    // The end frame follows the records in the stream, so all of them are in by the time the final
    // message is.
    const std::vector<Rec> recs = session.records.All();
    ASSERT_EQ(recs.size(), kCount);
    for (size_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(recs[i].word8, i);
        ASSERT_EQ(recs[i].word12, i * 3);
        ASSERT_EQ(recs[i].data, Pattern(kSize, static_cast<uint8_t>(i)));
    }
}

TEST_F(RecvTest, SixtySecondsOfSilenceEndWith110EvenWithKeepAlives)
{
    // In place before the session starts, so that the session's ticks begin at 1000; the sleeps
    // and waits of the test still run in real time.
    platform::ScopedManualTicks ticks(1000);
    // The server sends one record, then falls silent.
    Data().QueueScripts({sim::DataScript().Pause(300ms).Record(1, 1, {'r'})});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(ConnectionsAtLeast(Data(), 1));

    // The clock stands still until the record is in: it is the last byte
    // received, at the tick the session started with. From here only
    // keep-alives pass.
    ASSERT_TRUE(session.records.WaitCount(1));
    // Keep-alives going out do not restart the 60 s. The last byte received came at tick 1000, so
    // the limit falls on tick 61000.
    ExpectKeepAlives(ticks, 4000, 14); // 56000 in all
    ticks.Advance(3000); // 59000
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(m_msgs.Count(), 0u);
    EXPECT_FALSE(Data().Connections().at(0).closedByClient);

    ticks.Advance(1000); // 60000: the first connection is given up
    // A receive session tries again after the first silence, so this close comes without a
    // message.
    ASSERT_TRUE(Data().WaitFor([](const auto& c) { return !c.empty() && c[0].closedByClient; }));
    // The second attempt meets the same silence and ends the session.
    ASSERT_TRUE(ConnectionsAtLeast(Data(), 2));
    // The tick at which the second wait began is not known here, so the clock moves on by 5000
    // until the message comes, with 20 real milliseconds per step for the worker.
    ASSERT_TRUE(Eventually([&] {
        if (m_msgs.Count() > 0)
            return true;
        ticks.Advance(5000);
        std::this_thread::sleep_for(20ms);
        return false;
    }));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{1, kSessionCodeLost}}));
}

TEST_F(RecvTest, RateIsTheBytesOfAPeriodPerWholeSecondInKilobytes)
{
    platform::ScopedManualTicks ticks(1000);
    // One 4096-byte frame while the clock stands still.
    Data().QueueScripts({sim::DataScript().Pause(300ms).Record(1, 1, Pattern(4096 - 16, 0))});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(session.records.WaitCount(1));
    int rate = -1;
    ASSERT_EQ(session.GetFlowRate(rate), 0);
    EXPECT_EQ(rate, 0) << "no whole second has passed";
    ticks.Advance(2000);
    // The rate counts the 16 head bytes too: the 4080 data bytes alone would give 4080 / 2 / 1024,
    // which is 1 in whole numbers.
    EXPECT_TRUE(Eventually([&] {
        session.GetFlowRate(rate);
        return rate == 2; // 4096 bytes / 2 s / 1024
    })) << rate;
}

TEST_F(RecvTest, ConnectionClosedByTheServerIsTriedAgainThenReported)
{
    // Neither script has an end frame, so each close counts as a loss. A receive session connects
    // once more, where the query session reports the same loss at once.
    Data().QueueScripts({sim::DataScript().Close(), sim::DataScript().Close()});
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{1, kSessionCodeLost}}));
    EXPECT_EQ(Data().ConnectionCount(), 2u);
}

TEST_F(RecvTest, StopDuringTheAddressWaitReturnsPromptlyWithoutAMessage)
{
    Dir().SetSilent(true);
    TestRecv session(DirPort());
    StartSession(session);
    // Waits until the request is in, so that the stop meets the worker in its wait for the reply.
    ASSERT_TRUE(Dir().WaitForCommand(kNetTypeData, kDataCmdAddress));
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(session.StopRecv(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s) << "the 10 s reply wait was broken";
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_msgs.Count(), 0u);
    EXPECT_EQ(session.StopRecv(), 0);
}

TEST_F(RecvTest, StopWhileReceivingEndsQuietly)
{
    TestRecv session(DirPort());
    StartSession(session);
    ASSERT_TRUE(Data().WaitFor([](const auto& c) { return c.size() == 1 && c[0].gotRequest; }));
    // The 0 also shows that the worker is still alive, so the stop after it ends a running
    // session.
    EXPECT_EQ(session.StartRecv(), 0) << "one worker at a time";
    EXPECT_EQ(session.StopRecv(), 1);
    ASSERT_TRUE(AllFinished(Data(), 1));
    EXPECT_TRUE(Data().Connections()[0].closedByClient);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_msgs.Count(), 0u);
}

} // namespace
