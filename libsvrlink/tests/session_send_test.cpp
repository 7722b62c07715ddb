// The send session base, and the ...Ex receive and query bases, against the
// in-process platform simulator with a real directory login: the server,
// port and session text come from the login.
#include "libsvrlink/session/data_recv.h"
#include "libsvrlink/session/data_send.h"
#include "libsvrlink/login/dir_login.h"
#include "libsvrlink/session/dir_recv.h"
#include "libsvrlink/login/login_state.h"
#include "libsvrlink/session/retry_count.h"
#include "libsvrlink/tests/session_fixture.h"
#include "libsvrlink/tests/transfer_fixture.h"
#include "platform/tick_clock.h"

#include <cstring>

namespace {

using namespace session_test;

// Uploads blocks of bytes through a send session and checks the resume offset, the frames on the
// wire, the messages and the retries. Once a connect is accepted, the session calls Seek with the
// server's offset and then ReadNext until it returns 0, after which the end frame goes out; the
// server's replies come back through OnReply. Seek and ReadNext share the position and the read
// count under one lock, which also covers the test thread's look at the seeks. The last test
// checks that the ...Ex receive and query bases use the login's values.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 5);
    return bytes;
}

// Sends a block of bytes from the resume offset on, as records whose word A
// is the offset of their data.
class TestSend : public CIDataSend {
public:
    explicit TestSend(std::vector<uint8_t> data) : m_data(std::move(data))
    {
        for (size_t i = 0; i < sizeof(m_params.ucData); ++i)
            m_params.ucData[i] = static_cast<uint8_t>(i + 1);
    }
    ~TestSend() override { StopSend(); }

    // Keeps the number of ReadNext calls so far beside the offset, so that {4096, 0} proves the
    // seek came before the first read.
    void Seek(uint32_t offset) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        seeks.emplace_back(offset, reads);
        m_pos = offset;
    }
    // On entry length is the room in data, on return the bytes written; 0 means that nothing is
    // left. With 12388 bytes, a seek to 4096 and room for 4096, the calls give 4096, 4096 and 100
    // bytes, then 0.
    int ReadNext(uint8_t* data, uint32_t& length, uint32_t& wordA, uint32_t& wordB) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++reads;
        if (m_pos >= m_data.size())
            return 0;
        const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(m_data.size() - m_pos));
        std::memcpy(data, m_data.data() + m_pos, n);
        length = n;
        // Taken before m_pos moves on, because word A names where this piece starts.
        wordA = m_pos;
        wordB = 0x77;
        m_pos += n;
        return 1;
    }
    void OnReply(uint8_t type, const uint8_t* payload, uint32_t length) override
    {
        OnReplyFrame(type, payload, length);
    }

    const _tagTransferParams& Params() const { return m_params; }
    std::vector<std::pair<uint32_t, int>> Seeks()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return seeks;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<uint32_t, int>> seeks; // offset, reads before it
    int reads = 0;
    std::vector<uint8_t> m_data;
    uint32_t m_pos = 0;
};

class SendTest : public transfer_test::TransferFixture {
protected:
    void StartSession(CIDataSend& s)
    {
        s.SetMsgCB(&m_msgs, &MsgLog::Callback);
        ASSERT_EQ(s.StartSend(), 1);
    }
};

TEST_F(SendTest, ResumesAtTheServersOffsetThenSendsRecordsAndEndAndReportsProgressAndResult)
{
    const std::vector<uint8_t> data = Pattern(3 * 4096 + 100);
    Data().QueueScripts({[] {
        sim::DataScript s;
        s.resumeOffset = 4096;
        // Holds the replies back until the end frame is in, so they meet a session that has sent
        // everything.
        s.WaitFrames(kStreamFrameEnd, 1)
            .Progress(1000000, 250000)
            .Progress(4000000000u, 3000000000u) // 32-bit products would overflow
            .Progress(0, 5)                     // no total: no message
            .Result(0);
        return s;
    }()});
    TestSend send(data);
    StartSession(send);
    ASSERT_TRUE(m_msgs.WaitCount(3));
    ASSERT_TRUE(AllFinished(Data(), 1));
    // 25 is 250000 of 1000000 and 75 is 3000000000 of 4000000000; the report with total 0 leaves
    // no trace. Kind 3 is progress here, unlike in a receive session, where {3, 0} is the end.
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 25}, {3, 75}, {2, 0}}));
    EXPECT_EQ(send.Seeks(), (std::vector<std::pair<uint32_t, int>>{{4096, 0}})) << "seek before the first read";

    const sim::DataConnection c = Data().Connections()[0];
    EXPECT_EQ(c.type, kNetTypeData);
    EXPECT_EQ(c.command, kDataCmdSendConnect);
    EXPECT_EQ(c.session, m_session);
    ASSERT_EQ(c.payload.size(), sizeof(_tagTransferParams));
    EXPECT_EQ(std::memcmp(c.payload.data(), &send.Params(), sizeof(_tagTransferParams)), 0);
    EXPECT_TRUE(c.closedByClient);
    // Records from the offset on, each with word A (at 12) = its offset and word B (at 8).
    std::vector<uint8_t> received;
    uint32_t expectOffset = 4096;
    ASSERT_GE(c.frames.size(), 2u);
    // Stops before the last frame, which is the end frame and carries no data to check.
    for (size_t i = 0; i + 1 < c.frames.size(); ++i) {
        ASSERT_EQ(c.frames[i].type, kStreamFrameData);
        EXPECT_EQ(c.frames[i].word12, expectOffset);
        EXPECT_EQ(c.frames[i].word8, 0x77u);
        EXPECT_LE(c.frames[i].data.size(), 4096u);
        expectOffset += static_cast<uint32_t>(c.frames[i].data.size());
        received.insert(received.end(), c.frames[i].data.begin(), c.frames[i].data.end());
    }
    EXPECT_EQ(c.frames.back().type, kStreamFrameEnd);
    EXPECT_EQ(received, std::vector<uint8_t>(data.begin() + 4096, data.end()));

    // The address request went to the login's server with kind 3, the
    // transfer parameters and 220 zero bytes.
    bool sawAddress = false;
    for (const sim::RequestRecord& r : Dir().Requests()) {
        if (r.type != kNetTypeData || r.command != kDataCmdAddress)
            continue;
        sawAddress = true;
        EXPECT_EQ(r.session, m_session);
        ASSERT_EQ(r.payload.size(), 628u);
        uint32_t kind = 0;
        std::memcpy(&kind, r.payload.data(), 4);
        EXPECT_EQ(kind, kAddressKindSend);
        EXPECT_EQ(std::memcmp(r.payload.data() + 4, &send.Params(), sizeof(_tagTransferParams)), 0);
        // 408 is the 4-byte kind plus 404 bytes of parameters; 220 more make up the 628.
        EXPECT_EQ(std::count(r.payload.begin() + 408, r.payload.end(), 0), 220);
    }
    EXPECT_TRUE(sawAddress);
}

TEST_F(SendTest, ResultCodeOtherThanZeroIsAFailure)
{
    Data().QueueScripts({sim::DataScript().WaitFrames(kStreamFrameEnd, 1).Result(33)});
    TestSend send(Pattern(10));
    StartSession(send);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    ASSERT_TRUE(AllFinished(Data(), 1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{1, 33}}));
    // A result is the server's verdict on a finished upload, so even a failure is not tried again.
    EXPECT_EQ(Data().ConnectionCount(), 1u);
    // Seek is called for a fresh upload too, with offset 0.
    EXPECT_EQ(send.Seeks(), (std::vector<std::pair<uint32_t, int>>{{0, 0}}));
}

TEST_F(SendTest, BusyConnectIsTriedRetryCountTimes)
{
    for (int retries : {2, 3}) {
        SCOPED_TRACE(retries);
        ASSERT_TRUE(SvrlinkSetRetryCount(retries));
        sim::DataScript busy;
        busy.result = kDataResultSendBusy;
        // Drops the connections of the previous pass, which would otherwise add to the count
        // below.
        Data().Reset();
        // The retry count covers all attempts, the first included: 3 means three connects, so
        // three busy scripts.
        Data().QueueScripts(std::vector<sim::DataScript>(static_cast<size_t>(retries), busy));
        MsgLog msgs;
        TestSend send(Pattern(10));
        send.SetMsgCB(&msgs, &MsgLog::Callback);
        ASSERT_EQ(send.StartSend(), 1);
        ASSERT_TRUE(msgs.WaitCount(1));
        ASSERT_TRUE(AllFinished(Data(), static_cast<size_t>(retries)));
        EXPECT_EQ(msgs.All(), (std::vector<Msg>{{1, kDataResultSendBusy}}));
        EXPECT_EQ(Data().ConnectionCount(), static_cast<size_t>(retries));
        EXPECT_TRUE(send.Seeks().empty());
    }
}

TEST_F(SendTest, StopWhileWaitingForTheResultEndsQuietly)
{
    TestSend send(Pattern(5000));
    StartSession(send);
    // Once the end frame has arrived, all 5000 bytes are out and only the result is missing, which
    // no script sends.
    ASSERT_TRUE(Data().WaitFor([](const auto& c) { return c.size() == 1 && c[0].Count(kStreamFrameEnd) == 1; }));
    EXPECT_EQ(send.StartSend(), 0);
    EXPECT_EQ(send.StopSend(), 1);
    ASSERT_TRUE(AllFinished(Data(), 1));
    EXPECT_TRUE(Data().Connections()[0].closedByClient);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_msgs.Count(), 0u);
    EXPECT_EQ(send.StopSend(), 0);
}

TEST_F(SendTest, OnceAllIsSentKeepAlivesGoEveryFiveSecondsAndSilenceEndsWith110)
{
    platform::ScopedManualTicks ticks(1000);
    // With a count of 1 the lost connection is not tried again, so the single message and single
    // connection that ExpectLostAtSixtySeconds checks for are final.
    ASSERT_TRUE(SvrlinkSetRetryCount(1));
    TestSend send(Pattern(100));
    StartSession(send);
    // The clock stands still: nothing is received after the connect reply.
    ASSERT_TRUE(Data().WaitFor([](const auto& c) { return c.size() == 1 && c[0].Count(kStreamFrameEnd) == 1; }));
    ExpectKeepAlives(ticks, 5000, 11); // 55000 in all
    ExpectLostAtSixtySeconds(ticks, 5000);
}

// Adds only the stop on destruction, so host, port and session text come from CIDataRecvEx itself.
class TestRecvEx : public CIDataRecvEx {
public:
    ~TestRecvEx() override { StopRecv(); }
};

TEST_F(SendTest, ExBasesTakeTheLoginsServerAndSession)
{
    Data().QueueScripts({sim::DataScript().End()});
    TestRecvEx recv;
    recv.SetMsgCB(&m_msgs, &MsgLog::Callback);
    ASSERT_EQ(recv.StartRecv(), 1);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 0}}));
    EXPECT_EQ(Data().Connections().at(0).session, m_session);
    EXPECT_EQ(Dir().Count(kNetTypeData, kDataCmdAddress), 1u);

    // Not started: the three getters can be asked without a running session.
    CIDirRecvEx query;
    EXPECT_EQ(query.GetServerHost(), "127.0.0.1");
    EXPECT_EQ(query.GetServerPort(), DirPort());
    EXPECT_EQ(query.GetSession(), m_session);
}

} // namespace
