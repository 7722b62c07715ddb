// The document-expiry notices without windows: days left and states, cell
// texts and sort keys, sorting, merging downloaded records, the query
// schedule on the manual tick clock, captions and the offline texts.
#include "base/remind_records.h"
#include "platform/tick_clock.h"
#include "tarvenor/alarm/expiry/chuan_tip_data_obj.h"
#include "tarvenor/alarm/expiry/chuan_tip_mgr.h"
#include "tarvenor/alarm/expiry/chuan_tip_rules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace chuan_tip_rules_test {
namespace {

using namespace chuan_tip_rules;

// Zeroes the remaining fields and checks nothing, so an impossible day such as 30 February reaches
// the code under test exactly as written.
SYSTEMTIME Date(int year, int month, int day)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(year);
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(day);
    return t;
}

// A days-left value is either one of the sentinels kExpired and kNormal or a plain count from 1 up
// to the remind days. From 2026-12-20 to 2027-01-19 there are 11 days to the month's end plus 19,
// which is 30 and still within remind 30. One day later gives 31 and turns into kNormal. Dates
// that are empty or not in the calendar come out as expired.
TEST(ChuanTipRules, DaysLeftAcrossMonthAndYearEndsAndAtTheStateBoundaries)
{
    struct Case {
        SYSTEMTIME today;
        SYSTEMTIME expiry;
        int remind;
        int expected;
    };
    const Case cases[] = {
        {Date(2026, 12, 15), Date(2026, 12, 15), 30, kExpired},  // today is expired
        {Date(2026, 12, 15), Date(2026, 12, 14), 30, kExpired},  // yesterday
        {Date(2026, 12, 15), Date(2025, 1, 1), 30, kExpired},
        {Date(2026, 12, 15), Date(2026, 12, 16), 1, 1},          // tomorrow, remind 1: one day left
        {Date(2026, 12, 15), Date(2026, 12, 16), 0, kNormal},    // tomorrow, remind 0: normal
        {Date(2026, 12, 31), Date(2027, 1, 1), 5, 1},            // over the year's end
        {Date(2026, 12, 20), Date(2027, 1, 19), 30, 30},         // exactly the remind days
        {Date(2026, 12, 20), Date(2027, 1, 20), 30, kNormal},    // one more
        {Date(2024, 2, 28), Date(2024, 3, 1), 10, 2},            // over a leap day
        {Date(2026, 1, 31), Date(2026, 2, 1), 3, 1},             // over a month's end
        {Date(2026, 12, 15), SYSTEMTIME{}, 30, kExpired},        // no date at all
        {Date(2026, 12, 15), Date(2027, 2, 30), 300, kExpired},  // no calendar date
    };
    for (const Case& c : cases) {
        // The expiry gets a late hour while today stays at midnight. If the time counted, an
        // expiry on today's own date would lie almost a day ahead and no longer be expired.
        SYSTEMTIME expiry = c.expiry;
        expiry.wHour = 23; // the time of day plays no part
        expiry.wMilliseconds = 999;
        EXPECT_EQ(DaysLeft(expiry, c.remind, c.today), c.expected)
            << c.expiry.wYear << "-" << c.expiry.wMonth << "-" << c.expiry.wDay << " remind " << c.remind;
    }
}

TEST(ChuanTipRules, StatesTextsColoursAndSortKeys)
{
    EXPECT_STREQ(StateText(kExpired), L"Expired");
    EXPECT_STREQ(StateText(kNormal), L"Normal");
    // A value that is neither sentinel is a number of days left and gets the reminder text,
    // whatever the number; 7 stands for them here. The spelling is part of the expected text and
    // the colour list below uses the same one.
    EXPECT_STREQ(StateText(7), L"Remaid");
    const auto colors = StateColors();
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0], std::make_pair(std::wstring(L"Normal"), MakeColorRef(0, 128, 0)));
    EXPECT_EQ(colors[1], std::make_pair(std::wstring(L"Remaid"), MakeColorRef(184, 134, 11)));
    EXPECT_EQ(colors[2], std::make_pair(std::wstring(L"Expired"), MakeColorRef(255, 0, 0)));

    EXPECT_EQ(DaysLeftText(kExpired, L"gone", L"%1 left"), L"gone");
    EXPECT_EQ(DaysLeftText(kNormal, L"gone", L"%1 left"), L"");
    EXPECT_EQ(DaysLeftText(12, L"gone", L"%1 left"), L"12 left");
    // The keys are compared as text, so their characters decide the order. The empty key of a
    // normal document comes first, ten zero-padded digits make 2 sort before 12, and the letters
    // of ERR come after the digits. Ascending therefore runs from normal through the most urgent
    // reminder to expired.
    EXPECT_EQ(DaysLeftSortKey(kExpired), L"ERR");
    EXPECT_EQ(DaysLeftSortKey(kNormal), L"");
    EXPECT_EQ(DaysLeftSortKey(12), L"0000000012");
    EXPECT_EQ(IntegerCell(-5, false), L"-5");
    EXPECT_EQ(IntegerCell(42, true), L"0000000042");

    // The array is built from single characters so that it has no terminating zero. Only the field
    // size of 4 can end the read; the last argument, 64, is a limit on the characters and is not
    // reached here. In the next check the limit of 3 cuts the text before its terminator.
    const char unterminated[4] = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(FieldText(unterminated, sizeof unterminated, 64), L"ABCD") << "read within the field";
    EXPECT_EQ(FieldText("ABCDEF", 7, 3), L"ABC");
}

TEST(ChuanTipRules, SortedIdsAreStableAscendingAndReversedDescending)
{
    // Ids 10 and 12 share one key to show what happens to ties. Upper-case letters compare below
    // lower-case ones, which is why the ERR key leads here, unlike in the days-left column where
    // it meets digits.
    const std::vector<std::pair<int32_t, std::wstring>> keyed{
        {10, L"b x"}, {11, L"a y"}, {12, L"b x"}, {13, L"ERR z"}};
    EXPECT_EQ(SortedIds(keyed, true), (std::vector<int32_t>{13, 11, 10, 12}));
    // Descending is the exact reverse of the ascending result, so the tied ids come out as 12, 10.
    // A stable sort with the comparison turned round would have kept 10 before 12.
    EXPECT_EQ(SortedIds(keyed, false), (std::vector<int32_t>{12, 10, 11, 13}));
    EXPECT_TRUE(SortedIds({}, true).empty());
}

TEST(ChuanTipRules, CaptionsDurationsHoursAndTheStartUpOpening)
{
    EXPECT_EQ(CaptionWithCount(L"Insurance", 12), L"Insurance(12)");
    EXPECT_EQ(CaptionWithCount(L"Insurance(12)", 3), L"Insurance(3)") << "a later count replaces the old one";
    // Just the trailing bracket is taken as a count. The (b) belongs to the title and has to
    // survive, while (7) is replaced.
    EXPECT_EQ(CaptionWithCount(L"A (b)(7)", 0), L"A (b)(0)");
    EXPECT_EQ(OfflineCaption(L"Offline", 0), L"Offline");
    EXPECT_EQ(OfflineCaption(L"Offline", 2), L"Offline(2)");

    EXPECT_EQ(OfflineDurationText(0, L"d"), L"");
    EXPECT_EQ(OfflineDurationText(-3, L"d"), L"");
    // 3661 seconds are one hour, one minute and one second. 86399 is the last value without a day
    // part; in the next case two full days are taken off and the remaining 5 seconds fill the
    // clock part.
    EXPECT_EQ(OfflineDurationText(3661, L"d"), L"01:01:01");
    EXPECT_EQ(OfflineDurationText(86399, L"d"), L"23:59:59");
    EXPECT_EQ(OfflineDurationText(2 * 86400 + 5, L"days"), L"2 days 00:00:05");

    EXPECT_TRUE(ListedOffline(0, 0)) << "0 hours lists every device";
    EXPECT_FALSE(ListedOffline(72, 0));
    EXPECT_TRUE(ListedOffline(72, 1));
    EXPECT_EQ(LimitMinutes(72), 4320);
    // Multiplying by 60 would give 59,999,999,940, far above the 32-bit maximum of 2,147,483,647,
    // so the result is held at that maximum and does not wrap to a small or negative limit.
    EXPECT_EQ(LimitMinutes(999999999), INT32_MAX);
    EXPECT_EQ(ParseHours(L" 48"), 48);
    EXPECT_EQ(ParseHours(L"12abc"), 12);
    EXPECT_EQ(ParseHours(L"abc"), 0);
    // Text without a leading number and negative input both give 0, and a limit of 0 hours means
    // that every device is listed.
    EXPECT_EQ(ParseHours(L"-5"), 0);

    // Both flags have to be set and the number has to reach 6; each of the refusals below breaks
    // one of these conditions.
    EXPECT_TRUE(OpensAfterLogin(true, true, 6));
    EXPECT_FALSE(OpensAfterLogin(true, true, 5));
    EXPECT_FALSE(OpensAfterLogin(false, true, 9));
    EXPECT_FALSE(OpensAfterLogin(true, false, 9));
}

TEST(ChuanTipRules, ScheduleStartsAKindThirtySecondsAfterItsLastEndAcrossTheTickWrap)
{
    // A running query is polled whatever the ticks say; the 30 s interval matters only for an idle
    // kind.
    EXPECT_EQ(StepOf(true, 5, 0), PassStep::kPoll);
    EXPECT_EQ(StepOf(false, 29999, 0), PassStep::kWait);
    EXPECT_EQ(StepOf(false, 30000, 0), PassStep::kStart);
    EXPECT_EQ(StepOf(false, 0xFFFFFFF0u, 0xFFFFFFF0u - 29999), PassStep::kWait);
    // The elapsed time is an unsigned difference, so it stays right when the counter wraps: 10000
    // ticks up to the top value, 1 for the step to zero and 20000 after it make 30001. With 19998
    // the sum is 29999 and the kind still waits.
    EXPECT_EQ(StepOf(false, 20000, 0xFFFFFFFFu - 10000), PassStep::kStart) << "wrapped";
    EXPECT_EQ(StepOf(false, 19998, 0xFFFFFFFFu - 10000), PassStep::kWait);
    // Queries 8, 16 and 24 rebuild the list, the others merge into it; counting starts at 1.
    for (int count = 1; count <= 24; ++count)
        EXPECT_EQ(IsRestartQuery(count), count % 8 == 0) << count;
}

// A task that answers at once: it ends with the records it was given (or
// fails), and records when it started.
class InstantTask : public CTaskChuanTipTransportation {
public:
    // Ends the whole query inside the call, so a Poll straight after StartQuery already finds it
    // finished. The date passed in is ignored. It returns true even when the query is to fail,
    // because the request was opened and the failure arrives afterwards as the end code.
    bool OpenRequest(const SYSTEMTIME&) override
    {
        ++starts;
        startTicks.push_back(platform::GetTickCount());
        // Records go in with code 1 before the end is reported with 3 for success or 2 for
        // failure. A failing run still delivers its records first, which lets the merge test show
        // that they are thrown away.
        for (const auto& record : next)
            CTaskChuanTipBase::OnRecord(1, GetKind(), record.data(), this);
        CTaskChuanTipBase::OnRecord(fail ? 2 : 3, -1, nullptr, this);
        return true;
    }
    int starts = 0;
    std::vector<uint32_t> startTicks;
    std::vector<std::vector<uint8_t>> next;
    bool fail = false;
};

// Builds the raw bytes a server record would have. Fields not set here are zero, and a text longer
// than its field is cut and still terminated. The bytes are copied into the vector, so nothing
// points to the local record after the return.
std::vector<uint8_t> Transport(int32_t id, const char* text, SYSTEMTIME expiry, int32_t remind)
{
    _tagRemindTransport record{};
    record.nVehiID = id;
    std::snprintf(record.szTextA, sizeof record.szTextA, "%s", text);
    record.stExpiry = expiry;
    record.nRemindDays = remind;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

TEST(ChuanTipRules, TheManagerStartsEachKindEveryThirtySecondsOnTheTickClock)
{
    platform::ScopedManualTicks ticks(0);
    CChuanTipMgr mgr;
    // Borrowed pointers: each task is moved into its list and the list into the manager, so they
    // are valid only while mgr lives and keeps those lists.
    InstantTask* tasks[2] = {};
    for (int32_t key = 1; key <= 2; ++key) {
        auto task = std::make_unique<InstantTask>();
        tasks[key - 1] = task.get();
        mgr.SetList(key, std::make_unique<CChuanTipTransportation>(std::move(task)));
    }
    // A list that has never run counts from tick 0, so the first query also waits out the full
    // interval.
    mgr.RunPass();
    EXPECT_EQ(tasks[0]->starts, 0) << "30 s after the clock's start, none before";
    ticks.Set(30000);
    mgr.RunPass(); // starts both; they end at 30000
    EXPECT_EQ(tasks[0]->starts, 1);
    EXPECT_EQ(tasks[1]->starts, 1);
    // The task ended at 30000 but is noticed only in this pass, 10 s later. The next start is
    // still due at 60000, which shows that the wait runs from the end of the query and not from
    // the poll; otherwise it would be 70000.
    ticks.Set(40000);
    mgr.RunPass(); // polled: both wait again
    EXPECT_FALSE(mgr.GetList(1)->IsRunning());
    ticks.Set(59999);
    mgr.RunPass();
    EXPECT_EQ(tasks[0]->starts, 1);
    ticks.Set(60000);
    mgr.RunPass();
    EXPECT_EQ(tasks[0]->starts, 2);
    EXPECT_EQ(tasks[1]->starts, 2);
    EXPECT_EQ(tasks[0]->startTicks, (std::vector<uint32_t>{30000, 60000}));
}

TEST(ChuanTipRules, MergingAppendsOverwritesInPlaceRebuildsOnTheEighthQueryAndKeepsRowsOnFailure)
{
    platform::ScopedManualTicks ticks(100000);
    auto owned = std::make_unique<InstantTask>();
    InstantTask* task = owned.get();
    CChuanTipTransportation list(std::move(owned));
    // A fixed today keeps days left and states independent of the day on which the test runs.
    list.SetTodaySource([] { return Date(2026, 12, 15); });
    const SYSTEMTIME far = Date(2027, 6, 1);

    // Runs one full query and returns what Poll says: true when a query has ended, even a failed
    // one, and false when nothing was running. Each call counts towards the eighth query, so
    // adding or removing one shifts the rebuild below.
    auto query = [&](std::vector<std::vector<uint8_t>> records, bool fail = false) {
        task->next = std::move(records);
        task->fail = fail;
        list.StartQuery();
        return list.Poll();
    };
    ASSERT_TRUE(query({Transport(7, "a", far, 3), Transport(3, "b", far, 3)}));
    ASSERT_TRUE(query({Transport(9, "c", far, 3), Transport(7, "a2", far, 3)}));
    EXPECT_EQ(list.GetRowOrder(), (std::vector<int32_t>{7, 3, 9})) << "an overwritten row keeps its place";
    EXPECT_EQ(list.GetCellText(0, 3, false), L"a2");
    EXPECT_EQ(list.GetCellText(0, 0, false), L"1");

    // Record 1 does reach the task before the failure, yet it must not show up as a row.
    ASSERT_TRUE(query({Transport(1, "x", far, 3)}, true));
    EXPECT_EQ(list.GetRowOrder(), (std::vector<int32_t>{7, 3, 9})) << "a failed query keeps the rows";
    // Two good queries and the failed one make three, and these four bring the count to seven. The
    // failed query counts as well, so the next one is the eighth.
    for (int n = 4; n <= 7; ++n)
        ASSERT_TRUE(query({Transport(9, "c", far, 3)}));
    EXPECT_EQ(list.GetCount(), 3);
    ASSERT_TRUE(query({Transport(5, "new", far, 3)})); // the 8th query
    EXPECT_EQ(list.GetRowOrder(), (std::vector<int32_t>{5})) << "the 8th query rebuilds the list";

    // Records shorter than the kind's are refused; others count.
    std::vector<uint8_t> shortRecord = Transport(6, "s", far, 3);
    // One byte too few is enough for a refusal, although the id at the front is intact. The merge
    // goes on with the next record and returns the number it accepted, here 1. Three bytes are too
    // short even for the 32-bit id.
    shortRecord.resize(sizeof(_tagRemindTransport) - 1);
    EXPECT_EQ(list.MergeRecords({shortRecord, Transport(8, "t", far, 3)}, false), 1u);
    EXPECT_EQ(list.GetRowOrder(), (std::vector<int32_t>{5, 8}));
    EXPECT_FALSE(DecodeRemindRecord<_tagRemindTransport>(shortRecord.data(), shortRecord.size()));
    EXPECT_FALSE(RemindRecordId(shortRecord.data(), 3));
    EXPECT_FALSE(list.Poll()) << "nothing runs";
}

TEST(ChuanTipRules, CellsAndSortKeysOfEveryColumnKind)
{
    CChuanTipTransportation list;
    list.SetTodaySource([] { return Date(2026, 12, 15); });
    // Against the fixed today of 15 December the four records cover each outcome: 1 is normal, 2
    // has three days left, 3 expires today and so is expired, and 4 has two days left. The final
    // false merges without a rebuild.
    list.MergeRecords({Transport(1, "far", Date(2027, 6, 1), 30), Transport(2, "soon", Date(2026, 12, 18), 30),
                       Transport(3, "gone", Date(2026, 12, 15), 30), Transport(4, "sooner", Date(2026, 12, 17), 30)},
                      false);
    const auto& columns = list.GetColumns();
    ASSERT_EQ(columns.size(), 11u);
    EXPECT_EQ(std::wstring(columns[9].heading), L"Relation");
    EXPECT_EQ(std::wstring(columns[10].heading), L"Status");
    // The vehicles are not in the model: their cells stay empty.
    EXPECT_EQ(list.GetCellText(0, 1, false), L"");
    EXPECT_EQ(list.GetCellText(1, 6, false), L"2026-12-18");
    EXPECT_EQ(list.GetCellText(1, 7, false), L"30");
    EXPECT_EQ(list.GetCellText(1, 7, true), L"0000000030");
    EXPECT_EQ(list.GetCellText(1, 8, true), L"0000000003");
    EXPECT_EQ(list.GetCellText(2, 8, true), L"ERR");
    EXPECT_EQ(list.GetCellText(0, 8, true), L"");
    EXPECT_EQ(list.GetCellText(0, 0, true), L"") << "no row number in a sort key";
    // Read before the sorting below, since the cells are addressed by row position and a sort
    // moves other records into these rows.
    const std::wstring states[] = {list.GetCellText(0, 10, false), list.GetCellText(1, 10, false),
                                   list.GetCellText(2, 10, false)};
    EXPECT_EQ(states[0], L"Normal");
    EXPECT_EQ(states[1], L"Remaid");
    EXPECT_EQ(states[2], L"Expired");
    EXPECT_EQ(list.GetCellText(9, 3, false), L"") << "a row outside the list";

    list.Sort(8, true); // days left: "" < "0000000002" < "0000000003" < "ERR"
    EXPECT_EQ(list.GetRowOrder(), (std::vector<int32_t>{1, 4, 2, 3}));
    // Descending by name gives sooner, soon, gone, far. The longer word ranks above its own
    // prefix, so record 4 comes before record 2.
    list.Sort(3, false);
    EXPECT_EQ(list.GetRowOrder(), (std::vector<int32_t>{4, 2, 3, 1}));
    EXPECT_EQ(list.GetCellText(0, 0, false), L"1") << "row numbers follow the order";
}

// Driver records have a different structure and fewer columns than transport records, so the same
// information sits at other indexes: the status is column 9 here and 10 there.
TEST(ChuanTipRules, DriverCellsReadTheirOwnLayout)
{
    _tagRemindDriver driver{};
    driver.nID = 77;
    // Seven bytes without a terminator; the zeroed rest of the field ends the name.
    std::memcpy(driver.szName, "Ann Lee", 7);
    driver.nKind = 1;
    // The text fills its whole field, so the cell has to stop after 32 characters and must not run
    // on into the bytes that follow in the record.
    std::memset(driver.szTextA, 'Q', sizeof driver.szTextA); // no terminator
    driver.stExpiry = Date(2026, 12, 20);
    driver.nRemindDays = 10;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&driver);
    CChuanTipDriver list;
    list.SetTodaySource([] { return Date(2026, 12, 15); });
    ASSERT_EQ(list.MergeRecords({std::vector<uint8_t>(bytes, bytes + sizeof driver)}, false), 1u);
    EXPECT_EQ(list.GetCellText(0, 1, false), L"Ann Lee");
    EXPECT_EQ(list.GetCellText(0, 3, false), std::wstring(32, L'Q'));
    EXPECT_EQ(list.GetCellText(0, 5, false), L"2026-12-20");
    EXPECT_EQ(list.GetCellText(0, 6, false), L"10");
    // From 15 to 20 December is 5 days, which is within the 10 remind days, so the status is the
    // reminder one.
    EXPECT_EQ(list.DaysLeftOf(0), 5);
    EXPECT_EQ(list.GetCellText(0, 9, false), L"Remaid");
}

} // namespace
} // namespace chuan_tip_rules_test
