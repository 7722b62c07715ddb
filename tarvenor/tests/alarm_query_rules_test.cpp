// The alarm query window's rules: request, pages, rows and batch selection.
#include "tarvenor/alarm/query/alarm_query_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace alarm_query_rules_test {
namespace {

using namespace alarm_query;

// Each case passes only the day and the clock time. The year and month are fixed, and value
// initialisation leaves the day of week and the milliseconds at zero.
SYSTEMTIME At(int day, int hour, int minute, int second)
{
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = static_cast<uint16_t>(day);
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

// The copy carries no terminator; the zeroed record supplies it, so a name must be shorter than
// szName. An end type of -1 stands for a type that has none.
_tagAlarmTypeName TypeName(int start, const char16_t* name)
{
    _tagAlarmTypeName t{};
    t.nStartType = start;
    t.nEndType = -1;
    std::memcpy(t.szName, name, std::char_traits<char16_t>::length(name) * sizeof(char16_t));
    return t;
}

// Every strncpy stops one byte short of its field, and the record starts zeroed, so an overlong
// text is cut but still terminated. The info text lands in szDesc, which MakeRow splits at the
// bars when the record is handled.
_tagGPSVehicleAlarm Record(const char* idno, int16_t type, int16_t subType, uint8_t flags, const char* info = "")
{
    _tagGPSVehicleAlarm r{};
    std::strncpy(r.szDevIDNO, idno, sizeof(r.szDevIDNO) - 1);
    std::strncpy(r.szAlarmId, "A-1", sizeof(r.szAlarmId) - 1);
    r.sAlarmType = type;
    r.sSubType = subType;
    r.ucFlag = flags;
    std::strncpy(r.szDesc, info, sizeof(r.szDesc) - 1);
    return r;
}

// The lambdas hold their own copies of the two names, because they are called after this function
// has returned. The lang stub echoes the text number, as in "#84128", so a test can see which text
// was asked for without loading a language file.
RowSource Source(std::wstring pluginType = L"Overspeed", std::wstring storeName = L"")
{
    RowSource s;
    s.vehicleName = [](const std::string&) { return std::wstring(L"Truck 7"); };
    s.plateColour = [](const std::string&) { return std::wstring(L"Yellow"); };
    s.pluginTexts = [pluginType](const _tagGPSVehicleAlarm&) { return PluginTexts{pluginType, L"desc"}; };
    s.typeName = [storeName](int, const std::string&) { return storeName; };
    s.timeText = [](uint32_t) { return std::wstring(L"2026-12-15 08:00:00"); };
    s.place = [](const _tagGPSVehicleAlarm&) { return std::wstring(L"Main St"); };
    s.status = [](const _tagGPSVehicleAlarm&) { return std::wstring(L"ACC on"); };
    s.lang = [](int id) { return L"#" + std::to_wstring(id); };
    return s;
}

TEST(AlarmQueryRules, TypeItemsForOneTypeAllTypesAndCustomSubTypes)
{
    // A custom key packs the sub type above the low 16 bits: 43 * 65536 + 113 = 2818161 means type
    // 113, sub type 43. Key 0 is the entry for all types and must not become an item.
    const std::vector<int> keys = {0, 2, 11, 43 * 65536 + 113};
    const std::vector<TypeItem> all = BuildTypeItems(0, 1, keys);
    ASSERT_EQ(all.size(), 3u) << "one item per known type, none for the all entry";
    EXPECT_EQ(all[0].type, 2);
    EXPECT_EQ(all[0].subType, -1);
    EXPECT_EQ(all[1].type, 11);
    EXPECT_EQ(all[2].type, 113);
    EXPECT_EQ(all[2].subType, 43);
    for (const TypeItem& item : all) {
        // The state is BuildTypeItems' second argument, carried into each item, while the filters
        // the query does not use stay at -1.
        EXPECT_EQ(item.state, 1);
        EXPECT_EQ(item.param1, -1);
        EXPECT_EQ(item.param2, -1);
        EXPECT_EQ(item.spare1, -1);
        EXPECT_EQ(item.spare2, -1);
    }
    // A single chosen key is unpacked directly and need not be in the key list: 7 * 65536 + 113 is
    // absent from keys and still gives its item.
    const std::vector<TypeItem> one = BuildTypeItems(7 * 65536 + 113, -1, keys);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].type, 113);
    EXPECT_EQ(one[0].subType, 7);
    EXPECT_EQ(one[0].state, -1);

    // The entry for all types goes first with item data 0, the same value that makes
    // BuildTypeItems expand the whole key list above.
    const std::vector<Choice> choices = TypeChoices({TypeName(2, u"Overspeed"), TypeName(43 * 65536 + 113, u"Text")},
                                                    L"All");
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].itemData, 0);
    EXPECT_EQ(choices[1].text, L"Overspeed");
    EXPECT_EQ(choices[2].itemData, 43 * 65536 + 113);
}

TEST(AlarmQueryRules, QueryChecksVehiclesAndTimes)
{
    // The result is the number of the text to show, or 0 when the query may run. The times here
    // are good, so only the empty vehicle list can cause the refusal.
    EXPECT_EQ(CheckQuery({}, At(15, 0, 0, 0), At(15, 23, 59, 59)), kTextNoVehicle);
    EXPECT_EQ(CheckQuery({kAllVehicles}, At(15, 8, 0, 0), At(15, 8, 0, 0)), kTextBadTimes) << "equal is refused";
    EXPECT_EQ(CheckQuery({3}, At(15, 9, 0, 0), At(15, 8, 0, 0)), kTextBadTimes);
    EXPECT_EQ(CheckQuery({3}, At(15, 8, 0, 0), At(15, 8, 0, 1)), 0);

    // Combine takes the date from its first argument and the clock from its second, so day 14
    // joins 17:45:30 and both 01:02:03 and day 20 are dropped.
    const SYSTEMTIME joined = Combine(At(14, 1, 2, 3), At(20, 17, 45, 30));
    EXPECT_EQ(joined.wDay, 14);
    EXPECT_EQ(joined.wHour, 17);
    EXPECT_EQ(joined.wSecond, 30);
    EXPECT_EQ(DayBegin(At(15, 13, 4, 5)).wHour, 0);
    EXPECT_EQ(DayEnd(At(15, 13, 4, 5)).wMinute, 59);
}

TEST(AlarmQueryRules, DeviceListFromChosenVehicles)
{
    DeviceSource source;
    source.allDevices = [] { return std::vector<std::string>{"D1", "D2", "D3"}; };
    // Vehicle 5 has two devices and the others one, so the list for {5, 9} must hold three entries
    // in vehicle order.
    source.vehicleDevices = [](int vehicle) {
        return vehicle == 5 ? std::vector<std::string>{"D5a", "D5b"} : std::vector<std::string>{"D9"};
    };
    const auto all = BuildDeviceList({kAllVehicles}, source);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_STREQ(all[2].data(), "D3");
    const auto some = BuildDeviceList({5, 9}, source);
    ASSERT_EQ(some.size(), 3u);
    EXPECT_STREQ(some[1].data(), "D5b");
    EXPECT_STREQ(some[2].data(), "D9");

    // Ticking as many vehicles as there are collapses to the single marker kAllVehicles; two out
    // of three stay listed one by one.
    EXPECT_EQ(ChosenVehicles({1, 2, 3}, 3), std::vector<int>{kAllVehicles});
    EXPECT_EQ(ChosenVehicles({1, 2}, 3), (std::vector<int>{1, 2}));
    EXPECT_EQ(DeviceLabel({kAllVehicles}, L"Vehicles", L"All"), L"Vehicles:All");
    EXPECT_EQ(DeviceLabel({1, 2}, L"Vehicles", L"All"), L"Vehicles:2");
}

TEST(AlarmQueryRules, HugeServerTotalsListABoundedRunOfPages)
{
    // The last page's first row must still fit the query's 32-bit offset.
    const PageView top = MakePageView(INT32_MAX, 200, 0);
    // 2147483647 / 200 is 10737418.2, rounded up to 10737419 pages. The last page then starts at
    // row 10737418 * 200 = 2147483600, just under the limit.
    EXPECT_EQ(top.pages, 10737419);
    // The product is taken in 64 bits, so a page count that is too large shows as a failure
    // instead of wrapping round.
    EXPECT_LE(int64_t{top.pages - 1} * 200, int64_t{INT32_MAX});
    EXPECT_EQ(top.items.size(), 200u);
    EXPECT_EQ(top.items.front(), L"1");

    // 2000000000 rows at 5 a page make 400 million pages, of which only 200 are listed. The
    // selected page is a zero-based number over all pages, so firstListed must be subtracted
    // before it indexes items.
    const PageView far = MakePageView(2'000'000'000, 5, 300'000'000);
    EXPECT_EQ(far.pages, 400'000'000);
    ASSERT_EQ(far.items.size(), 200u);
    EXPECT_EQ(far.selected, 300'000'000);
    EXPECT_EQ(far.items[static_cast<size_t>(far.selected - far.firstListed)], L"300000001");
    EXPECT_EQ(far.label, L" 300000001 / 400000000");

    const PageView last = MakePageView(2'000'000'000, 5, 399'999'999);
    EXPECT_EQ(last.items.back(), L"400000000") << "the run ends at the last page";
    // 399999800 is the zero-based start of a run of 200, so the run ends at index 399999999, shown
    // as page 400000000.
    EXPECT_EQ(last.firstListed, 399'999'800);
}

TEST(AlarmQueryRules, PageViewAndMoves)
{
    const PageView empty = MakePageView(0, 200, 0);
    EXPECT_EQ(empty.label, L" 0 / 0");
    EXPECT_TRUE(empty.items.empty());
    EXPECT_FALSE(empty.navigation);
    EXPECT_FALSE(empty.rowActions);

    // Eleven rows at five a page need a third page for the last row. Page index 1 is shown to the
    // user as 2.
    const PageView view = MakePageView(11, 5, 1);
    EXPECT_EQ(view.pages, 3);
    EXPECT_EQ(view.items, (std::vector<std::wstring>{L"1", L"2", L"3"}));
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(view.label, L" 2 / 3");
    EXPECT_TRUE(view.navigation);
    EXPECT_EQ(MakePageView(10, 5, 0).pages, 2) << "an exact multiple adds no page";

    struct Case {
        PageMove move;
        int current;
        std::optional<int> target;
    };
    // An empty target means that the move leads nowhere, so the window need not query again. With
    // three pages that holds for first and previous on page 0 and for next and last on page 2.
    for (const Case& c : {Case{PageMove::kFirst, 0, std::nullopt}, Case{PageMove::kFirst, 2, 0},
                          Case{PageMove::kPrevious, 0, std::nullopt}, Case{PageMove::kPrevious, 2, 1},
                          Case{PageMove::kNext, 2, std::nullopt}, Case{PageMove::kNext, 0, 1},
                          Case{PageMove::kLast, 2, std::nullopt}, Case{PageMove::kLast, 0, 2}})
        EXPECT_EQ(MovePage(c.move, c.current, 3), c.target) << static_cast<int>(c.move) << " from " << c.current;
    EXPECT_EQ(ClampPageSize(1), 5);
    EXPECT_EQ(ClampPageSize(5000), 1000);
}

TEST(AlarmQueryRules, RowCellsOfUnhandledAndHandledRecords)
{
    const auto open = MakeRow(Record("10001", 2, 0, 0), Source());
    ASSERT_TRUE(open);
    EXPECT_EQ((*open)[kColVehicle], L"Truck 7(10001)");
    EXPECT_EQ((*open)[kColPlateColour], L"Yellow");
    EXPECT_EQ((*open)[kColType], L"Overspeed") << "the plug-in's text when the store has no name";
    EXPECT_EQ((*open)[kColDescription], L"desc");
    EXPECT_EQ((*open)[kColHandled], L"#84128");
    EXPECT_EQ((*open)[kColRowStatus], L"Warning");

    const auto handled = MakeRow(Record("10001", 113, 43, 1, "ops|2026-12-15 09:00|called driver|again"),
                                 Source(L"Custom", L"Store name"));
    ASSERT_TRUE(handled);
    EXPECT_EQ((*handled)[kColType], L"Store name");
    EXPECT_EQ((*handled)[kColHandled], L"#84129");
    EXPECT_EQ((*handled)[kColHandler], L"ops");
    EXPECT_EQ((*handled)[kColHandleTime], L"2026-12-15 09:00");
    EXPECT_EQ((*handled)[kColHandleNote], L"called driver|again") << "only the first two bars split";
    EXPECT_TRUE((*handled)[kColRowStatus].empty());

    // With fewer than two bars the text is not split at all: the three handling cells stay empty
    // rather than showing a part.
    const auto oneBar = MakeRow(Record("10001", 2, 0, 1, "ops|note"), Source());
    ASSERT_TRUE(oneBar);
    EXPECT_TRUE((*oneBar)[kColHandler].empty());
    EXPECT_TRUE((*oneBar)[kColHandleTime].empty());
    EXPECT_TRUE((*oneBar)[kColHandleNote].empty());

    EXPECT_FALSE(MakeRow(Record("10001", 2, 0, 0), Source(L""))) << "no plug-in text, no row";
    // The sub type enters the key for type 113 but not for type 11, whose sub type 4 is dropped.
    EXPECT_EQ(TypeKey(Record("1", 113, 43, 0)), 43 * 65536 + 113);
    EXPECT_EQ(TypeKey(Record("1", 11, 4, 0)), 11);
}

TEST(AlarmQueryRules, BatchTakesOnlyTickedUnhandledRows)
{
    const std::vector<_tagGPSVehicleAlarm> rows = {Record("A", 2, 0, 0), Record("B", 2, 0, 1), Record("C", 2, 0, 0),
                                                   Record("D", 2, 0, 0)};
    // A, B and D are ticked. B carries the handled flag and drops out, C was not ticked, and so A
    // and D remain in row order.
    const auto picked = BatchRecords(rows, {true, true, false, true});
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_STREQ(picked[0].szDevIDNO, "A");
    EXPECT_STREQ(picked[1].szDevIDNO, "D");
    EXPECT_TRUE(BatchRecords(rows, {false, true, false, false}).empty()) << "only handled rows ticked";
}

} // namespace
} // namespace alarm_query_rules_test
