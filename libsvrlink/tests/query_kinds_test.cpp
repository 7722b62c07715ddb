// Every paged and track query kind through its exports, one row per kind
// and mode: the request as the server logged it, where each record kind
// goes (with a user value and with user value 0), the end (3, 0), a start
// while the ended worker is still held, the two Stop forms and a new start
// after Stop.
#include "libsvrlink/tests/query_fixture.h"
#include "tools/platform-sim/fleet.h"

#include <functional>

namespace query_test {
namespace {

using H = SVRLINK_QUERYHANDLE;

// One row drives one query kind and mode through the whole life of a handle. The open, callback
// and start steps take different arguments per kind, so they are std::function wrappers around
// lambdas; setMsg, stop and close share one signature across the kinds and are held as plain
// function pointers.
struct KindRow {
    const char* name;
    std::function<int(H*)> open;
    int (*setMsg)(H, void*, SVRLINK_QueryMsgCB);
    std::function<void(H, void*)> setCallbacks;
    std::function<int(H)> start;
    int (*stop)(H);
    int (*close)(H);
    // True for the kinds whose Stop answers 1 when there was a worker to stop and 0 when there was
    // none; false for the kinds that answer 0 and 1 in those two cases. A new row with the wrong
    // value fails at its first Stop, before anything is sent.
    bool secondFormStop;
    uint16_t command;
    // The expected payload, compared byte for byte with what the server logged. Offsets in the
    // builders count from the start of the frame, head included, which is why the first field sits
    // at 48 and not at 0.
    std::vector<uint8_t> body;
    // What the simulated server sends back, in order, as pairs of record kind and body. Several
    // rows add a kind the query does not handle, such as 99 for check-post, and expect no call for
    // it.
    std::vector<sim::QueryRecord> records;
    // The two lists differ where a kind holds a callback back for a null user value. For example,
    // check-post with user value 0 loses its record but keeps its count, while the alarm rows lose
    // everything.
    std::vector<Call> expected;         // with a user value
    std::vector<Call> expectedUserZero; // with user value 0
};

// Builds the wire body of an alarm record by copying the first keep bytes of the struct. keep must
// not exceed sizeof(_tagGPSVehicleAlarm), since the copy would read past the local; a smaller
// value, such as 160, gives the truncated record of the extended alarm row.
std::vector<uint8_t> AlarmBody(sim::Fleet& fleet, const std::string& id, int16_t type, size_t keep)
{
    const _tagGPSVehicleAlarm alarm = fleet.AlarmRecord(id, type);
    const auto* p = reinterpret_cast<const uint8_t*>(&alarm);
    return std::vector<uint8_t>(p, p + keep);
}

// Builds the table anew for each call, because the alarm bodies come from the given fleet. The
// start lambdas run after this function has returned and capture nothing, so the lists they pass
// have static storage.
std::vector<KindRow> Rows(sim::Fleet& fleet)
{
    // The download-task and transparent-port rows pass this list and expect the long id cut to 31
    // characters, unlike the alarm rows, which expect 32.
    static const std::vector<char> twoIds = exports_test::Ids({"10001", kLongId});
    static const int32_t alarmTypes[2] = {2, 11};
    // Passed with a type count of 1: one extended type is the whole 8 bytes. They fill 96 to 103
    // of the request and push the id to 104.
    static const uint8_t exTypes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Three types of 28 bytes, filled with 0x30, 0x31 and 0x32 so that a swapped or shifted one
    // shows. They take 84 bytes from offset 96, so the ids begin at 180 and two of them end the
    // request at 244.
    static uint8_t moreTypes[3][28];
    for (int i = 0; i < 3; ++i)
        std::memset(moreTypes[i], 0x30 + i, sizeof(moreTypes[i]));
    static const int32_t values[3] = {1, 2, 3};
    static const int32_t customValues[2] = {5, -1};
    static const int32_t fenceList[1] = {42};
    // The 32-byte id whole, as the alarm query copies it.
    std::vector<char> alarmIds(64, 0);
    // Ids lie in slots of 32 bytes. The first is zero-padded after its 5 characters; the second
    // fills its slot to the last byte and so has no terminator, which a string copy would not
    // reproduce.
    std::memcpy(alarmIds.data(), "10001", 5);
    std::memcpy(alarmIds.data() + 32, kLongId.data(), 32);
    static std::vector<char> s_alarmIds;
    // The start lambdas read the static copy, as alarmIds is gone when this function returns. It
    // is assigned on each call, not just initialised once.
    s_alarmIds = alarmIds;
    std::string moreTypeText;
    for (int i = 0; i < 3; ++i)
        moreTypeText += std::string(28, static_cast<char>(0x30 + i));

    // The call expected from the Sink::Record callback for a body that starts with 0x1111, shared
    // by the rows that use that callback.
    const Call rec{"record", 0x1111};
    return {
        {"check-post", [](H* h) { return SVRLINK_CPOpenCheckPostQuery(h, 7, 8); },
         SVRLINK_CPSetCheckPostQueryMsgCB,
         [](H h, void* u) {
             SVRLINK_CPSetCheckPostQueryDataCB(h, u, Sink::Record);
             // This sink logs the first count as it is and folds the other two into one number:
             // counts 4, 5, 6 are expected as 4 and 5 * 1000 + 6 = 5006.
             SVRLINK_CPSetCheckPostQueryCountCB(h, u, Sink::ThreeCounts);
         },
         [](H h) { return SVRLINK_CPStartCheckPostQuery(h, 5, &kBegin, &kEnd); }, SVRLINK_CPStopCheckPostQuery,
         SVRLINK_CPCloseCheckPostQuery, false, kQueryCmdCheckPost,
         Body(96).I32(48, 5).Time(56, kBegin).Time(72, kEnd).I32(88, 7).I32(92, 8).Bytes(),
         {{30, U32Bytes({0x1111})}, {29, U32Bytes({4, 5, 6})}, {99, U32Bytes({1})}},
         {rec, {"count", 4, 5006}},
         {{"count", 4, 5006}}},
        {"download tasks", [](H* h) { return SVRLINK_OpenDloadTaskQuery(h, 7, 8); }, SVRLINK_SetDloadTaskQueryMsgCB,
         [](H h, void* u) {
             SVRLINK_SetDloadTaskQueryDataCB(h, u, Sink::DloadTask);
             // The count record of this kind is 26. The script also sends a 29, which is the count
             // kind of the check-post row, and no call is expected for it here.
             SVRLINK_SetDloadTaskQueryCountCB(h, u, Sink::CountValue);
         },
         [](H h) { return SVRLINK_StartDloadTaskQuery(h, twoIds.data(), 2, 3, "task text", &kBegin, &kEnd); },
         SVRLINK_StopDloadTaskQuery, SVRLINK_CloseDloadTaskQuery, false, kQueryCmdDloadTask,
         Body(13 * 32)
             .I32(48, 2)
             .I32(52, 3)
             .Text(56, "task text")
             .Time(312, kBegin)
             .Time(328, kEnd)
             .I32(344, 7)
             .I32(348, 8)
             .Text(352, "10001")
             .Text(384, kLongId.substr(0, 31))
             .Bytes(),
         // A task record shorter than 688 bytes reaches the caller padded.
         {{27, U32Bytes({0x1111})}, {26, U32Bytes({12})}, {29, U32Bytes({1})}},
         {rec, {"countValue", 12}},
         {}},
        {"alarms, plain", [](H* h) { return SVRLINK_OpenAlarmQuery(h, 7, 8); }, SVRLINK_SetAlarmQueryMsgCB,
         [](H h, void* u) {
             SVRLINK_SetAlarmQueryDataCB(h, u, Sink::Alarm);
             // The scripted count record has only one i32. Padded, it reads 1, 0, 0, so the folded
             // second number is 0 * 1000 + 0 and the expected call shows just the 1.
             SVRLINK_SetAlarmQueryCountCB(h, u, Sink::ThreeCounts);
         },
         [](H h) { return SVRLINK_StartAlarmQuery(h, s_alarmIds.data(), 2, alarmTypes, 2, &kBegin, &kEnd); },
         SVRLINK_StopAlarmQuery, SVRLINK_CloseAlarmQuery, false, kQueryCmdAlarm,
         Body(96 + 64 + 8)
             .I32(48, 2)
             .I32(52, 2)
             .Time(56, kBegin)
             .Time(72, kEnd)
             .I32(88, 7)
             .I32(92, 8)
             .I32(96, 2)
             .I32(100, 11)
             .Text(104, "10001")
             .Text(136, kLongId)
             .Bytes(),
         // A count record shorter than three i32 reaches the caller padded.
         {{4, AlarmBody(fleet, "10001", 11, sizeof(_tagGPSVehicleAlarm))}, {20, U32Bytes({1})}},
         {{"alarm", 11, 0, "10001"}, {"count", 1}},
         {}},
        {"alarms, extended", [](H* h) { return SVRLINK_OpenAlarmQuery(h, 0, 0); }, SVRLINK_SetAlarmQueryMsgCB,
         [](H h, void* u) { SVRLINK_SetAlarmQueryDataCB(h, u, Sink::Alarm); },
         [](H h) { return SVRLINK_StartAlarmQueryEx(h, s_alarmIds.data(), 1, exTypes, 1, &kBegin, &kEnd); },
         SVRLINK_StopAlarmQuery, SVRLINK_CloseAlarmQuery, false, kQueryCmdAlarmEx,
         Body(96 + 32 + 8)
             .I32(48, 1)
             .I32(52, 1)
             .Time(56, kBegin)
             .Time(72, kEnd)
             .Text(96, std::string(reinterpret_cast<const char*>(exTypes), 8))
             .Text(104, "10001")
             .Bytes(),
         // A short alarm record reaches the caller padded to 748 bytes.
         {{4, AlarmBody(fleet, "10002", 3, 160)}},
         {{"alarm", 3, 0, "10002"}},
         {}},
        {"alarms, more", [](H* h) { return SVRLINK_OpenAlarmQuery(h, 0, 0); }, SVRLINK_SetAlarmQueryMsgCB,
         [](H h, void* u) { SVRLINK_SetAlarmQueryDataCB(h, u, Sink::Alarm); },
         [](H h) { return SVRLINK_StartAlarmQueryMore(h, s_alarmIds.data(), 2, moreTypes, 3, &kBegin, &kEnd); },
         SVRLINK_StopAlarmQuery, SVRLINK_CloseAlarmQuery, false, kQueryCmdAlarmMore,
         Body(244)
             .I32(48, 2)
             .I32(52, 3)
             .Time(56, kBegin)
             .Time(72, kEnd)
             .Text(96, moreTypeText)
             .Text(180, "10001")
             .Text(212, kLongId)
             .Bytes(),
         {{4, AlarmBody(fleet, "10001", 7, sizeof(_tagGPSVehicleAlarm))}},
         {{"alarm", 7, 0, "10001"}},
         {}},
        {"custom", [](H* h) { return SVRLINK_OpenQueryCustom(h); }, SVRLINK_SetCustomMsgCB,
         [](H h, void* u) {
             // This kind calls back even with user value 0, so both expected lists are the same.
             // The sink logs the length as well as the first value, which pins that the length
             // includes the 16-byte record head.
             SVRLINK_SetCustomDataCB(h, u, Sink::Custom);
             SVRLINK_SetCustomCountCB(h, u, Sink::CountValue);
         },
         [](H h) { return SVRLINK_StartCustomQuery(h, customValues, 2, 9, "select 1", "@@@@"); },
         SVRLINK_StopCustomQuery, SVRLINK_CloseCustomQuery, false, kQueryCmdCustom,
         Body(1092).Text(48, "@@@").I32(52, 9).Text(56, "select 1").I32(1080, 2).I32(1084, 5).I32(1088, -1).Bytes(),
         // The length handed over is the frame's: 16 + 8.
         {{25, U32Bytes({0x1111, 2})}, {24, U32Bytes({2})}},
         {{"custom", 0x1111, 24}, {"countValue", 2}},
         {{"custom", 0x1111, 24}, {"countValue", 2}}},
        {"user log", [](H* h) { return SVRLINK_OpenUsrLogQuery(h); }, SVRLINK_SetUsrLogMsgCB,
         [](H h, void* u) {
             // Opened without page arguments, so the expected request sets nothing at 88 and 92.
             // The next row opens with 7 and 8 and expects them there, with no id list after them.
             // With user value 0 neither callback runs.
             SVRLINK_SetUsrLogDataCB(h, u, Sink::Record);
             SVRLINK_SetUsrLogCountCB(h, u, Sink::Count);
         },
         [](H h) { return SVRLINK_StartUsrLogQuery(h, values, 3, &kBegin, &kEnd); }, SVRLINK_StopUsrLogQuery,
         SVRLINK_CloseUsrLogQuery, true, kQueryCmdUsrLog,
         Body(108).I32(48, 3).Time(56, kBegin).Time(72, kEnd).I32(96, 1).I32(100, 2).I32(104, 3).Bytes(),
         {{5, U32Bytes({0x1111})}, {21, U32Bytes({7})}},
         {rec, {"count", 7}},
         {}},
        {"user log, paged", [](H* h) { return SVRLINK_OpenUsrLogQueryEx(h, 7, 8); }, SVRLINK_SetUsrLogMsgCB,
         [](H h, void* u) { SVRLINK_SetUsrLogDataCB(h, u, Sink::Record); },
         [](H h) { return SVRLINK_StartUsrLogQuery(h, nullptr, 0, &kBegin, &kEnd); }, SVRLINK_StopUsrLogQuery,
         SVRLINK_CloseUsrLogQuery, true, kQueryCmdUsrLog,
         Body(96).Time(56, kBegin).Time(72, kEnd).I32(88, 7).I32(92, 8).Bytes(),
         {{5, U32Bytes({0x1111})}},
         {rec},
         {}},
        {"transparent port", [](H* h) { return SVRLINK_TPOpenTransPortData(h, 7, 8); }, SVRLINK_TPSetTransPortMsgCB,
         [](H h, void* u) {
             // Record and count both arrive with user value 0 here, unlike the user log, though
             // the two use the same sinks.
             SVRLINK_TPSetTransPortDataCB(h, u, Sink::Record);
             SVRLINK_TPSetTransPortDataCountCB(h, u, Sink::Count);
         },
         [](H h) { return SVRLINK_TPStartTransPort(h, twoIds.data(), 2, 4, &kBegin, &kEnd); },
         SVRLINK_TPStopTransPort, SVRLINK_TPCloseTransPort, false, kQueryCmdTransPort,
         Body(160)
             .I32(48, 2)
             .I32(52, 4)
             .Time(56, kBegin)
             .Time(72, kEnd)
             .I32(88, 7)
             .I32(92, 8)
             .Text(96, "10001")
             .Text(128, kLongId.substr(0, 31))
             .Bytes(),
         {{18, U32Bytes({0x1111})}, {22, U32Bytes({2})}},
         {rec, {"count", 2}},
         {rec, {"count", 2}}},
        {"track", [](H* h) { return SVRLINK_VTOpenVehiTrack(h); }, SVRLINK_VTSetVTrackMsgCB,
         [](H h, void* u) {
             SVRLINK_VTSetVTrackDataCB(h, u, Sink::Record);
             SVRLINK_VTSetVTrackCountCB(h, u, Sink::Count);
             // The body has 4 bytes of count and 48 of entries, which is room for one entry. The
             // expected value 1 shows that the count handed over follows the length received and
             // not the 9 the record claims.
             SVRLINK_VTSetVTrackDevCountCB(h, u, Sink::DevCount);
         },
         [](H h) { return SVRLINK_VTStartVehiTrack(h, kLongId.c_str(), &kBegin, &kEnd, 1, 25, 30); },
         SVRLINK_VTStopVehiTrack, SVRLINK_VTCloseVehiTrack, true, kQueryCmdTrack,
         Body(124)
             .Text(48, kLongId.substr(0, 31))
             .Time(80, kBegin)
             .Time(96, kEnd)
             .I32(112, 1)
             .I32(116, 25)
             .I32(120, 30)
             .Bytes(),
         // A position shorter than 144 bytes is dropped; the per-device count
         // announcing 9 entries holds one.
         {{6, Sized(U32Bytes({0x1111}), 144)}, {6, U32Bytes({0x2222})}, {19, U32Bytes({3})},
          {28, Sized(U32Bytes({9}), 4 + 48)}, {5, U32Bytes({1})}},
         {rec, {"count", 3}, {"devcount", 1}},
         {rec, {"count", 3}, {"devcount", 1}}},
        {"track in fence", [](H* h) { return SVRLINK_VTOpenVehiTrackInFence(h); }, SVRLINK_VTSetVTrackInFenceMsgCB,
         [](H h, void* u) { SVRLINK_VTSetVTrackInFenceDataCB(h, u, Sink::Record); },
         [](H h) {
             // The last argument does not go last in the request: 1, 2 and 3 land at 84, 88 and
             // 92, ahead of the two texts at 96 and 352. The fence list comes at the end, at 640,
             // so one fence makes 644 bytes.
             return SVRLINK_VTStartVehiTrackInFence(h, fenceList, 1, &kBegin, &kEnd, 1, 2, "area one", "area two", 3);
         },
         SVRLINK_VTStopVehiTrackInFence, SVRLINK_VTCloseVehiTrackInFence, true, kQueryCmdTrackInFence,
         Body(644)
             .I32(48, 1)
             .Time(52, kBegin)
             .Time(68, kEnd)
             .I32(84, 1)
             .I32(88, 2)
             .I32(92, 3)
             .Text(96, "area one")
             .Text(352, "area two")
             .I32(640, 42)
             .Bytes(),
         // Every kind goes to the one record callback.
         {{6, U32Bytes({0x1111})}, {19, U32Bytes({0x2222})}},
         {rec, {"record", 0x2222}},
         {rec, {"record", 0x2222}}},
    };
}

class QueryKindsTest : public QueryFixture {};

// Runs each row twice, with a user value and with null, on one login. A pass opens a handle, runs
// a scripted query to its end, checks calls and request, then stops, starts again and closes.
TEST_F(QueryKindsTest, EveryKindSendsItsRequestRoutesItsRecordsAndEndsAtTheEndFrame)
{
    Login();
    const std::string session = sim.Directory().LastSession();
    // Just its address matters: it is a non-null user value that the callbacks must hand back
    // unchanged.
    int marker = 0;
    for (const KindRow& row : Rows(sim.GetFleet())) {
        for (void* user : {static_cast<void*>(&marker), static_cast<void*>(nullptr)}) {
            SCOPED_TRACE(std::string(row.name) + (user != nullptr ? ", with a user value" : ", user value 0"));
            // The log keeps growing through the test, and the two user log rows share one command,
            // so requests are counted against this starting value.
            const size_t before = Logged(row.command).size();
            sim::QueryScript script;
            script.records = row.records;
            // A queued script answers one request. The first start uses it up, and the second
            // start of the pass gets the default answer.
            Queries().QueueScripts(row.command, {script});

            H h = nullptr;
            ASSERT_EQ(row.open(&h), 0);
            ASSERT_NE(h, nullptr);
            MsgLog log;
            EXPECT_EQ(row.setMsg(h, &log, &MsgLog::Callback), 0);
            row.setCallbacks(h, user);
            // Never started: the two forms answer opposite ways.
            EXPECT_EQ(row.stop(h), row.secondFormStop ? 0 : 1);

            ASSERT_EQ(row.start(h), 0);
            // The end message comes after the records, so waiting for it first means the calls can
            // be taken without a further wait.
            ASSERT_TRUE(log.WaitCount(1));
            EXPECT_EQ(log.All(), (std::vector<Msg>{{3, 0}}));
            // Take also empties the sink, which all rows share. A call left behind would show up
            // in the next comparison.
            const std::vector<Call> calls = Sink::Get().Take();
            EXPECT_EQ(calls, user != nullptr ? row.expected : row.expectedUserZero);
            for (const Call& c : calls)
                EXPECT_EQ(c.user, user) << c;

            const std::vector<sim::RequestRecord> logged = Logged(row.command);
            ASSERT_EQ(logged.size(), before + 1);
            EXPECT_EQ(logged.back().payload, row.body);
            EXPECT_EQ(logged.back().session, session);
            ASSERT_TRUE(NoOpenConnections()) << "the client closes after the end";

            // Ended by itself, the worker is held until Stop.
            EXPECT_EQ(row.start(h), 1);
            // This Stop releases the ended worker; the one after it finds none, so the two answers
            // must be opposite in both Stop forms.
            EXPECT_EQ(row.stop(h), row.secondFormStop ? 1 : 0);
            EXPECT_EQ(row.stop(h), row.secondFormStop ? 0 : 1);
            // After Stop a start sends the request again (answered by default).
            ASSERT_EQ(row.start(h), 0);
            ASSERT_TRUE(log.WaitCount(2));
            EXPECT_EQ(log.All().back(), (Msg{3, 0}));
            EXPECT_EQ(Logged(row.command).size(), before + 2);
            EXPECT_EQ(Logged(row.command).back().payload, row.body);
            // The default answer may have brought records of its own. They are dropped here so
            // that the next pass starts with an empty sink.
            Sink::Get().Take();
            EXPECT_EQ(row.close(h), 0);
        }
    }
}

// Logs in to a server of kind 2 and checks that track and track-in-fence use the 808 commands, and
// that the track query turns down the other version's reply.
TEST_F(QueryKindsTest, ServerVersionTwoUsesItsOwnTrackCommands)
{
    sim::LoginOutcome outcome;
    outcome.serverKind = 2;
    // Has to come before Login, because the outcome is what the login answers with.
    sim.Directory().SetLoginOutcome(outcome);
    Login();
    ASSERT_EQ(SVRLINK_GetSvrVersion(), 2);
    int marker = 0;

    H track = nullptr;
    ASSERT_EQ(SVRLINK_VTOpenVehiTrack(&track), 0);
    MsgLog log;
    SVRLINK_VTSetVTrackMsgCB(track, &log, &MsgLog::Callback);
    SVRLINK_VTSetVTrackDataCB(track, &marker, Sink::Record);
    SVRLINK_VTSetVTrackCountCB(track, &marker, Sink::Count);
    // The default answer: the vehicle's route, a point per 30 s from 08:30:15
    // to 18:00:00, after its count.
    ASSERT_EQ(SVRLINK_VTStartVehiTrack(track, "10001", &kBegin, &kEnd, 1, 2, 3), 0);
    ASSERT_TRUE(log.WaitCount(1));
    EXPECT_EQ(log.All(), (std::vector<Msg>{{3, 0}}));
    EXPECT_EQ(Logged(kQueryCmdTrack808).size(), 1u);
    EXPECT_EQ(Logged(kQueryCmdTrack).size(), 0u);
    const std::vector<Call> calls = Sink::Get().Take();
    // From 08:30:15 to 18:00:00 is 34185 seconds, which holds 1139 full steps of 30 seconds. With
    // the point at the start that makes 1140 records, plus one call for the count.
    ASSERT_EQ(calls.size(), 1u + 1140u);
    EXPECT_EQ(calls[0], (Call{"count", 1140}));
    EXPECT_EQ(calls[1].what, "record");

    // Only reply 23 is accepted: the reply of the other version is not.
    sim::QueryScript otherReply;
    otherReply.replyCommand = kQueryCmdTrack + 1;
    // Queued twice because a reply with the wrong command is taken as a network failure and the
    // request is tried once more. With one script the second try would get the default answer and
    // succeed.
    Queries().QueueScripts(kQueryCmdTrack808, {otherReply, otherReply});
    EXPECT_EQ(SVRLINK_VTStopVehiTrack(track), 1);
    ASSERT_EQ(SVRLINK_VTStartVehiTrack(track, "10001", &kBegin, &kEnd, 1, 2, 3), 0);
    ASSERT_TRUE(log.WaitCount(2));
    EXPECT_EQ(log.All().back(), (Msg{1, kSessionCodeNoServer}));
    // One request from the first query and two from the failed one.
    EXPECT_EQ(Logged(kQueryCmdTrack808).size(), 3u);
    EXPECT_EQ(SVRLINK_VTCloseVehiTrack(track), 0);

    H fence = nullptr;
    ASSERT_EQ(SVRLINK_VTOpenVehiTrackInFence(&fence), 0);
    MsgLog fenceLog;
    SVRLINK_VTSetVTrackInFenceMsgCB(fence, &fenceLog, &MsgLog::Callback);
    SVRLINK_VTSetVTrackInFenceDataCB(fence, &marker, Sink::Record);
    const int32_t list[1] = {1};
    // A circle holding the whole route of vehicle 1.
    ASSERT_EQ(SVRLINK_VTStartVehiTrackInFence(fence, list, 1, &kBegin, &kEnd, 0, 1, "113.9", "22.5", 100000), 0);
    ASSERT_TRUE(fenceLog.WaitCount(1));
    EXPECT_EQ(fenceLog.All(), (std::vector<Msg>{{3, 0}}));
    EXPECT_EQ(Logged(kQueryCmdTrackInFence808).size(), 1u);
    EXPECT_EQ(Logged(kQueryCmdTrackInFence).size(), 0u);
    // The sink was last emptied before the failed track query, so a single call also shows that
    // the two rejected replies delivered nothing.
    EXPECT_EQ(Sink::Get().Take().size(), 1u) << "one passage, the vehicle never leaving the area";
    EXPECT_EQ(SVRLINK_VTCloseVehiTrackInFence(fence), 0);
}

} // namespace
} // namespace query_test
