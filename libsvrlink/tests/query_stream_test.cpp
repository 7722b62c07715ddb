// The record stream and its failures through the query exports: records
// over many frames and pieces, refusals, a wrong reply command, a silent
// server (60 s on the injectable clock), Close while running, and the start
// refusals and callback rules of the kinds.
#include "libsvrlink/tests/query_fixture.h"
#include "platform/tick_clock.h"
#include "tools/platform-sim/fleet.h"

#include <functional>

namespace query_test {
namespace {

using H = SVRLINK_QUERYHANDLE;

// Logs in before each test and offers a shortcut for an alarm query. The alarm handles opened by
// StartAlarm report to the fixture's msgs, so a test that starts several times waits for a growing
// message count.
class QueryStreamTest : public QueryFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since Login needs what it prepares.
        QueryFixture::SetUp();
        Login();
    }

    // An alarm query for device 10001, started; 0 when it started.
    int StartAlarm(H& h, void* user, int (*start)(H, const char*, int, const void*, int, const SYSTEMTIME*,
                                                  const SYSTEMTIME*) = SVRLINK_StartAlarmQuery)
    {
        // A null handle is opened and given its callbacks; a handle from an earlier call is
        // started again as it is, keeping its first user value. The caller must have stopped it,
        // or the start answers 1.
        if (h == nullptr) {
            EXPECT_EQ(SVRLINK_OpenAlarmQuery(&h, 0, 0), 0);
            SVRLINK_SetAlarmQueryMsgCB(h, &msgs, &MsgLog::Callback);
            SVRLINK_SetAlarmQueryDataCB(h, user, Sink::Alarm);
            SVRLINK_SetAlarmQueryCountCB(h, user, Sink::Count);
        }
        static const std::vector<char> ids = exports_test::Ids({"10001"});
        static const int32_t types[1] = {2};
        return start(h, ids.data(), 1, types, 1, &kBegin, &kEnd);
    }
};

// Two queries on one handle, one cut into small pieces and one slowed by pauses, must both deliver
// whole records in the order sent.
TEST_F(QueryStreamTest, RecordsOverManyFramesAndPiecesArriveInOrderThenTheEnd)
{
    int marker = 0;
    sim::QueryScript script;
    // 40 alarm records are more than the re-assembler holds at once; they
    // come in pieces of 700 bytes and, for the last ones, with pauses.
    for (int16_t i = 0; i < 40; ++i) {
        // The loop index becomes the alarm type, so the type logged for each call tells its place
        // in the order.
        const _tagGPSVehicleAlarm alarm = sim.GetFleet().AlarmRecord("10001", i);
        const auto* p = reinterpret_cast<const uint8_t*>(&alarm);
        script.records.push_back({kQueryKindAlarm, std::vector<uint8_t>(p, p + sizeof(alarm))});
    }
    // Shorter than one 748-byte alarm record, so no record fits in a single piece and each has to
    // be put together from several.
    script.splitBytes = 700;
    Queries().QueueScripts(kQueryCmdAlarm, {script});
    sim::QueryScript paced;
    paced.records = {{kQueryKindAlarmCount, U32Bytes({2})}, {kQueryKindAlarm, script.records[5].body},
                     {kQueryKindAlarm, script.records[6].body}};
    paced.recordGap = std::chrono::milliseconds(150);
    // Both scripts are queued before the first start: that start takes the split one, the second
    // start takes this one.
    Queries().QueueScripts(kQueryCmdAlarm, {paced});

    H h = nullptr;
    ASSERT_EQ(StartAlarm(h, &marker), 0);
    ASSERT_TRUE(msgs.WaitCount(1));
    EXPECT_EQ(msgs.All(), (std::vector<Msg>{{3, 0}}));
    std::vector<Call> calls = Sink::Get().Take();
    ASSERT_EQ(calls.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(calls[static_cast<size_t>(i)], (Call{"alarm", i, 0, "10001"}));

    // The worker that ended by itself is still held, and the next start would be refused without
    // this Stop.
    EXPECT_EQ(SVRLINK_StopAlarmQuery(h), 0);
    ASSERT_EQ(StartAlarm(h, &marker), 0);
    ASSERT_TRUE(msgs.WaitCount(2));
    EXPECT_EQ(msgs.All().back(), (Msg{3, 0}));
    calls = Sink::Get().Take();
    EXPECT_EQ(calls, (std::vector<Call>{{"count", 2}, {"alarm", 5, 0, "10001"}, {"alarm", 6, 0, "10001"}}));
    EXPECT_EQ(SVRLINK_CloseAlarmQuery(h), 0);
}

TEST_F(QueryStreamTest, RefusalsAndAWrongReplyCommandEndWithTheirCodes)
{
    // A replyCommand of 0 leaves the normal reply command in place. requests is how often the
    // server must have been asked: a refusal is final after one, a reply with a foreign command
    // leads to a second try.
    struct Case {
        const char* name;
        uint8_t result;
        uint16_t replyCommand;
        Msg expected;
        size_t requests;
    };
    const Case cases[] = {
        {"refused with 9", 9, 0, {1, 9}, 1},
        {"refused with 255", 255, 0, {1, 255}, 1},
        // Not a reply to this request: a network failure, tried twice.
        {"wrong reply command", 0, kQueryCmdAlarm + 2, {1, kSessionCodeNoServer}, 2},
        {"reply of another family", 0, kQueryCmdUsrLog + 1, {1, kSessionCodeNoServer}, 2},
    };
    int marker = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::QueryScript script;
        script.result = c.result;
        script.replyCommand = c.replyCommand;
        script.records = {{kQueryKindAlarmCount, U32Bytes({1})}};
        Queries().ClearScripts();
        // SetScript stays in force for later requests, unlike a queued script, so the second try
        // meets the same answer as the first.
        Queries().SetScript(kQueryCmdAlarm, script);
        const size_t before = Queries().Served(kQueryCmdAlarm);
        MsgLog local;
        H h = nullptr;
        ASSERT_EQ(SVRLINK_OpenAlarmQuery(&h, 0, 0), 0);
        SVRLINK_SetAlarmQueryMsgCB(h, &local, &MsgLog::Callback);
        SVRLINK_SetAlarmQueryCountCB(h, &marker, Sink::Count);
        const int32_t types[1] = {2};
        ASSERT_EQ(SVRLINK_StartAlarmQuery(h, nullptr, 0, types, 1, &kBegin, &kEnd), 0);
        ASSERT_TRUE(local.WaitCount(1));
        // WaitCount returns at the first message. The pause gives a second one time to arrive, so
        // that the comparison below can catch it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(local.All(), (std::vector<Msg>{c.expected}));
        EXPECT_EQ(Queries().Served(kQueryCmdAlarm) - before, c.requests);
        // The script does hold a count record and the count callback is set, so an empty sink
        // shows that records are not passed on after a refused or foreign reply.
        EXPECT_TRUE(Sink::Get().Take().empty());
        EXPECT_EQ(SVRLINK_StopAlarmQuery(h), 0);
        EXPECT_EQ(SVRLINK_CloseAlarmQuery(h), 0);
        ASSERT_TRUE(NoOpenConnections());
    }
}

TEST_F(QueryStreamTest, SilentServerEndsTheQueryAfterSixtySecondsWithKeepAlivesMeanwhile)
{
    // Set up before the query starts, so the worker's timing follows the manual clock from its
    // first byte. Time then moves only through Advance.
    platform::ScopedManualTicks ticks(platform::GetTickCount());
    sim::QueryScript silent;
    silent.sendEnd = false;
    silent.records = {{kQueryKindUsrLog, U32Bytes({1})}};
    Queries().QueueScripts(kQueryCmdUsrLog, {silent});
    int marker = 0;
    H h = nullptr;
    ASSERT_EQ(SVRLINK_OpenUsrLogQuery(&h), 0);
    SVRLINK_SetUsrLogMsgCB(h, &msgs, &MsgLog::Callback);
    SVRLINK_SetUsrLogDataCB(h, &marker, Sink::Record);
    ASSERT_EQ(SVRLINK_StartUsrLogQuery(h, nullptr, 0, &kBegin, &kEnd), 0);
    // Waits until the record has been received before moving the clock, because the 60 seconds
    // count from it. Take empties the sink on each poll, which loses nothing here as there is just
    // one record.
    ASSERT_TRUE(Eventually([] { return Sink::Get().Take().size() == 1; }));
    // The clock stands still: the record is the last byte received. A
    // keep-alive every 3 s shows the receive loop runs.
    for (int i = 1; i <= 3; ++i) {
        ticks.Advance(3000);
        ASSERT_TRUE(Eventually([&] { return Queries().KeepAlives() >= i; })) << i;
    }
    // Moves to 9000 + 50999 = 59999 ms after the record, one short of the limit. The real pause
    // then gives the worker time to end too early, if it would.
    ticks.Advance(60000 - 9000 - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(msgs.Count(), 0u);
    // Reaches exactly 60000 ms. The client's own keep-alives have not extended the wait; only
    // received data counts.
    ticks.Advance(1);
    ASSERT_TRUE(msgs.WaitCount(1));
    EXPECT_EQ(msgs.All(), (std::vector<Msg>{{1, kSessionCodeLost}}));
    ASSERT_TRUE(NoOpenConnections());
    EXPECT_EQ(SVRLINK_StopUsrLogQuery(h), 1);
    EXPECT_EQ(SVRLINK_CloseUsrLogQuery(h), 0);
}

// An end asked for by the caller must send no message, whether it comes from Stop or from Close
// without a Stop before it.
TEST_F(QueryStreamTest, StopAndCloseWhileRunningEndQuietly)
{
    sim::QueryScript open;
    // Without an end frame the queries stay open until the client ends them.
    open.sendEnd = false;
    Queries().SetScript(kQueryCmdAlarm, open);
    Queries().SetScript(kQueryCmdTrack, open);
    H alarm = nullptr;
    ASSERT_EQ(StartAlarm(alarm, nullptr), 0);
    H track = nullptr;
    ASSERT_EQ(SVRLINK_VTOpenVehiTrack(&track), 0);
    SVRLINK_VTSetVTrackMsgCB(track, &msgs, &MsgLog::Callback);
    ASSERT_EQ(SVRLINK_VTStartVehiTrack(track, "10001", &kBegin, &kEnd, 0, 0, 0), 0);
    // Both workers must be connected before the calls below, or Stop and Close would be tested on
    // queries that have not reached the server yet.
    ASSERT_TRUE(Eventually([&] { return Queries().OpenConnections() == 2; }));
    EXPECT_EQ(SVRLINK_StartAlarmQuery(alarm, nullptr, 0, nullptr, 0, nullptr, nullptr), 1) << "running";
    EXPECT_EQ(SVRLINK_VTStopVehiTrack(track), 1);
    EXPECT_EQ(SVRLINK_CloseAlarmQuery(alarm), 0);
    EXPECT_TRUE(NoOpenConnections());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Both handles report to msgs, so one zero covers the stopped track and the closed alarm
    // query.
    EXPECT_EQ(msgs.Count(), 0u);
    EXPECT_EQ(SVRLINK_VTCloseVehiTrack(track), 0);
}

// Checks arguments that make a start answer 1, that none of these reaches the server, and that the
// same handles can still start with good arguments afterwards.
TEST_F(QueryStreamTest, StartRefusalsSendNothing)
{
    H custom = nullptr;
    ASSERT_EQ(SVRLINK_OpenQueryCustom(&custom), 0);
    SVRLINK_SetCustomMsgCB(custom, &msgs, &MsgLog::Callback);
    const std::string text1024(1024, 'q');
    const int32_t values[1] = {1};
    // The text field of the custom request is 1024 bytes, from 56 to 1079, so 1024 characters
    // leave no room for the terminator.
    EXPECT_EQ(SVRLINK_StartCustomQuery(custom, values, 1, 0, text1024.c_str(), "@1"), 1);
    EXPECT_EQ(SVRLINK_StartCustomQuery(custom, values, 1, 0, nullptr, "@1"), 1);
    EXPECT_EQ(SVRLINK_StartCustomQuery(custom, nullptr, 2, 0, "x", "@1"), 1) << "no list for 2 values";
    EXPECT_EQ(SVRLINK_StartCustomQuery(custom, values, -1, 0, "x", "@1"), 1);

    H fence = nullptr;
    ASSERT_EQ(SVRLINK_VTOpenVehiTrackInFence(&fence), 0);
    // An empty fence list is refused, while a download-task query accepts zero devices, as the end
    // of this test shows.
    EXPECT_EQ(SVRLINK_VTStartVehiTrackInFence(fence, values, 0, &kBegin, &kEnd, 0, 0, "", "", 0), 1);
    EXPECT_EQ(SVRLINK_VTStartVehiTrackInFence(fence, nullptr, 1, &kBegin, &kEnd, 0, 0, "", "", 0), 1);
    // The 0 shows that the two refused starts left no worker behind.
    EXPECT_EQ(SVRLINK_VTStopVehiTrackInFence(fence), 0) << "nothing started";

    H tasks = nullptr;
    ASSERT_EQ(SVRLINK_OpenDloadTaskQuery(&tasks, 0, 0), 0);
    EXPECT_EQ(SVRLINK_StartDloadTaskQuery(tasks, nullptr, 3, 0, "", &kBegin, &kEnd), 1);
    // Nothing is expected to happen, so there is nothing to wait for; the pause lets a request
    // sent by mistake reach the server before the counters are read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Queries().Served(kQueryCmdCustom), 0u);
    EXPECT_EQ(Queries().Served(kQueryCmdTrackInFence), 0u);
    EXPECT_EQ(Queries().Served(kQueryCmdDloadTask), 0u);

    // A 1023-character text is the longest that starts; a download-task
    // query for no devices sends its 352-byte request.
    const std::string text1023(1023, 'q');
    EXPECT_EQ(SVRLINK_StartCustomQuery(custom, values, 1, 0, text1023.c_str(), "@1"), 0);
    EXPECT_EQ(SVRLINK_StartDloadTaskQuery(tasks, nullptr, 0, 0, "", &kBegin, &kEnd), 0);
    ASSERT_TRUE(Eventually([&] { return Logged(kQueryCmdCustom).size() == 1 && Logged(kQueryCmdDloadTask).size() == 1; }));
    // The values begin at 1084, and one i32 brings the frame to 1088. The logged payload leaves
    // out the head, so its size is added back.
    EXPECT_EQ(Logged(kQueryCmdCustom)[0].payload.size() + kNetHeadSize, 1088u);
    EXPECT_EQ(Logged(kQueryCmdDloadTask)[0].payload.size() + kNetHeadSize, 352u);
    EXPECT_EQ(SVRLINK_CloseCustomQuery(custom), 0);
    EXPECT_EQ(SVRLINK_VTCloseVehiTrackInFence(fence), 0);
    EXPECT_EQ(SVRLINK_CloseDloadTaskQuery(tasks), 0);
}

// Runs the same script without and then with a count callback. Missing the callback drops the
// count records but not the record between them.
TEST_F(QueryStreamTest, CheckPostCountRecordsNeedTheCountCallback)
{
    int marker = 0;
    sim::QueryScript script;
    script.records = {{kQueryKindCheckPostCount, U32Bytes({3})}, {kQueryKindCheckPost, U32Bytes({0x42})},
                      // A short count record reaches the caller padded to three i32.
                      {kQueryKindCheckPostCount, {9}}};
    Queries().SetScript(kQueryCmdCheckPost, script);
    H h = nullptr;
    ASSERT_EQ(SVRLINK_CPOpenCheckPostQuery(&h, 0, 0), 0);
    SVRLINK_CPSetCheckPostQueryMsgCB(h, &msgs, &MsgLog::Callback);
    SVRLINK_CPSetCheckPostQueryDataCB(h, &marker, Sink::Record);
    ASSERT_EQ(SVRLINK_CPStartCheckPostQuery(h, 0, &kBegin, &kEnd), 0);
    ASSERT_TRUE(msgs.WaitCount(1));
    EXPECT_EQ(Sink::Get().Take(), (std::vector<Call>{{"record", 0x42}}));

    // Set with a null user value: for this kind counts are delivered all the same. The callback
    // takes effect with the next start on the same handle.
    SVRLINK_CPSetCheckPostQueryCountCB(h, nullptr, Sink::ThreeCounts);
    EXPECT_EQ(SVRLINK_CPStopCheckPostQuery(h), 0);
    ASSERT_EQ(SVRLINK_CPStartCheckPostQuery(h, 0, &kBegin, &kEnd), 0);
    ASSERT_TRUE(msgs.WaitCount(2));
    // The last count body is the single byte 9, which becomes the low byte of the first i32; the
    // padding makes the rest zero, so 9 is logged.
    EXPECT_EQ(Sink::Get().Take(), (std::vector<Call>{{"count", 3}, {"record", 0x42}, {"count", 9}}));
    EXPECT_EQ(SVRLINK_CPCloseCheckPostQuery(h), 0);
}

TEST_F(QueryStreamTest, NullHandlesAreRefused)
{
    EXPECT_EQ(SVRLINK_CPOpenCheckPostQuery(nullptr, 0, 0), 1);
    EXPECT_EQ(SVRLINK_VTOpenVehiTrack(nullptr), 1);
    // The wrappers give exports with different parameters one signature, so a single loop can
    // check them.
    const std::vector<std::function<int()>> calls = {
        [] { return SVRLINK_CPSetCheckPostQueryMsgCB(nullptr, nullptr, nullptr); },
        [] { return SVRLINK_CPSetCheckPostQueryDataCB(nullptr, nullptr, nullptr); },
        [] { return SVRLINK_CPSetCheckPostQueryCountCB(nullptr, nullptr, nullptr); },
        [] { return SVRLINK_SetAlarmQueryDataCB(nullptr, nullptr, nullptr); },
        [] { return SVRLINK_SetAlarmQueryCountCB(nullptr, nullptr, nullptr); },
        [] { return SVRLINK_VTSetVTrackDevCountCB(nullptr, nullptr, nullptr); },
        [] { return SVRLINK_CPStartCheckPostQuery(nullptr, 0, nullptr, nullptr); },
        [] { return SVRLINK_StartAlarmQueryMore(nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr); },
        [] { return SVRLINK_StartCustomQuery(nullptr, nullptr, 0, 0, "x", ""); },
        [] { return SVRLINK_VTStartVehiTrack(nullptr, "1", nullptr, nullptr, 0, 0, 0); },
        [] { return SVRLINK_CPStopCheckPostQuery(nullptr); },
        [] { return SVRLINK_StopUsrLogQuery(nullptr); },
        [] { return SVRLINK_VTStopVehiTrackInFence(nullptr); },
        [] { return SVRLINK_TPCloseTransPort(nullptr); },
        [] { return SVRLINK_VTCloseVehiTrack(nullptr); },
    };
    // The answer is 1 for both Stop forms, even the one that answers 0 for a handle with nothing
    // started.
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](), 1) << "call " << i;
}

} // namespace
} // namespace query_test
