// Transparent queries against the simulator's media server: the request, the
// answer handed on unchanged, and the endings.
#include "media_session_fixture.h"

#include "base/media_records.h"
#include "libmedialink/session/media_messages.h"
#include "platform/tick_clock.h"

#include <cstring>
#include <string>
#include <thread>

using namespace media_test;

namespace {

// Runs transparent queries through the exported calls against a simulated media server and checks
// both sides: what the server received and what the callbacks handed back. The fixture opens a
// query, registers a message log and an AnswerLog with it, and closes it before the base fixture
// is torn down. Callback and readers share one mutex, because the test thread may read the log
// while pieces are still being delivered. The tests start a query, wait for the message that ends
// it, then compare text, messages and recorded requests.
class AnswerLog {
public:
    static void Callback(const char* data, int length, void* user)
    {
        auto* self = static_cast<AnswerLog*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_text.append(data, static_cast<size_t>(length));
        ++self->m_calls;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_text;
    }
    int Calls()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::string m_text;
    int m_calls = 0;
};

class QueryLoopback : public MediaSimFixture {
protected:
    void TearDown() override
    {
        // The session goes first, while the base fixture is still up. A test that has closed its
        // query itself left a null handle, and then this call does nothing.
        CloseQuery();
        MediaSimFixture::TearDown();
    }
    void OpenQuery(const char* devId)
    {
        ASSERT_EQ(MEDIALINK_QTOpenQueryTransparent(&m_handle, devId), 0);
        MEDIALINK_QTSetQueryTransparentMsgCB(m_handle, &m_msgs, &MsgLog::Callback);
        MEDIALINK_QTSetQueryTransparentDataCB(m_handle, &m_answer, &AnswerLog::Callback);
    }
    void CloseQuery()
    {
        if (m_handle != nullptr)
            MEDIALINK_QTCloseQueryTransparent(m_handle);
        m_handle = nullptr;
    }

    MEDIALINK_HANDLE m_handle = nullptr;
    AnswerLog m_answer;
};

} // namespace

TEST_F(QueryLoopback, AnswerComesBackUnchangedWithTheRequestOfKindSix)
{
    OpenQuery("dev-qt");
    ASSERT_EQ(MEDIALINK_QTStartQueryTransparent(m_handle, 7, "speed?unit=kmh"), 0);
    EXPECT_EQ(MEDIALINK_QTStartQueryTransparent(m_handle, 8, "x"), 1) << "running";
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    EXPECT_EQ(m_answer.Text(), "type=7;param=speed?unit=kmh");
    EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_FINISHED), 1);

    const auto address = AddressRequestRecords();
    ASSERT_EQ(address.size(), 1u);
    // The payload is a 4-byte kind word followed by the request block. Its size is asserted first
    // because the copies below would otherwise read past the end.
    ASSERT_GE(address[0].payload.size(), 4u + sizeof(_tagQTReq));
    uint32_t kindWord = 0;
    _tagQTReq block{};
    std::memcpy(&kindWord, address[0].payload.data(), 4);
    std::memcpy(&block, address[0].payload.data() + 4, sizeof(block));
    EXPECT_EQ(kindWord, 2u);
    EXPECT_EQ(block.uiRequestKind, 6u);
    EXPECT_STREQ(block.szDevIDNO, "dev-qt");
    EXPECT_EQ(block.uiQueryType, 7u);
    EXPECT_STREQ(block.szParam, "speed?unit=kmh");

    const auto records = ConnRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].command, 5);
    EXPECT_EQ(records[0].requestBodySize, 624u);
    EXPECT_EQ(records[0].requestKind, 6u);
    EXPECT_EQ(records[0].device, "dev-qt");
    EXPECT_EQ(records[0].queryType, 7u);
    EXPECT_EQ(records[0].queryParam, "speed?unit=kmh");
    // Finishing does not count as stopping: the first stop after the end still returns 0, and the
    // second, with nothing left to stop, returns 1.
    EXPECT_EQ(MEDIALINK_QTStopQueryTransparent(m_handle), 0);
    EXPECT_EQ(MEDIALINK_QTStopQueryTransparent(m_handle), 1);
}

TEST_F(QueryLoopback, ParameterIsCutTo255Characters)
{
    OpenQuery("dev-long");
    // The start still returns 0 for 300 characters and the server sees 255 of them, so an overlong
    // parameter is shortened, not refused.
    const std::string parameter(300, 'p');
    ASSERT_EQ(MEDIALINK_QTStartQueryTransparent(m_handle, 1, parameter.c_str()), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    ASSERT_EQ(ConnRecords().size(), 1u);
    EXPECT_EQ(ConnRecords()[0].queryParam, std::string(255, 'p'));
}

TEST_F(QueryLoopback, AnswerPiecesEndingsAndShortFrames)
{
    struct Row {
        const char* name;
        sim::MediaConnScript script;
        std::string answer;
        std::vector<int> endMessages;
    };
    // Applies a row's change to a default script, so a row names just what differs. The change
    // runs at once, which is why it may capture longAnswer by reference.
    auto script = [](auto change) {
        sim::MediaConnScript s;
        change(s);
        return s;
    };
    const std::string longAnswer(10000, 'a');
    const Row rows[] = {
        {"pieces in order", script([&](auto& s) { s.item.assign(longAnswer.begin(), longAnswer.end()); s.pieceSize = 3000; }),
         longAnswer, {MEDIALINK_MSG_FINISHED}},
        {"error frame, then an end frame that reports nothing",
         script([](auto& s) { s.item = {'n', 'o'}; s.endFrames = {15, 14}; }), "no", {MEDIALINK_MSG_ERROR_FRAME}},
        {"short frame dropped", script([](auto& s) { s.item = {'o', 'k'}; s.pieceFault = sim::SnapPieceFault::ShortFrame; }),
         "ok", {MEDIALINK_MSG_FINISHED}},
        {"other item kinds are not answer data",
         script([](auto& s) { s.item = {'o', 'k'}; s.pieceFault = sim::SnapPieceFault::OtherItemKind; }), "ok",
         {MEDIALINK_MSG_FINISHED}},
        {"closed before the end", script([](auto& s) { s.item = {'c', 'u', 't'}; s.closeAfterPieces = 1; }), "cut",
         {MEDIALINK_MSG_DISCONNECT}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Media().Reset();
        Media().SetDefaultConnScript(row.script);
        m_msgs.Clear();
        AnswerLog answer;
        OpenQuery("dev-rows");
        // Replaces the fixture's log, whose text would pile up from row to row. The query is
        // closed at the end of the pass, while this local log still exists.
        MEDIALINK_QTSetQueryTransparentDataCB(m_handle, &answer, &AnswerLog::Callback);
        ASSERT_EQ(MEDIALINK_QTStartQueryTransparent(m_handle, 2, "p"), 0);
        ASSERT_TRUE(m_msgs.WaitFor(row.endMessages.front()));
        // The wait above returns at the first ending message; the pause leaves time for a surplus
        // one, which the exact comparison would then show.
        std::this_thread::sleep_for(100ms);
        std::vector<int> expected = {MEDIALINK_MSG_CONN_ACCEPTED, MEDIALINK_MSG_RUNNING};
        expected.insert(expected.end(), row.endMessages.begin(), row.endMessages.end());
        EXPECT_EQ(m_msgs.All(), expected);
        EXPECT_EQ(answer.Text(), row.answer);
        CloseQuery();
    }
}

TEST_F(QueryLoopback, RefusedQueryIsNotRetried)
{
    platform::ScopedManualTicks clock(1000);
    Dir().SetMediaAddressRefusal(2);
    OpenQuery("dev-refused");
    ASSERT_EQ(MEDIALINK_QTStartQueryTransparent(m_handle, 1, ""), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_ADDR_REFUSED));
    // Moves the clock from 1000 to 21000 ticks, so that a retry timed on it could fall due. The
    // pause after it is real time, which other threads need to act.
    clock.Advance(20000);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(AddressRequests(), 1);
    EXPECT_EQ(m_msgs.All(), (std::vector<int>{MEDIALINK_MSG_ADDR_REFUSED}));
}
