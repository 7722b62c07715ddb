// The query tasks of the dialogs and panes against the loopback platform
// server: alarm history, user directory, map tables, check-posts, input-alarm
// status and reminders; and timer 49's start rule under the manual tick clock.
#include "base/download_records.h"
#include "base/query_records.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/tasks/io_alarm_status_buffer.h"
#include "tarvenor/shell/tasks/io_alarm_status_poll.h"
#include "tarvenor/shell/tasks/task_alarm_query.h"
#include "tarvenor/shell/tasks/task_check_post.h"
#include "tarvenor/shell/tasks/task_chuan_tip.h"
#include "tarvenor/shell/tasks/task_io_alarm_status.h"
#include "tarvenor/shell/tasks/task_map_tab.h"
#include "tarvenor/shell/tasks/task_user_list.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/query_server.h"
#include "tools/platform-sim/query_task_scripts.h"

#include <cstring>

namespace query_tasks_test {
namespace {

using sim::DownloadReply;
using sim::QueryRecord;
using sim::QueryScript;

std::vector<uint8_t> U32s(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), std::data(values), out.size());
    return out;
}

std::vector<uint8_t> Filled(size_t size, uint8_t value) { return std::vector<uint8_t>(size, value); }

// Builds an answer that carries only an error result and no records. Queued behind a good script,
// it makes the next start of the same task fail.
QueryScript Refused(uint8_t result)
{
    QueryScript script;
    script.result = result;
    return script;
}

// Waits only for the end of a run, whether good or bad, so a test has to check IsFailed
// separately.
bool WaitDone(const CTaskBase& task)
{
    return Eventually([&] { return task.IsDone(); });
}

// The inherited member sim shares its name with the namespace sim. In front of :: the compiler
// looks only for namespaces and types, so both can be used side by side in the tests.
class QueryTasksTest : public loopback_login::LoopbackLoginTest {
protected:
    QueryTasksTest() : LoopbackLoginTest(3) {}
};

TEST_F(QueryTasksTest, AlarmQueryWithoutTypesFailsAtOnceAndWithTypesCollectsRecordsAndPaging)
{
    CTaskAlarmQuery bare;
    bare.SetPaging(0, 50);
    bare.Start();
    // This is checked without a wait, so the missing alarm types have to end the task inside Start
    // itself.
    EXPECT_TRUE(bare.IsDone());
    EXPECT_TRUE(bare.IsFailed());
    EXPECT_EQ(sim.Queries().Served(kQueryCmdAlarmMore), 0u) << "no request without alarm types";

    QueryScript script;
    script.records.push_back({kQueryKindAlarmCount, U32s({2, 0, 7})});
    script.records.push_back({kQueryKindAlarm, Filled(kAlarmRecordBytes, 0x31)});
    script.records.push_back({kQueryKindAlarm, Filled(kAlarmRecordBytes, 0x32)});
    sim.Queries().QueueScripts(kQueryCmdAlarmMore, {script, Refused(5)});
    CTaskAlarmQuery query;
    // The task gets a pointer to the first row and the count 2, so the ids have to lie back to
    // back in rows of 32 characters.
    char devices[2][32] = {"10001", "10002"};
    uint8_t types[28] = {11};
    query.SetDeviceIdnos(devices[0], 2);
    query.SetAlarmTypes(types, 1);
    EXPECT_EQ(query.GetQueryKind(), 3);
    query.SetPaging(0, 50);
    query.Start();
    ASSERT_TRUE(WaitDone(query));
    EXPECT_FALSE(query.IsFailed());
    const std::vector<_tagGPSVehicleAlarm> alarms = query.GetAlarms();
    ASSERT_EQ(alarms.size(), 2u);
    // The two records differ only in their fill byte, so 0x32 here shows that they are kept in the
    // order they were sent.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&alarms[1])[0], 0x32);
    const CTaskAlarmQuery::PageInfo page = query.GetPageInfo();
    EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.end()), U32s({2, 0, 7}));

    // A refused query fails, keeping its error code for the owner's text.
    query.Start();
    // Start has to clear the done flag of the first run before it returns. Otherwise this wait
    // would pass at once on the old result, and the failure would not be seen yet.
    ASSERT_TRUE(WaitDone(query));
    EXPECT_TRUE(query.IsFailed());
    EXPECT_NE(query.GetErrorCode(), 0);
    // One request for each start of query and none for bare; the refusal does not lead to another
    // try.
    EXPECT_EQ(sim.Queries().Served(kQueryCmdAlarmMore), 2u);
}

TEST_F(QueryTasksTest, UserListKeepsTheFirstRecordOfAKeyAndFailsOnAFailedDownload)
{
    // The payload opens with five numbers, of which the first two count the records that follow: 3
    // users of 68 bytes, then 1 second record of 104 bytes. These counts must match what is
    // appended below.
    std::vector<uint8_t> payload = U32s({3, 1, 0, 0, 0});
    auto user = [](uint32_t id, uint8_t fill) {
        std::vector<uint8_t> record(68, fill);
        // The id overwrites the first four bytes of the fill, so byte 4 is the first one that
        // tells which record was kept.
        std::memcpy(record.data(), &id, 4);
        return record;
    };
    for (const auto& record : {user(5, 0xA1), user(5, 0xA2), user(6, 0xA3)})
        payload.insert(payload.end(), record.begin(), record.end());
    std::vector<uint8_t> second(104, 0xB1);
    const uint32_t secondId = 9;
    std::memcpy(second.data(), &secondId, 4);
    payload.insert(payload.end(), second.begin(), second.end());
    sim.Downloads().QueueReplies(kDownTypeConfig, kDownCmdUserInfoEx, {DownloadReply{.payload = payload}});
    CTaskUserList list;
    list.Start();
    ASSERT_TRUE(WaitDone(list));
    EXPECT_FALSE(list.IsFailed());
    const auto users = list.GetUsers();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users.at(5)[4], 0xA1) << "the first record of id 5 stays";
    EXPECT_EQ(users.at(6)[4], 0xA3);
    ASSERT_EQ(list.GetSecondRecords().size(), 1u);
    EXPECT_EQ(list.GetSecondRecords().at(9)[4], 0xB1);

    sim.Downloads().SetReply(kDownTypeConfig, kDownCmdUserInfoEx, DownloadReply{.result = 4});
    list.Start();
    ASSERT_TRUE(WaitDone(list));
    EXPECT_TRUE(list.IsFailed());
}

TEST_F(QueryTasksTest, MapTablesEndWithoutTheFailedFlagEvenWhenTheDownloadFails)
{
    sim.Downloads().QueueReplies(kDownTypeConfig, kDownCmdMapTab, {DownloadReply{.result = 3}});
    CTaskMapTab failed;
    failed.Start();
    ASSERT_TRUE(WaitDone(failed));
    // A download answered with result 3 looks the same here as a good one, so an owner cannot
    // learn from IsFailed that the tables did not arrive.
    EXPECT_FALSE(failed.IsFailed());

    CTaskMapTab fleet;
    fleet.Start();
    ASSERT_TRUE(WaitDone(fleet));
    EXPECT_FALSE(fleet.IsFailed());
}

TEST_F(QueryTasksTest, CheckPostsAreHandedOverOnlyWhenThePagingResultCountsThem)
{
    // The list and its lock are declared before the tasks, whose callback refers to both, so they
    // are destroyed after them.
    std::vector<std::unique_ptr<CTaskCheckPost::Entry>> handed;
    std::mutex handedLock;
    auto handover = [&](std::unique_ptr<CTaskCheckPost::Entry> entry) {
        std::lock_guard<std::mutex> lock(handedLock);
        handed.push_back(std::move(entry));
    };
    QueryScript zero;
    zero.records.push_back({kQueryKindCheckPostCount, U32s({0, 0, 0})});
    // A record is sent despite the count of 0, to show that the count decides about the handover
    // and not the presence of records.
    zero.records.push_back({kQueryKindCheckPost, Filled(kAlarmRecordBytes, 0x41)});
    QueryScript two;
    two.records.push_back({kQueryKindCheckPostCount, U32s({2, 0, 0})});
    two.records.push_back({kQueryKindCheckPost, Filled(kAlarmRecordBytes, 0x42)});
    two.records.push_back({kQueryKindCheckPost, Filled(kAlarmRecordBytes, 0x43)});
    sim.Queries().QueueScripts(kQueryCmdCheckPost, {zero, two});

    // The pane makes a task per query.
    SYSTEMTIME begin{2026, 11, 0, 14, 0, 0, 0, 0};
    // In a SYSTEMTIME the third field is the day of the week, left at 0 here, and the day of the
    // month comes fourth.
    SYSTEMTIME end{2026, 12, 0, 14, 23, 59, 59, 0};
    CTaskCheckPost first(handover);
    first.SetTimeRange(begin, end);
    first.Start();
    ASSERT_TRUE(WaitDone(first));
    EXPECT_FALSE(first.IsFailed());
    // This counts the records received, not those announced or handed over, so it is 1 here.
    EXPECT_EQ(first.GetRecordCount(), 1u);
    EXPECT_TRUE(handed.empty()) << "a paging result of 0 hands nothing over";

    CTaskCheckPost task(handover);
    task.SetTimeRange(begin, end);
    task.Start();
    ASSERT_TRUE(WaitDone(task));
    EXPECT_FALSE(task.IsFailed());
    std::lock_guard<std::mutex> lock(handedLock);
    ASSERT_EQ(handed.size(), 2u);
    for (size_t i = 0; i < handed.size(); ++i) {
        const CTaskCheckPost::Entry& entry = *handed[i];
        EXPECT_EQ(entry[0], 0x42 + i);
        // Byte 747 still carries the fill and byte 748 does not, so the record fills the first 748
        // bytes of the larger entry.
        EXPECT_EQ(entry[747], 0x42 + i);
        EXPECT_EQ(entry[748], 0) << "the entry's tail is zero";
        EXPECT_EQ(entry[1007], 0);
    }
}

TEST(InputAlarmStatusRecords, UsesTheFramesRecordsUpToTheAnnouncedCount)
{
    // Frame lengths count the 16-byte head before the body the library hands over.
    const std::vector<uint8_t> body = U32s({1, 2, 3, 4, 5, 6, 7, 8, 9});
    struct Case {
        int length;
        int announced;
        int used;
    };
    // A record takes 12 bytes. Length 40 leaves 24 after the head, so 2 records fit although 5 are
    // announced; 52 leaves room for 3, but an announced 2 wins. Length 27 leaves 11, too little
    // for one, and -4 must not turn into a large unsigned size.
    for (const Case& c : {Case{40, 5, 2}, Case{52, 2, 2}, Case{52, 5, 3}, Case{27, 5, 0}, Case{40, 0, 0},
                          Case{-4, 5, 0}}) {
        std::vector<uint32_t> ids;
        const int used = ReadIoAlarmStatusBuffer(body.data(), c.length, c.announced,
                                                 [&](const IoAlarmStatusRecord& r) { ids.push_back(r.id); });
        EXPECT_EQ(used, c.used) << c.length << "/" << c.announced;
        ASSERT_EQ(ids.size(), static_cast<size_t>(c.used));
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(ids[i], 1 + 3 * i);
    }
}

TEST_F(QueryTasksTest, InputAlarmStatusQueriesTheGivenVehiclesAndEndsDone)
{
    sim.Queries().QueueScripts(kQueryCmdCustom,
                               {sim::InputAlarmStatusScript({{1, 2, 0x1234}, {2, 3, 0x5678}}, 5),
                                Refused(2)});
    CTaskIOAlarmStatuc task;
    task.SetVehicleIds({1, 2});
    task.Start();
    ASSERT_TRUE(WaitDone(task));
    EXPECT_FALSE(task.IsFailed());
    // The server's own figure is kept as it came, although the script carries only two records.
    EXPECT_EQ(task.GetAnnouncedCount(), 5);
    // A refused query ends too: the timer starts it again later.
    task.Start();
    ASSERT_TRUE(WaitDone(task));
    EXPECT_EQ(sim.Queries().Served(kQueryCmdCustom), 2u);
}

TEST_F(QueryTasksTest, RemindersFollowTheCursorRestartEveryEighthStartAndEndOnAFailedDownload)
{
    CTaskChuanTipTransportation task;
    EXPECT_EQ(task.GetKind(), 2);
    // Page n answers rows filled 16n, 16n+1 and the cursor of year 2000+n;
    // the ninth request is refused. Each request's kind and cursor year are kept.
    std::mutex requestLock;
    std::vector<std::pair<uint32_t, uint16_t>> requests;
    sim.Downloads().SetProvider(kDownTypeConfig, kDownCmdRemind,
                                [&](const _tagNetHead&, const std::vector<uint8_t>& payload) {
                                    uint32_t kind = 0;
                                    uint16_t year = 0;
                                    // The request holds the kind in its first 4 bytes and the
                                    // cursor's year in the next 2. A shorter one is logged as 0
                                    // and 0 instead of being read past its end.
                                    if (payload.size() >= 6) {
                                        std::memcpy(&kind, payload.data(), 4);
                                        std::memcpy(&year, payload.data() + 4, 2);
                                    }
                                    std::lock_guard<std::mutex> lock(requestLock);
                                    requests.emplace_back(kind, year);
                                    // The request is logged first, so the page number starts at 1.
                                    // Page 3, for example, answers rows filled 48 and 49 and a
                                    // cursor of year 2003.
                                    const auto page = static_cast<uint16_t>(requests.size());
                                    if (page > 8)
                                        return DownloadReply{.result = 6};
                                    return sim::RemindReply(2, 168, static_cast<uint8_t>(page * 16),
                                                            static_cast<uint16_t>(2000 + page));
                                });

    for (int start = 1; start <= 8; ++start) {
        task.Start();
        ASSERT_TRUE(WaitDone(task)) << start;
        ASSERT_FALSE(task.IsFailed()) << start;
        const auto rows = task.GetRows();
        ASSERT_EQ(rows.size(), 2u) << "each run holds only its own rows";
        EXPECT_EQ(rows[1][0], start * 16 + 1);
        EXPECT_EQ(task.GetCursor().wYear, 2000 + start) << "the next page's cursor";
        // The boundary is reported after the eighth run, the same one that read from a zero
        // cursor.
        EXPECT_EQ(task.IsPageBoundary(), start == 8 ? 1 : 0);
    }
    // The ninth start read on from the eighth page's cursor; the failure
    // ends the task done and failed, with its end tick, so its owner goes on.
    platform::ScopedManualTicks ticks(777);
    task.Start();
    ASSERT_TRUE(WaitDone(task));
    EXPECT_TRUE(task.IsFailed());
    EXPECT_TRUE(task.GetRows().empty());
    // The manual clock was set before this start, so 777 can only come from the failed run: a
    // failure has to record its end tick as well.
    EXPECT_EQ(task.GetLastEndTick(), 777u);
    std::lock_guard<std::mutex> lock(requestLock);
    // Each request carries the cursor of the page before it, so the second one has 2001. The
    // eighth has 0 instead of 2007, and the ninth goes on from 2008.
    const std::vector<std::pair<uint32_t, uint16_t>> expected{{2, 0},    {2, 2001}, {2, 2002}, {2, 2003}, {2, 2004},
                                                              {2, 2005}, {2, 2006}, {2, 0},    {2, 2008}};
    ASSERT_GE(requests.size(), expected.size());
    requests.resize(expected.size()); // the refused request may be tried once more
    EXPECT_EQ(requests, expected) << "the eighth start reads from a zero cursor";
}

TEST(InputAlarmStatusRecords, AQueryTheLibraryRefusesToStartEndsDoneAndFailed)
{
    // More ids than one request carries: the library refuses the start, and
    // the task ends, so that timer 49 can start another later.
    CTaskIOAlarmStatuc task;
    task.SetVehicleIds(std::vector<int32_t>(70000, 1));
    task.Start();
    // There is no wait before this check, so the refusal has to end the task within Start.
    EXPECT_TRUE(task.IsDone());
    EXPECT_TRUE(task.IsFailed());
    task.Stop();
}

TEST(IOAlarmStatusPoll, StartsAtMostEvery180SecondsAcrossTheTickWrap)
{
    struct FakeTask : CTaskBase {
        void Start() override { ++starts; }
        void Stop() override { ++stops; }
        void Finish() { SetResult(false, true); }
        int starts = 0;
        int stops = 0;
    };
    // This pointer only watches the task. The poll receives the owning pointer from the factory,
    // so the task lives only as long as the poll keeps it.
    FakeTask* task = nullptr;
    CIOAlarmStatusPoll poll([&] {
        auto made = std::make_unique<FakeTask>();
        task = made.get();
        return made;
    });
    // The counter wraps to 0 after 60001 ms, which puts the wrap inside the 180 s wait that
    // follows the first start.
    platform::ScopedManualTicks ticks(0xFFFFFFFFu - 60000u);
    poll.OnTick(false, 1);
    EXPECT_EQ(task, nullptr) << "setting 200 off: nothing is made";
    poll.OnTick(true, 0);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->starts, 0) << "setting 201 is 0";
    poll.OnTick(true, 1);
    EXPECT_EQ(task->starts, 1);
    const uint32_t firstStart = poll.GetLastStartTick();

    // Done: stopped and forgotten; the next start waits for 180 s since the
    // last one, also when the counter wrapped meanwhile.
    task->Finish();
    poll.OnTick(true, 1);
    EXPECT_EQ(task->stops, 1);
    EXPECT_FALSE(poll.IsRunning());
    uint32_t waited = 0;
    // The cap of 400000 ends the loop if the second start never comes, so the test fails instead
    // of hanging.
    while (task->starts == 1 && waited < 400000) {
        ticks.Advance(1000);
        waited += 1000;
        poll.OnTick(true, 1);
    }
    // The count rises on the same object, so the poll restarts the task it already has and does
    // not ask the factory for a new one.
    EXPECT_EQ(task->starts, 2);
    EXPECT_EQ(waited, CIOAlarmStatusPoll::kStartIntervalMs);
    EXPECT_LT(poll.GetLastStartTick(), firstStart) << "the counter wrapped";
    // Running and not done: never started again.
    ticks.Advance(600000);
    // 600000 ms is more than three intervals, so only the unfinished task holds back another
    // start.
    poll.OnTick(true, 1);
    EXPECT_EQ(task->starts, 2);
    // The poll gives up the task here, so the watching pointer must not be used after this call.
    poll.Reset();
    EXPECT_EQ(poll.GetTask(), nullptr);
}

} // namespace
} // namespace query_tasks_test
