// The real-time list data against the model: rows, counters, cells, sort
// keys and the tie rule, the map and tree links, clicks and the menu items.
#include "tarvenor/fleet/realtime_list/real_list_layout.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/tests/fleet_fixture.h"

#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

using namespace fleet_test;
using Counts = std::array<int, CRealVehiData::kCounterCount>;

// Drives a CRealVehiData list against a small model. Push hands a record to the model's device and
// vehicle sides without calling the list, then rows are added and refreshed, and counters, cells,
// order and pane calls are read back. The recorders installed in SetUp note what the list asks of
// the map and the device tree. Helpers take a vehicle index from 0, while the list's methods take
// either a vehicle id, which is 1 for index 0, or a row position, which sorting can change.
void Push(const _GPSVehicleState& record)
{
    COMMONMGRDEV_UpdateVehiRunningByIDNO(&record);
    COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&record, &record.Gps);
}

class RealListTest : public FleetTest {
protected:
    // The flag is handed on to the fleet fixture. RealListNamesTest passes false to get a fleet in
    // which two vehicles can share a name.
    explicit RealListTest(bool v7 = true) : FleetTest(4, 1, v7) {}

    void SetUp() override
    {
        FleetTest::SetUp();
        SetCurrentMapPane(map);
        SetCurrentDevicePane(tree);
    }

    // Vehicle i with a row, refreshed once.
    void AddRefreshed(int index)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks in
        // that test still run.
        ASSERT_TRUE(list.AddRow(Vehicle(index)));
        // AddRow alone leaves nReady at 0 and the row out of the counters; the refresh is what
        // makes the row ready and counts it.
        ASSERT_TRUE(list.RefreshRow(VehicleId(index)));
    }
    // Looks the row up by vehicle id at each call, because a sort or a removal moves rows and a
    // remembered position would then name another vehicle.
    std::wstring Cell(int index, int column) { return list.GetCellTextAt(list.IndexOfVehicle(VehicleId(index)), column); }
    std::wstring SortCell(int index, int column)
    {
        // Filled beforehand so that an empty result proves the list wrote an empty key, and did
        // not just leave the buffer alone.
        wchar_t text[128] = L"untouched";
        CRealVehiData::CellRequest request;
        request.mask = CRealVehiData::kMaskText | CRealVehiData::kMaskSortMode;
        request.item = list.IndexOfVehicle(VehicleId(index));
        request.subItem = column;
        request.text = text;
        request.textMax = 128;
        list.GetCellText(request);
        return text;
    }
    std::vector<int> Order() { return list.GetOrder(); }

    CRealVehiData list;
    // Shared with the current-pane slot. The test keeps its own reference, so the recorded calls
    // can still be read after the slot has been cleared.
    std::shared_ptr<MapRecorder> map = std::make_shared<MapRecorder>();
    std::shared_ptr<DeviceRecorder> tree = std::make_shared<DeviceRecorder>();
};

TEST_F(RealListTest, AddingAVehicleTwiceChangesNothingAndRemovingFreesItsMapEntry)
{
    // With map follow on, AddRow itself puts the vehicle on the map and stores the entry it got in
    // the row's lMapEntry. Removing the row has to give back that same entry.
    list.SetMapFollow(1);
    ASSERT_TRUE(list.AddRow(Vehicle(0)));
    EXPECT_FALSE(list.AddRow(Vehicle(0)));
    EXPECT_FALSE(list.AddRow(0)) << "no vehicle";
    EXPECT_EQ(list.GetRowCount(), 1);
    EXPECT_TRUE(tree->ticks.at(1));
    ASSERT_EQ(map->Calls("put").size(), 1u) << "the second add asked the map for nothing";
    _tagVehiInfo row;
    ASSERT_TRUE(list.FindRow(1, &row));
    EXPECT_EQ(row.lMapEntry, map->Calls("put")[0].entry);
    EXPECT_EQ(row.nReady, 0);

    EXPECT_EQ(list.RemoveVehicle(1), 1);
    const auto removed = map->Calls("remove");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].entry, row.lMapEntry);
    EXPECT_FALSE(tree->ticks.at(1));
    EXPECT_FALSE(list.FindRow(1));
    // Without a row only the tree item is unticked.
    tree->ticks[1] = true;
    // The return value tells whether a row was removed. It is 0 here, yet the tree item is still
    // unticked, and the map entry is not removed a second time.
    EXPECT_EQ(list.RemoveVehicle(1), 0);
    EXPECT_FALSE(tree->ticks.at(1));
    EXPECT_EQ(map->Calls("remove").size(), 1u);
    EXPECT_TRUE(map->Faults().empty());
}

TEST_F(RealListTest, EachStateCountsInItsCountersAndGivesItsStatusKey)
{
    struct Case {
        const char* what;
        uint32_t status1;
        int32_t parkedSeconds;
        bool online;
        bool ioNames;
        int imageClass;
        const wchar_t* key;
        // The positions, as the cases below show them: online, offline, alarm, parked with ACC on,
        // parked with ACC off, no fix, input alarm. An online vehicle in a special state counts
        // twice, so the overspeed case gives 1 at the first position and 1 at the third.
        Counts counts;
    };
    const Case cases[] = {
        {"online", kValid, 0, true, false, 0, L"HaveSpeed", {1, 0, 0, 0, 0, 0, 0}},
        {"offline", kValid, 0, false, false, 1, L"NoSpeed", {0, 1, 0, 0, 0, 0, 0}},
        {"no fix", 0, 0, true, false, 2, L"Valid_Fail", {1, 0, 0, 0, 0, 1, 0}},
        {"alarm", kValid | kOverspeed, 0, true, false, 3, L"Warn_Except_Gps", {1, 0, 1, 0, 0, 0, 0}},
        {"parked, ACC on", kValid | kParked | kAccOn, 200, true, false, 9, L"ACC_On", {1, 0, 0, 1, 0, 0, 0}},
        {"parked, ACC off", kValid | kParked, 200, true, false, 10, L"ACC_Off", {1, 0, 0, 0, 1, 0, 0}},
        {"input alarm", kValid | (1u << 20), 0, true, true, 11, L"IO_Name", {1, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written in every pass, since the setting would otherwise stay on from one case to the
        // next. Only the input alarm case turns it on.
        Setting(INI_ID_IONAME_ENABLE, c.ioNames ? 1 : 0);
        _GPSVehicleState record = Running(DeviceOf(0), 114000000, 22500000, c.status1, 300);
        // Has to be set before Push, which hands the record to the model. The two parked cases use
        // 200 seconds, the others 0.
        record.Gps.nStateDuration = c.parkedSeconds;
        Push(record);
        COMMONVEHICLE_SetOnline(Vehicle(0), c.online ? 1 : 0);
        // A new list for each case starts with all counters at zero, so the expected counts come
        // from this one row.
        CRealVehiData fresh;
        ASSERT_TRUE(fresh.AddRow(Vehicle(0)));
        ASSERT_TRUE(fresh.RefreshRow(1));
        _tagVehiInfo row;
        ASSERT_TRUE(fresh.FindRow(1, &row));
        EXPECT_EQ(row.nImageClass, c.imageClass);
        EXPECT_EQ(row.nReady, 1);
        EXPECT_EQ(fresh.GetCounts(), c.counts);
        EXPECT_EQ(fresh.GetCellTextAt(0, CRealVehiData::kColumnStatus), c.key);
        // A second refresh of the same state changes no counter.
        EXPECT_EQ(fresh.UpdateStatusCounts(1, 0), 0);
        EXPECT_EQ(fresh.GetCounts(), c.counts);
        fresh.RemoveAll();
        EXPECT_EQ(fresh.GetCounts(), Counts{}) << "the row's contributions went with it";
    }
}

TEST_F(RealListTest, AnAlarmRowCountsOnlineOrOfflineByItsDevicesAndRemovingTheLastClearsTheCounters)
{
    Push(Running(DeviceOf(0), 114000000, 22500000, kValid | kOverspeed, 300));
    Push(Running(DeviceOf(1), 114000000, 22500000, kValid, 300));
    AddRefreshed(0);
    AddRefreshed(1);
    // Both vehicles are online and one of them is speeding: 2 online and 1 in alarm. The alarm is
    // counted beside the online state, not in place of it.
    EXPECT_EQ(list.GetCounts(), (Counts{2, 0, 1, 0, 0, 0, 0}));
    // The alarm vehicle goes offline before the next refresh of its class:
    // it counts as offline and in alarm.
    COMMONVEHICLE_SetOnline(Vehicle(0), 0);
    // Returns 1 because the row's share changed: one moves from online to offline, 2 and 0
    // becoming 1 and 1, and the alarm count stays 1.
    EXPECT_EQ(list.UpdateStatusCounts(1, 0), 1);
    EXPECT_EQ(list.GetCounts(), (Counts{1, 1, 1, 0, 0, 0, 0}));

    EXPECT_EQ(list.RemoveVehicle(2), 1);
    // Only the share of vehicle 2, one online, is taken away. The offline alarm vehicle keeps its
    // two contributions.
    EXPECT_EQ(list.GetCounts(), (Counts{0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(list.RemoveVehicle(1), 1);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.GetCounts(), Counts{});
    // A row that was never refreshed has no part in the counters.
    ASSERT_TRUE(list.AddRow(Vehicle(2)));
    EXPECT_EQ(list.UpdateStatusCounts(3, 0), 0);
    EXPECT_EQ(list.GetCounts(), Counts{});
}

TEST_F(RealListTest, CellsShowTheVehiclesRecordAndSortModeGivesFixedWidthKeys)
{
    Reload([](std::vector<_tagGPSDevInfo>&, std::vector<_tagGPSVehiDevRelation>& relations) {
        relations[0].uiCapability |= (1u << 10) | (1u << 7); // people counting, fuel
    });
    _GPSVehicleState parked = Running(DeviceOf(0), 114123456, 22654321, kValid | kParked | kAccOn, 123, 45);
    parked.Gps.nStateDuration = 100;
    parked.Gps.uiMileage = 56789;
    // Fuel is held in hundredths from bit 14 upwards, so 4550 comes back as Fuel:45.50. The OR
    // keeps the bits that Running has already set in this field.
    parked.Gps.uiSpeedFuel |= 4550u << 14;
    // The passenger count is read from bit 24 upwards; 7 comes back as Passengers:7 in column 8.
    parked.Gps.uiObd2 = 7u << 24;
    Push(parked);
    Push(Running(DeviceOf(1), 114000000, 22500000, kValid | kOverspeed, 900, 90));
    AddRefreshed(0);
    AddRefreshed(1);
    ASSERT_TRUE(list.AddRow(Vehicle(2))); // no record yet

    EXPECT_EQ(Cell(0, 0), L"V10001");
    EXPECT_EQ(Cell(0, 2), FormatGpsTime(parked.Gps.GpsTime));
    // No address resolved: the model's position text holds the coordinates.
    EXPECT_EQ(Cell(0, 3), COMMONVEHICLE_GetDevStr(Vehicle(0), VEHI_STR_POSITION));
    EXPECT_NE(Cell(0, 3).find(L"114.123456"), std::wstring::npos);
    const std::wstring speed = Cell(0, 4);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Whatever follows Parked in the cell is left open.
    EXPECT_EQ(speed.rfind(FormatGpsSpeedAndDirection(parked.Gps) + L",Parked", 0), 0u) << platform::WideToUtf8(speed);
    EXPECT_EQ(Cell(0, 5), L"");
    EXPECT_NE(Cell(0, 6), L"");
    EXPECT_EQ(Cell(0, 7), FormatLiCheng2String(parked.Gps));
    const std::wstring extra = Cell(0, 8);
    EXPECT_EQ(extra.rfind(L"Passengers:7,Fuel:45.50", 0), 0u) << platform::WideToUtf8(extra);
    EXPECT_EQ(Cell(0, 9), L"");
    EXPECT_EQ(Cell(0, 10), L"HaveSpeed");
    // The alarm cell of this vehicle was formatted above and came out empty, so its flag is 0. For
    // vehicle 1 the cell must likewise be read before the flag, as it is the formatting that sets
    // it.
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(Vehicle(0), VEHI_INT_ALARM), 0);

    EXPECT_NE(Cell(1, 5).find(L"Overspeed"), std::wstring::npos);
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(Vehicle(1), VEHI_INT_ALARM), 1) << "formatting the alarm cell sets the flag";
    EXPECT_EQ(Cell(1, 4).find(L","), std::wstring::npos) << "not parked: no second part";

    // Sort mode: no name, speed, heading and parked seconds, odometer.
    EXPECT_EQ(SortCell(0, 0), L"");
    // Five digits of speed, three of heading, then the parked seconds right-aligned in ten places:
    // 123, 45 and 100 give 00123, 045 and seven spaces before 100. The fixed widths make a plain
    // text comparison order the rows by number, speed first.
    EXPECT_EQ(SortCell(0, 4), L"00123045       100");
    EXPECT_EQ(SortCell(1, 4), L"00900090         0");
    // The raw odometer value, right-aligned in ten places, so that shorter numbers sort before
    // longer ones.
    EXPECT_EQ(SortCell(0, 7), L"     56789");

    // No valid GPS time: position, speed and the three status columns are empty.
    for (int column : {3, 4, 5, 6, 8})
        EXPECT_EQ(Cell(2, column), L"") << column;
    EXPECT_EQ(SortCell(2, 4), L"");
    EXPECT_EQ(Cell(2, 0), L"V10003");
}

TEST_F(RealListTest, CellRequestsWriteOnlyWhenAskedAndCutToTheBuffer)
{
    AddRefreshed(0);
    wchar_t text[8];
    const auto ask = [&](uint32_t mask, int item, int textMax) {
        // Copies the four letters and the terminator afresh for each request, so text left by an
        // earlier request cannot pass for an answer.
        std::wmemcpy(text, L"keep", 5);
        CRealVehiData::CellRequest request;
        request.mask = mask;
        request.item = item;
        request.subItem = 0;
        request.text = text;
        request.textMax = textMax;
        list.GetCellText(request);
        return std::wstring(text);
    };
    EXPECT_EQ(ask(0, 0, 8), L"keep") << "no text bit";
    EXPECT_EQ(ask(CRealVehiData::kMaskText, 5, 8), L"keep") << "no such row";
    // The size counts the terminator: of V10001 only four characters fit into 5.
    EXPECT_EQ(ask(CRealVehiData::kMaskText, 0, 5), L"V100");
    // A row whose vehicle the model no longer holds writes nothing either.
    Reload([](std::vector<_tagGPSDevInfo>& vehicles, std::vector<_tagGPSVehiDevRelation>& relations) {
        // The vehicle and its device relation go together. The list is not refreshed here, so row
        // 0 is still there but finds no vehicle behind it.
        vehicles.erase(vehicles.begin());
        relations.erase(relations.begin());
    });
    EXPECT_EQ(ask(CRealVehiData::kMaskText, 0, 8), L"keep");
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    // This overload clears the buffer even when it has no text to give, unlike GetCellText, which
    // left the old text in place just above.
    EXPECT_EQ(list.GetCellTextAt(0, 0, buffer, 4), 0);
    EXPECT_EQ(buffer[3], L'\0') << "zeroed first";
}

TEST_F(RealListTest, ThePositionCellAsksForTheAddressOnlyWhenTheListAsksAndLookupsRun)
{
    struct Events : IEventPaneLink {
        void AddRealVehicles(const int*, int) override {}
        void RemoveRealVehicles(const int*, int) override {}
        void RequestAddress(int vehicleId) override { asked.push_back(vehicleId); }
        void RefreshRunningVehicles(const std::map<int, int>&, int) override {}
        std::vector<int> asked;
    };
    const auto events = std::make_shared<Events>();
    SetCurrentEventPane(events);
    Push(Running(DeviceOf(0), 114000000, 22500000));
    AddRefreshed(0);
    const auto listAsks = [&](uint32_t mask) {
        wchar_t text[64];
        CRealVehiData::CellRequest request;
        request.mask = mask;
        // The item is not set: its default names the list's only row, which is why vehicle 1 is
        // the one asked for.
        request.subItem = CRealVehiData::kColumnPosition;
        request.text = text;
        request.textMax = 64;
        list.GetCellText(request);
    };
    listAsks(CRealVehiData::kMaskText);
    EXPECT_EQ(events->asked, std::vector<int>{1});
    listAsks(CRealVehiData::kMaskText | CRealVehiData::kMaskSortMode);
    list.GetCellTextAt(0, CRealVehiData::kColumnPosition);
    list.SuspendAddressLookups(true);
    listAsks(CRealVehiData::kMaskText);
    list.SuspendAddressLookups(false);
    EXPECT_EQ(events->asked, std::vector<int>{1}) << "sort keys, own reads and suspended lookups ask nothing";
    // With lookups allowed again the same cell asks once more. The earlier request for this
    // vehicle does not hold back a new one.
    listAsks(CRealVehiData::kMaskText);
    EXPECT_EQ(events->asked.size(), 2u);
}

// A sixth-generation fleet: vehicles have names of their own, so two can share one.
class RealListNamesTest : public RealListTest {
protected:
    RealListNamesTest() : RealListTest(false) {}
};

TEST_F(RealListNamesTest, SortingByNameAndSpeedAndTiesLeaveTheOrder)
{
    // Speeds of vehicles 1 to 4. They differ, so each sort by speed has exactly one right order:
    // ascending gives 4, 2, 3, 1.
    const uint32_t speeds[] = {300, 100, 200, 0};
    for (int i = 0; i < 4; ++i) {
        Push(Running(DeviceOf(i), 114000000, 22500000, kValid, speeds[i]));
        AddRefreshed(i);
    }
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4})) << "in the order added";
    // The second argument is the direction: 0 sorts descending, 1 ascending. The result tells
    // whether the column or the direction changed, and only then are the rows sorted.
    EXPECT_EQ(list.SetSortColumn(0, 0), 1);
    EXPECT_EQ(Order(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(list.SetSortColumn(0, 0), 0) << "unchanged: no sort";
    EXPECT_EQ(list.SetSortColumn(4, 1), 1);
    EXPECT_EQ(Order(), (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(list.SetSortColumn(4, 0), 1);
    EXPECT_EQ(Order(), (std::vector<int>{1, 3, 2, 4}));

    // Vehicles 2 and 3 renamed alike at the same speed: their keys are equal,
    // and no sort changes the order any more.
    Reload([](std::vector<_tagGPSDevInfo>& vehicles, std::vector<_tagGPSVehiDevRelation>&) {
        PutText(vehicles[1].szName, "Twin");
        PutText(vehicles[2].szName, "Twin");
    });
    // Vehicle 3 drops from 200 to 100, the speed of vehicle 2; the others keep theirs. Heading and
    // parked time are part of the key too, and are alike for both.
    for (int i = 0; i < 4; ++i)
        Push(Running(DeviceOf(i), 114000000, 22500000, kValid, i == 2 ? 100 : speeds[i]));
    // No row was refreshed since the reload: the cell takes the name from the model at the time it
    // is read.
    ASSERT_EQ(list.GetCellTextAt(list.IndexOfVehicle(2), 0), L"Twin");
    const std::vector<int> before = Order();
    // The new column is accepted, hence 1, but one tied pair is enough to leave all rows in place,
    // even vehicles 1 and 4, whose speeds of 300 and 0 differ.
    EXPECT_EQ(list.SetSortColumn(4, 1), 1);
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(list.SetSortColumn(0, 1), 1);
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(list.SetSortColumn(7, 1), 1);
    EXPECT_EQ(Order(), before) << "equal odometers too";
}

TEST_F(RealListTest, RefreshingAPositionPutsTheRowOnTheMapOnlyWhenAskedAndRedrawsAValidOne)
{
    Push(Running(DeviceOf(0), 114000000, 22500000));
    AddRefreshed(0);
    EXPECT_TRUE(map->Calls().empty()) << "without map follow and without insertion";

    // Here the row is put on the map first, as the redraw needs the entry that the put returns.
    // The tree then reveals the vehicle.
    list.RefreshRowPosition(1, 1, 1);
    auto calls = map->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "put");
    EXPECT_EQ(calls[1].what, "redraw");
    EXPECT_EQ(calls[1].entry, calls[0].entry);
    EXPECT_EQ(tree->revealed, std::vector<int>{1});

    // No position at all (no fix, no last fix, zero coordinates): no redraw.
    Push(Running(DeviceOf(1), 0, 0, 0));
    AddRefreshed(1);
    list.RefreshRowPosition(2, 1, 1);
    // The vehicle still gets its map entry. Only the redraw and the reveal in the tree depend on a
    // usable position.
    EXPECT_EQ(map->Calls("put").size(), 2u);
    EXPECT_EQ(map->Calls("redraw").size(), 1u);
    EXPECT_EQ(tree->revealed, std::vector<int>{1});

    // The map refuses the vehicle: nothing more is asked.
    map->refusePut = true;
    Push(Running(DeviceOf(2), 114000000, 22500000));
    AddRefreshed(2);
    list.RefreshRowPosition(3, 1, 1);
    EXPECT_EQ(map->Calls("redraw").size(), 1u);
    // Without a map pane nothing is put anywhere.
    SetCurrentMapPane(nullptr);
    // With the slot empty the call has to return quietly, without reaching for an entry or a pane.
    list.RefreshRowPosition(3, 1, 1);
    EXPECT_TRUE(map->Faults().empty());
}

TEST_F(RealListTest, ClicksAndLocatingPutTheVehicleOnTheMapAndSelectIt)
{
    Push(Running(DeviceOf(0), 114000000, 22500000));
    ASSERT_TRUE(list.AddRow(Vehicle(0)));
    // Not ready yet: the click puts it on the map but selects no tree item.
    list.OnClickList(0);
    EXPECT_EQ(map->Calls("put").size(), 1u);
    EXPECT_TRUE(tree->selected.empty());
    list.OnClickList(7); // no such row
    ASSERT_TRUE(list.RefreshRow(1));
    // Now that the refresh has made the row ready, the same click also selects the tree item, and
    // it uses the map entry from the first click.
    list.OnClickList(0);
    EXPECT_EQ(map->Calls("put").size(), 1u) << "on the map already";
    EXPECT_EQ(tree->selected, std::vector<int>{1});

    // The click on the ready row shows it on the map too.
    auto selects = map->Calls("select");
    // Just one selection after two clicks on this row: the click made before the row was ready put
    // the vehicle on the map without selecting it there.
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].entry, map->Calls("put")[0].entry);

    // Takes a vehicle id, where OnClickList takes a row position. The recorded calls are fetched
    // again below because the earlier result is a copy.
    list.LocateVehicle(1);
    selects = map->Calls("select");
    ASSERT_EQ(selects.size(), 2u);
    EXPECT_EQ(selects[1].entry, map->Calls("put")[0].entry);
    list.LocateVehicle(3); // no row
    EXPECT_EQ(map->Calls("select").size(), 2u);
    EXPECT_TRUE(map->Faults().empty());
}

// The operator may click a row while the real-time map is still loading: the
// map shows that vehicle once it is loaded, with or without map follow.
TEST_F(RealListTest, ARowClickedWhileTheMapLoadsIsShownOnceTheMapIsLoaded)
{
    // The value also serves as the vehicle index, so the passes use vehicle 2 and then vehicle 1,
    // and each starts with a vehicle that has no map entry yet.
    for (const int follow : {1, 0}) {
        SCOPED_TRACE(follow);
        list.SetMapFollow(follow);
        // Must come before AddRefreshed, since with map follow on adding the row would put the
        // vehicle on the map at once.
        map->refusePut = true; // not loaded: no vehicle goes on it
        Push(Running(DeviceOf(follow), 114000000, 22500000));
        AddRefreshed(follow);
        const size_t selectsBefore = map->Calls("select").size();
        list.OnClickList(list.IndexOfVehicle(VehicleId(follow)));
        EXPECT_EQ(map->Calls("select").size(), selectsBefore);

        map->refusePut = false;
        // Puts the rows on the map again, now with success, and then selects the vehicle whose
        // click is still waiting. The click is used up by this.
        list.PlaceRowsOnMap();
        const auto selects = map->Calls("select");
        ASSERT_EQ(selects.size(), selectsBefore + 1);
        const auto puts = map->Calls("put");
        ASSERT_FALSE(puts.empty());
        EXPECT_EQ(selects.back().entry, puts.back().entry);
        // Shown once: a later load shows nothing again.
        list.PlaceRowsOnMap();
        EXPECT_EQ(map->Calls("select").size(), selectsBefore + 1);
    }
    EXPECT_TRUE(map->Faults().empty());
}

TEST_F(RealListTest, RefreshAllDropsRowsOfVehiclesTheModelLostAndTheSummaryListsAlarms)
{
    Push(Running(DeviceOf(0), 114000000, 22500000, kValid | kOverspeed, 900));
    Push(Running(DeviceOf(1), 114000000, 22500000));
    AddRefreshed(0);
    AddRefreshed(1);
    // Vehicle 3 has had no record pushed. Its refresh succeeds all the same, and it adds nothing
    // to the summary.
    AddRefreshed(2);
    std::wstring summary;
    list.GetAlarmSummary(summary);
    // Each vehicle in alarm adds its name, a colon, its alarm text and two spaces. Vehicles
    // without an alarm are left out.
    EXPECT_EQ(summary, L"V10001:" + list.GetCellTextAt(0, CRealVehiData::kColumnAlarm) + L"  ");

    Reload([](std::vector<_tagGPSDevInfo>& vehicles, std::vector<_tagGPSVehiDevRelation>& relations) {
        vehicles.erase(vehicles.begin() + 1);
        relations.erase(relations.begin() + 1);
    });
    // Emptied so that the ticks checked below can come only from RefreshAll. Since at() fails on a
    // missing id, vehicle 2 must have been unticked expressly.
    tree->ticks.clear();
    list.RefreshAll();
    EXPECT_FALSE(list.FindRow(2));
    EXPECT_EQ(list.GetRowCount(), 2);
    EXPECT_TRUE(tree->ticks.at(1));
    EXPECT_TRUE(tree->ticks.at(3));
    EXPECT_FALSE(tree->ticks.at(2));
}

TEST(RealListLayout, ColumnsFollowThePlateSettingAndTheEditionAndTheMenuNeedsARow)
{
    // A plain TEST has no fixture to prepare the environment, so it is done here before the column
    // titles are asked for.
    fleet_test::EnsureEnvironment();
    const auto plain = fleet::RealListColumns(false, false);
    ASSERT_EQ(plain.size(), 11u);
    EXPECT_EQ(plain[0].title, L"Vehicle");
    // A width of 0 keeps the column in the list without showing it. The later columns keep their
    // numbers, so the status key can stay at 10 while hidden.
    EXPECT_EQ(plain[1].width, 0);
    EXPECT_EQ(plain[4].width, 110);
    EXPECT_EQ(plain[7].format, 0) << "mileage left-aligned";
    EXPECT_EQ(plain[8].format, 2);
    EXPECT_EQ(plain[10].title, L"Status");
    EXPECT_EQ(plain[10].width, 0);
    const auto other = fleet::RealListColumns(true, true);
    EXPECT_EQ(other[1].width, 70);
    EXPECT_EQ(other[4].width, 0);

    EXPECT_TRUE(fleet::RealListMenuItems(0).empty());
    const auto items = fleet::RealListMenuItems(3);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].command, 0);
    EXPECT_EQ(items[1].command, 33291);
    EXPECT_EQ(items[1].textId, 35051);
}

} // namespace
