// The alarm query's request and pages against the loopback platform server:
// the sim's alarm history of a vehicle and a day in pages of the page size,
// one type item per known type for "all types", and a refused query.
#include "base/query_records.h"
#include "tarvenor/alarm/query/alarm_query_rules.h"
#include "tarvenor/shell/tasks/task_alarm_query.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/query_server.h"

#include <cstring>

namespace alarm_query_loopback_test {
namespace {

using namespace alarm_query;

// The day is fixed, so the sim's history for it can be compared with exact counts.
SYSTEMTIME Day(int hour, int minute, int second)
{
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 15;
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

// total counts the matches over all pages, while records holds only those of the requested page.
struct PageResult {
    bool failed = false;
    int total = 0;
    std::vector<_tagGPSVehicleAlarm> records;
};

class AlarmQueryLoopbackTest : public loopback_login::LoopbackLoginTest {
protected:
    AlarmQueryLoopbackTest() : LoopbackLoginTest(2) {}

    // Runs one query to its end. The page counts from 0 and becomes an offset in records: page 2
    // of size 10 starts at record 20.
    PageResult Run(const std::vector<DeviceSlot>& devices, const std::vector<TypeItem>& types, int page, int size)
    {
        CTaskAlarmQuery task;
        task.SetPaging(page * size, size);
        // front() must not be called on an empty vector, so an empty device list is passed as null
        // with count 0.
        task.SetDeviceIdnos(devices.empty() ? nullptr : devices.front().data(), static_cast<int>(devices.size()));
        task.SetAlarmTypes(types.data(), static_cast<int>(types.size()));
        task.SetTimeRange(Day(0, 0, 0), Day(23, 59, 59));
        task.Start();
        // An EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
        // After a timeout the failure is recorded and the code below still runs.
        EXPECT_TRUE(Eventually([&] { return task.IsDone(); }));
        PageResult result;
        result.failed = task.IsFailed();
        const CTaskAlarmQuery::PageInfo info = task.GetPageInfo();
        // The total is taken from the first bytes of the page info, copied instead of cast because
        // the info is raw data.
        std::memcpy(&result.total, info.data(), sizeof(result.total));
        result.records = task.GetAlarms();
        return result;
    }

    // The type items of the last alarm query the sim received.
    std::vector<TypeItem> LoggedTypeItems()
    {
        // A later matching request replaces the items of an earlier one, so the last in the log
        // wins.
        std::vector<TypeItem> items;
        for (const sim::RequestRecord& r : sim.Directory().Requests()) {
            if (r.command != kQueryCmdAlarmMore || r.payload.size() < sizeof(_tagAlarmQuery))
                continue;
            _tagAlarmQuery body{};
            std::memcpy(&body, r.payload.data(), sizeof(body));
            // A negative count is treated as none. The items are filled with defaults first, so if
            // the payload is shorter than its count claims, they stay default and nothing is read
            // past its end.
            items.assign(static_cast<size_t>(std::max(body.nTypeCount, 0)), TypeItem{});
            if (r.payload.size() >= sizeof(body) + items.size() * sizeof(TypeItem))
                std::memcpy(items.data(), r.payload.data() + sizeof(body), items.size() * sizeof(TypeItem));
        }
        return items;
    }
};

// The source answers with the same device for whatever vehicle it is asked about, so the list is
// built without a real vehicle model.
std::vector<DeviceSlot> OneVehicle()
{
    DeviceSource source;
    source.vehicleDevices = [](int) { return std::vector<std::string>{"10001"}; };
    return BuildDeviceList({1}, source);
}

TEST_F(AlarmQueryLoopbackTest, AVehicleAndADayComeInPagesOfThePageSize)
{
    // Every kind, any state: the sim's 24 alarms of the day for the device.
    const std::vector<int> keys = {0, 2, 11, 7 * 65536 + 113};
    const std::vector<TypeItem> types = BuildTypeItems(0, -1, keys);
    const PageResult first = Run(OneVehicle(), types, 0, 10);
    ASSERT_FALSE(first.failed);
    EXPECT_EQ(first.total, 24);
    // An ASSERT, because the next line reads the first record.
    ASSERT_EQ(first.records.size(), 10u);
    EXPECT_STREQ(first.records[0].szDevIDNO, "10001");
    // 24 records at 10 per page round up to 3 pages. The page index counts from 0 but the label
    // from 1, so index 0 is shown as " 1 / 3".
    const PageView view = MakePageView(first.total, 10, 0);
    EXPECT_EQ(view.pages, 3);
    EXPECT_EQ(view.label, L" 1 / 3");

    // Page index 2 skips 20 records, which leaves 4 of the 24. The total still counts them all.
    const PageResult last = Run(OneVehicle(), types, 2, 10);
    ASSERT_FALSE(last.failed);
    EXPECT_EQ(last.total, 24);
    ASSERT_EQ(last.records.size(), 4u) << "the last page holds the rest";
    EXPECT_EQ(MakePageView(last.total, 10, 2).label, L" 3 / 3");

    // The unhandled custom alarms of the day: hours 2, 8, 14, 20.
    const PageResult custom = Run(OneVehicle(), BuildTypeItems(7 * 65536 + 113, 0, keys), 0, 10);
    ASSERT_FALSE(custom.failed);
    EXPECT_EQ(custom.total, 4);
    // The key 7 * 65536 + 113 must have been split into type 113 and sub type 7 on its way into
    // the request.
    for (const _tagGPSVehicleAlarm& r : custom.records) {
        EXPECT_EQ(r.sAlarmType, 113);
        EXPECT_EQ(r.sSubType, 7);
        EXPECT_FALSE(IsHandled(r));
    }
}

TEST_F(AlarmQueryLoopbackTest, AllTypesSendsOneItemPerKnownTypeAndARefusalFails)
{
    const std::vector<int> keys = {0, 2, 11, 43 * 65536 + 113, 7 * 65536 + 113};
    // With room for 200 records the whole answer fits on one page. State 1 asks for the handled
    // alarms only.
    const PageResult all = Run(OneVehicle(), BuildTypeItems(0, 1, keys), 0, 200);
    ASSERT_FALSE(all.failed);
    EXPECT_EQ(all.total, 12) << "the handled alarms of the day";
    const std::vector<TypeItem> logged = LoggedTypeItems();
    // Five keys give four items, because key 0 stands for "all types" and is no type itself. The
    // ASSERT also guards the indexing below.
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0].type, 2);
    EXPECT_EQ(logged[2].type, 113);
    EXPECT_EQ(logged[2].subType, 43);
    EXPECT_EQ(logged[3].subType, 7);
    // State and parameter are carried by the single items, so the filter has to be repeated in all
    // four.
    for (const TypeItem& item : logged) {
        EXPECT_EQ(item.state, 1);
        EXPECT_EQ(item.param1, -1);
    }

    sim::QueryScript refused;
    refused.result = 5;
    // Queued only after the first query has finished, so the refusal meets the next one.
    sim.Queries().QueueScripts(kQueryCmdAlarmMore, {refused});
    const PageResult failed = Run(OneVehicle(), BuildTypeItems(0, -1, keys), 0, 200);
    // The task must end as failed and hand out no records, rather than look like a day without
    // alarms.
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(failed.records.empty());
}

} // namespace
} // namespace alarm_query_loopback_test
