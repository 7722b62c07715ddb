// Download tasks: the record the add window builds, the query's paging and
// row texts, and the requests against the loopback platform server.
#include "tarvenor/devices/tasks/dload_task_link.h"
#include "tarvenor/devices/tasks/dload_task_rules.h"
#include "tarvenor/devices/tasks/vehicle_task_rules.h"

#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/dload_task_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Covers download tasks in two stages. The rule tests turn a TaskInput into a fixed-layout record
// and check its bytes, its text cutting, its time span and the row shown for it, all without a
// connection. The loopback tests then send such records through CDloadTaskLink to a simulated
// server; answers come back as messages to a TaskSink, and a test pumps messages until the awaited
// field leaves -1. The sink therefore has to be reset before a field is waited on again. A smaller
// group checks vehicle tasks, whose times are packed into 32 bits.
SYSTEMTIME At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(y);
    t.wMonth = static_cast<uint16_t>(mo);
    t.wDay = static_cast<uint16_t>(d);
    t.wHour = static_cast<uint16_t>(h);
    t.wMinute = static_cast<uint16_t>(mi);
    t.wSecond = static_cast<uint16_t>(s);
    return t;
}

int32_t I32At(const DloadTaskRecord& r, size_t offset)
{
    // Reading by byte offset instead of by field name ties the test to the record's layout, and
    // memcpy avoids any alignment demand.
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, sizeof v);
    return v;
}

uint16_t U16At(const DloadTaskRecord& r, size_t offset)
{
    uint16_t v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, sizeof v);
    return v;
}

dload_task::TaskInput SampleInput()
{
    dload_task::TaskInput in;
    in.idno = "V10001";
    in.channel = 2;
    in.recordType = 4;
    in.day = At(2026, 12, 16);
    // A nonzero day of week is given on purpose: the built record has to hold zero there.
    in.day.wDayOfWeek = 3;
    // The 1999 date is a decoy. Only the time of day may be taken from beginTime and endTime,
    // while the date comes from in.day.
    in.beginTime = At(1999, 1, 1, 8, 30, 5);
    in.endTime = At(1999, 1, 1, 17, 45, 59);
    in.label = L"night run";
    in.remark = L"depot";
    // 1 + 8 + 64 = 73, the mask the record tests look for.
    in.alarmBits = 1 | 8 | 64;
    return in;
}

} // namespace

TEST(DloadTaskRules, RecordBytesAtTheirOffsets)
{
    const DloadTaskRecord r = dload_task::BuildRecord(SampleInput());
    // A new record carries -1 as its id; in the loopback test below, a listed task comes back with
    // an id above 0.
    EXPECT_EQ(I32At(r, 0), -1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&r) + 4, "V10001");
    EXPECT_EQ(I32At(r, 68), 2);
    EXPECT_EQ(I32At(r, 72), 4);
    // begin: the chosen day with the begin time; day of week and ms zero.
    EXPECT_EQ(U16At(r, 76), 2026);
    EXPECT_EQ(U16At(r, 78), 12);
    EXPECT_EQ(U16At(r, 80), 0);
    EXPECT_EQ(U16At(r, 82), 16);
    EXPECT_EQ(U16At(r, 84), 8);
    EXPECT_EQ(U16At(r, 86), 30);
    EXPECT_EQ(U16At(r, 88), 5);
    EXPECT_EQ(U16At(r, 90), 0);
    // The end time starts 16 bytes after the begin time, the size of one SYSTEMTIME: 76 + 16 = 92.
    EXPECT_EQ(U16At(r, 92), 2026);
    EXPECT_EQ(U16At(r, 98), 16);
    EXPECT_EQ(U16At(r, 100), 17);
    EXPECT_EQ(U16At(r, 104), 59);
    EXPECT_EQ(I32At(r, 108), 0);
    // Each text has 256 bytes: 112 + 256 = 368 for the remark, and 368 + 256 = 624 for the alarm
    // mask.
    EXPECT_STREQ(reinterpret_cast<const char*>(&r) + 112, "night run");
    EXPECT_STREQ(reinterpret_cast<const char*>(&r) + 368, "depot");
    EXPECT_EQ(I32At(r, 624), 73);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    // The last 60 bytes, 628 to 687, have to be zero rather than leftover memory.
    for (size_t i = 628; i < 688; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST(DloadTaskRules, AlarmBitsOnlyForAlarmRecordingTypes)
{
    for (int type = 1; type <= 5; ++type) {
        dload_task::TaskInput in = SampleInput();
        in.recordType = type;
        // The input asks for mask 73 every time, but types 1 to 3 have to drop it to 0.
        EXPECT_EQ(dload_task::BuildRecord(in).nAlarmTypes, (type == 4 || type == 5) ? 73 : 0) << type;
    }
}

TEST(DloadTaskRules, LongUtf8TextIsCutAtACharacterBoundary)
{
    dload_task::TaskInput in = SampleInput();
    in.label = std::wstring(128, L'\x4E2D');          // 3 bytes each: 384 bytes
    in.remark = L"a" + std::wstring(127, L'\x4E2D');  // 1 + 381 bytes
    const DloadTaskRecord r = dload_task::BuildRecord(in);
    // 255 bytes of room: 85 whole characters, then zero bytes.
    EXPECT_EQ(strnlen(r.szLabel, sizeof r.szLabel), 255u);
    EXPECT_EQ(strnlen(r.szRemark, sizeof r.szRemark), 253u);  // 1 + 84 x 3
    // After 253 bytes two more would fit, but the next character needs three, so the rest of the
    // room is zero instead of a broken character.
    EXPECT_EQ(r.szRemark[253], 0);
    EXPECT_EQ(r.szRemark[254], 0);
    // Character 85 begins at 84 x 3 = 252, and U+4E2D is E4 B8 AD in UTF-8. Finding E4 here shows
    // that the cut fell between characters.
    EXPECT_EQ(static_cast<unsigned char>(r.szLabel[252]), 0xE4u); // a character's first byte
    // The texts after the cut are still whole UTF-8.
    EXPECT_EQ(dload_task::BuildRow(r, 1, L"", nullptr).cells[3], std::wstring(85, L'\x4E2D'));
}

TEST(DloadTaskRules, SpanChecks)
{
    const SYSTEMTIME now = At(2026, 12, 15, 12, 0, 0);
    using dload_task::SpanCheck;
    // With now at 12:00, the end decides whether a span is past: a begin at 11:00 still passes
    // when the end is 13:00, while an end at 11:59:59 gives InPast. The end must also be strictly
    // later than the begin.
    struct Case {
        SYSTEMTIME begin, end;
        SpanCheck expected;
    } cases[] = {
        {At(2026, 12, 15, 11), At(2026, 12, 15, 13), SpanCheck::Ok},          // an hour ago until in an hour
        {At(2026, 12, 15, 0), At(2026, 12, 15, 11, 59, 59), SpanCheck::InPast},
        {At(2026, 12, 16, 8), At(2026, 12, 16, 8), SpanCheck::NotOrdered},   // begin equal to end
        {At(2026, 12, 16, 9), At(2026, 12, 16, 8), SpanCheck::NotOrdered},
        {At(2026, 12, 16, 0), At(2026, 12, 16, 23, 59, 59), SpanCheck::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dload_task::CheckSpan(c.begin, c.end, now), c.expected);
}

TEST(DloadTaskRules, BatchCopiesTheRecordPerVehicle)
{
    const DloadTaskRecord first = dload_task::BuildRecord(SampleInput());
    const std::string longId(70, 'x');
    const auto batch = dload_task::BuildBatch(first, {"V10002", longId});
    // The batch is the first record plus one copy for each further id: 1 + 2 = 3.
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(std::memcmp(&batch[0], &first, sizeof first), 0);
    EXPECT_STREQ(batch[1].szDevIDNO, "V10002");
    // The 70-character id is cut to 63, which leaves the last byte of the 64-byte field for the
    // terminator.
    EXPECT_EQ(strnlen(batch[2].szDevIDNO, sizeof batch[2].szDevIDNO), 63u);
    EXPECT_STREQ(batch[1].szLabel, "night run");
}

TEST(DloadTaskRules, PagingAndRowTexts)
{
    // Whole division by 20 rows: 19 gives 0, 20 gives 1 and 41 gives 2. The result serves as the
    // highest zero-based page index, not as a number of pages, which is why PagingButtons(1, 0)
    // below still offers a next page.
    EXPECT_EQ(dload_task::PageCount(19), 0);
    EXPECT_EQ(dload_task::PageCount(20), 1);
    EXPECT_EQ(dload_task::PageCount(41), 2);
    EXPECT_EQ(dload_task::PageOffset(3), 60);
    // No pages: no paging; on the first of pages 0..1 only next.
    EXPECT_FALSE(dload_task::PagingButtons(0, 0).previous);
    EXPECT_FALSE(dload_task::PagingButtons(0, 0).next);
    EXPECT_FALSE(dload_task::PagingButtons(1, 0).previous);
    EXPECT_TRUE(dload_task::PagingButtons(1, 0).next);
    EXPECT_TRUE(dload_task::PagingButtons(1, 1).previous);
    EXPECT_FALSE(dload_task::PagingButtons(1, 1).next);

    DloadTaskRecord r = dload_task::BuildRecord(SampleInput());
    r.nState = 7;
    const auto lang = [](int id) { return L"#" + std::to_wstring(id); };
    // The plus sign turns the lambda into a plain function pointer, which works only while it
    // captures nothing.
    const dload_task::RowTexts row = dload_task::BuildRow(r, 21, L"blue", +lang);
    EXPECT_EQ(row.cells[0], L"21");
    EXPECT_EQ(row.cells[1], L"V10001");
    EXPECT_EQ(row.cells[2], L"blue");
    EXPECT_EQ(row.cells[4], L"#82514");
    EXPECT_EQ(row.cells[5], L"2026-12-16 08:30:05");
    EXPECT_EQ(row.cells[7], L"");      // an unknown state shows nothing
    r.nState = -1;
    EXPECT_EQ(dload_task::BuildRow(r, 1, L"", +lang).cells[7], L"#82502");
    EXPECT_EQ(dload_task::StateItems()[0].value, -1);
}

namespace {

uint32_t PackGps(int y, int mo, int d, int h, int mi, int s)
{
    // From the low end: six bits for the year since 2000, four for the month, five each for day
    // and hour, six each for minute and second. The hour thus weighs more than the day, so packed
    // values don't sort by time.
    return static_cast<uint32_t>((y - 2000) | (mo << 6) | (d << 10) | (h << 15) | (mi << 20) | (s << 26));
}

VehicleTaskRecord VehicleTask(int32_t id, const char* idno, uint32_t start, uint32_t end1, uint32_t end2)
{
    VehicleTaskRecord t;
    std::memset(&t, 0, sizeof t);
    t.nTaskId = id;
    // One byte less than the field is copied, so the zero from memset stays behind as terminator.
    std::strncpy(t.szDevIDNO, idno, sizeof t.szDevIDNO - 1);
    t.uiStart = start;
    t.uiEnd1 = end1;
    t.uiEnd2 = end2;
    return t;
}

} // namespace

TEST(VehicleTaskRules, SelectionRowAndSpan)
{
    // A later day with an earlier hour packs to a smaller value: the
    // calendar decides which end is later.
    const uint32_t start = PackGps(2026, 12, 14, 8, 0, 0);
    const uint32_t endA = PackGps(2026, 12, 15, 1, 0, 0);
    const uint32_t endB = PackGps(2026, 12, 14, 23, 0, 0);
    // The hour outweighs the day: endA is 26 + 768 + 15360 + 32768 = 48922, while endB is 26 + 768
    // + 14336 + 753664 = 768794, although endA is the later moment.
    ASSERT_LT(endA, endB);
    const std::vector<VehicleTaskRecord> tasks{VehicleTask(5, "10001", start, endA, endB),
                                               VehicleTask(5, "10002", start, endB, endB),
                                               VehicleTask(6, "10003", start, endB, endA)};
    // Two records with one id: the first in list order.
    EXPECT_EQ(vehicle_task::DeviceIdno(vehicle_task::SelectedTask(tasks, 5)), "10001");
    // An id that isn't in the list gives a zeroed record instead of an error, and so an empty
    // device id.
    const VehicleTaskRecord none = vehicle_task::SelectedTask(tasks, 7);
    EXPECT_EQ(none.nTaskId, 0);
    EXPECT_EQ(vehicle_task::DeviceIdno(none), "");
    EXPECT_EQ(static_cast<uint32_t>(vehicle_task::LaterEnd(tasks[0])), endA);
    // Here the later end sits in uiEnd2, while in tasks[0] it sits in uiEnd1, so neither field may
    // be preferred by position.
    EXPECT_EQ(static_cast<uint32_t>(vehicle_task::LaterEnd(tasks[2])), endA);
    const auto cells = vehicle_task::RowCells(tasks[2]);
    EXPECT_EQ(cells[0], L"6");
    EXPECT_EQ(cells[2], L"2026-12-14 08:00:00");
    EXPECT_EQ(cells[3], L"2026-12-15 01:00:00");
    EXPECT_EQ(cells[5], L"10003");
}

// ---- against the loopback platform server

namespace {

// Stands in for the window that receives the link's messages and keeps what they carry in plain
// fields. It is registered as a target for exactly its own lifetime. A status of -1 means that no
// answer has come yet.
class TaskSink : public wnd::IMessageTarget {
public:
    TaskSink() : id(wnd::RegisterTarget(this)) {}
    ~TaskSink() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM w, LPARAM, wnd::MessagePayload& payload) override
    {
        switch (msg) {
        case dload_task::UM_TASK_RECORD:
            // Take hands over ownership of the record and may come back empty, so it is tested
            // before the copy. Each listed task arrives in a message of its own.
            if (auto r = payload.Take<DloadTaskRecord>())
                records.push_back(*r);
            break;
        case dload_task::UM_TASK_COUNT: count = static_cast<int>(w); break;
        case dload_task::UM_TASK_QUERY_END: queryEnd = static_cast<int>(w); break;
        case dload_task::UM_TASK_ADDED: added = static_cast<int>(w); break;
        case dload_task::UM_TASK_DELETED: deleted = static_cast<int>(w); break;
        default: break;
        }
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    // Run this before a repeated request: a status left over from the last one would end the next
    // wait at once, before the new answer is in.
    void Reset()
    {
        records.clear();
        count = queryEnd = added = deleted = -1;
    }

    const wnd::TargetId id;
    std::vector<DloadTaskRecord> records;
    int count = -1, queryEnd = -1, added = -1, deleted = -1;
};

class DloadTaskLoopback : public loopback_login::LoopbackLoginTest {
protected:
    DloadTaskLoopback() : LoopbackLoginTest(3) {}

    DloadTaskRecord Task(const std::string& idno, int day, const std::wstring& label)
    {
        dload_task::TaskInput in = SampleInput();
        in.idno = idno;
        in.day = At(2026, 12, day);
        in.label = label;
        return dload_task::BuildRecord(in);
    }
    // Runs one query to its end: clears the sink, asks for the page's offset within December 2026,
    // and pumps messages until the end message sets queryEnd. False means that the query didn't
    // start or its end never arrived.
    bool Query(CDloadTaskLink& link, const std::string& idno, int page, int32_t state = -1,
               const std::string& label = "")
    {
        sink.Reset();
        if (!link.StartQuery(idno, dload_task::PageOffset(page), state, label, At(2026, 12, 1),
                             At(2026, 12, 31, 23, 59, 59)))
            return false;
        return loopback_login::DispatchUntil([&] { return sink.queryEnd != -1; });
    }

    TaskSink sink;
};

} // namespace

TEST_F(DloadTaskLoopback, TasksAreAddedListedPageByPageAndDeleted)
{
    CDloadTaskLink link(sink.id);
    std::vector<DloadTaskRecord> batch;
    // 21 tasks are one more than a page of 20, which forces a second page.
    for (int i = 0; i < 21; ++i)
        batch.push_back(Task("V10001", 16, L"t" + std::to_wstring(i)));
    // A task for another vehicle checks the id filter: the queries for V10001 must count 21, not
    // 22.
    batch.push_back(Task("V10002", 16, L"other"));
    ASSERT_TRUE(link.Add(batch));
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return sink.added != -1; }));
    // 3 is the status of success; the refused requests in the next test answer 2.
    EXPECT_EQ(sink.added, 3);
    link.ReleaseAdd();

    ASSERT_TRUE(Query(link, "V10001", 0));
    EXPECT_EQ(sink.queryEnd, 3);
    // The count covers every match, while the records cover the asked page alone: 21 against 20.
    EXPECT_EQ(sink.count, 21);
    ASSERT_EQ(sink.records.size(), 20u);
    EXPECT_STREQ(sink.records[0].szLabel, "t0");
    EXPECT_GT(sink.records[0].nTaskId, 0);
    ASSERT_TRUE(Query(link, "V10001", 1));
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_STREQ(sink.records[0].szLabel, "t20");
    // Filters: the label and the state.
    ASSERT_TRUE(Query(link, "V10001", 0, -1, "t2"));
    EXPECT_EQ(sink.count, 2);   // t2, t20
    ASSERT_TRUE(Query(link, "V10001", 0, 1));
    EXPECT_EQ(sink.count, 0);

    // The state query just before matched nothing, so the id is taken from the simulator's own
    // store.
    const int32_t victim = sink.records.empty() ? sim.DloadTasks().Tasks()[0].nTaskId : sink.records[0].nTaskId;
    ASSERT_TRUE(link.Delete(victim));
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return sink.deleted != -1; }));
    EXPECT_EQ(sink.deleted, 3);
    link.ReleaseDelete();
    ASSERT_TRUE(Query(link, "V10001", 0));
    // One of the 21 is gone, and the other vehicle's task is still not counted.
    EXPECT_EQ(sink.count, 20);
}

TEST_F(DloadTaskLoopback, RefusedAddAndDeleteAnswerFailure)
{
    CDloadTaskLink link(sink.id);
    sim.DloadTasks().Refuse(true);
    ASSERT_TRUE(link.Add({Task("V10001", 16, L"x")}));
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return sink.added != -1; }));
    EXPECT_EQ(sink.added, 2);
    EXPECT_TRUE(sim.DloadTasks().Tasks().empty());
    link.ReleaseAdd();
    sink.Reset();
    // The simulator is still set to refuse here, and its store is empty.
    ASSERT_TRUE(link.Delete(12345));   // not held
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return sink.deleted != -1; }));
    EXPECT_EQ(sink.deleted, 2);
}
