// The running subscription's handling of pushed records, called as the
// library's thread calls it: the model updates, the two-device rule, the
// ignore setting, map follow, extended state; and the main window's rule
// for online and offline reports.
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/tests/fleet_fixture.h"

#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/setting_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace fleet_test;

// The device manager's copy of a device, and a vehicle's own.
const _GPSVehicleState* ManagerRecord(const std::string& id)
{
    return COMMONDEV_GetVehiRunning(COMMONMGRDEV_FindDvsDeviceByIDNO(id.c_str()));
}
const _GPSVehicleState* VehicleDeviceRecord(long vehicle, const std::string& id)
{
    // A vehicle's copy can lag behind the manager's: the two-device rule updates one and leaves
    // the other, which is why the tests look at both.
    return COMMONDEV_GetVehiRunning(COMMONVEHICLE_GetDevice(vehicle, id.c_str()));
}

// Hands records straight to the static handlers on the test's own thread, with the subscription as
// the user pointer. The effects are therefore visible as soon as the call returns, and no server
// or polling is needed.
class RunningTest : public FleetTest {
protected:
    explicit RunningTest(int vehicles = 4, int devicesPerVehicle = 1) : FleetTest(vehicles, devicesPerVehicle) {}

    void SetUp() override
    {
        FleetTest::SetUp();
        // The recorder becomes the current map pane, so calls that map follow makes can be counted
        // and inspected.
        SetCurrentMapPane(map);
    }

    void Push(const _GPSVehicleState& record) { CVehicleRunning::OnRunningRaw(&record, &running); }
    // Works out the expected block with the same converter, on a copy, so that the record to be
    // pushed keeps its raw coordinates.
    static _tagGPSVehicleGps Converted(const _GPSVehicleState& record)
    {
        _GPSVehicleState copy = record;
        CStaticObject<CGpsConvert>::GetInstance()->GPSConvert(copy.szDevIDNO, &copy.Gps);
        return copy.Gps;
    }

    CRealVehiData list;
    CVehicleRunning running{&list};
    std::shared_ptr<MapRecorder> map = std::make_shared<MapRecorder>();
};

TEST_F(RunningTest, APushedRecordReachesDeviceAndVehicleUnlessIgnored)
{
    // A map whose coordinates differ from the terminals', so that the
    // converted and the raw block differ.
    Setting(INI_ID_MAP_MAPTYPE, 3);
    const _GPSVehicleState first = Running(DeviceOf(0), 114123456, 22654321);
    const _tagGPSVehicleGps converted = Converted(first);
    // Guards the checks below: if conversion left the longitude alone, they could not tell which
    // block was stored where.
    ASSERT_NE(converted.nLongitude, 114123456);
    Push(first);
    ASSERT_NE(ManagerRecord(DeviceOf(0)), nullptr);
    EXPECT_EQ(ManagerRecord(DeviceOf(0))->Gps.nLongitude, converted.nLongitude) << "the device stores the converted block";
    EXPECT_EQ(VehicleDeviceRecord(Vehicle(0), DeviceOf(0))->Gps.nLatitude, converted.nLatitude);
    ASSERT_NE(COMMONVEHICLE_GetVehicleGPS(Vehicle(0)), nullptr);
    EXPECT_EQ(COMMONVEHICLE_GetVehicleGPS(Vehicle(0))->nLongitude, 114123456) << "the vehicle keeps the raw block";
    EXPECT_EQ(COMMONVEHICLE_GetVehicleGPS(Vehicle(0))->nLatitude, 22654321);

    // With setting 106 on nothing changes.
    Setting(INI_ID_IS_IGNORE_NEW_GPS, 1);
    // Its longitude of 115000000 differs from the stored one, so a record let through would be
    // seen in the vehicle's block.
    Push(Running(DeviceOf(0), 115000000, 23000000));
    EXPECT_EQ(ManagerRecord(DeviceOf(0))->Gps.GpsTime, first.Gps.GpsTime);
    EXPECT_EQ(COMMONVEHICLE_GetVehicleGPS(Vehicle(0))->nLongitude, 114123456);
    Setting(INI_ID_IS_IGNORE_NEW_GPS, 0);

    // A device the model does not hold, and a device id that fills its field.
    Push(Running("99999", 115000000, 23000000));
    _GPSVehicleState unterminated = Running(DeviceOf(1), 115000000, 23000000);
    // Every byte of the field is overwritten, leaving no terminating zero, so code that reads the
    // id as a plain string would run on into the following members.
    std::memset(unterminated.szDevIDNO, '1', sizeof unterminated.szDevIDNO);
    Push(unterminated);
    // Vehicle 1 has had no valid record, so its longitude stays 0 unless one of the two bad
    // records is credited to it.
    EXPECT_EQ(COMMONVEHICLE_GetVehicleGPS(Vehicle(1))->nLongitude, 0);
}

TEST_F(RunningTest, MapFollowMovesOnlyRowsOnTheMapAndOnlyWithTheSetting)
{
    struct Case {
        const char* what;
        int follow;
        bool row;
        int calibrated;
        bool moved;
        int direction;
    };
    // With calibration on, the heading becomes one of eight 45 degree sectors: (100 + 22) / 45 is
    // 2 and the mask leaves 2. The mask matters near a full circle, where 350 gives 372 / 45 = 8,
    // which wraps to 0.
    const Case cases[] = {
        {"follow off, row on the map", 0, true, 0, false, 0},
        {"follow on, no row", 1, false, 0, false, 0},
        {"follow on, row on the map", 1, true, 0, true, 100},
        {"calibrated headings", 1, true, 1, true, (100 + 22) / 45 & 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list and subscription for each case, so neither the row nor the follow flag
        // carries over.
        CRealVehiData rows;
        CVehicleRunning subscription(&rows);
        subscription.SetMapFollow(c.follow);
        Setting(INI_ID_IS_CALIBRATION_DIRECTION, c.calibrated);
        // The recorder is shared by the cases, so only the increase is compared. The count is
        // taken before the row is placed, which means that placing it must not cause an "info"
        // call either.
        const auto calls = map->Calls("info").size();
        if (c.row) {
            ASSERT_TRUE(rows.AddRow(Vehicle(0)));
            ASSERT_TRUE(rows.RefreshRow(1));
            rows.RefreshRowPosition(1, 0, 1); // on the map whatever the setting
        }
        // The last argument is the heading, 100, which the uncalibrated case expects to find
        // unchanged on the map.
        const _GPSVehicleState record = Running(DeviceOf(0), 114123456, 22654321, kValid, 300, 100);
        CVehicleRunning::OnRunningRaw(&record, &subscription);
        const auto info = map->Calls("info");
        ASSERT_EQ(info.size(), calls + (c.moved ? 1 : 0));
        if (c.moved) {
            // The map entry is given out when the row is placed, so it is read from the row
            // instead of being written into the case table.
            _tagVehiInfo row;
            ASSERT_TRUE(rows.FindRow(1, &row));
            const _tagGPSVehicleGps converted = Converted(record);
            EXPECT_EQ(info.back().entry, row.lMapEntry);
            // The records hold millionths of a degree and the map takes degrees: 114123456 would
            // become 114.123456.
            EXPECT_DOUBLE_EQ(info.back().longitude, converted.nLongitude / 1e6);
            EXPECT_DOUBLE_EQ(info.back().latitude, converted.nLatitude / 1e6);
            EXPECT_EQ(info.back().direction, c.direction);
            EXPECT_EQ(info.back().image, 0);
        }
        rows.RemoveAll();
    }
    // Checked once after the loop, so it covers the map calls of all four cases.
    EXPECT_TRUE(map->Faults().empty());
}

TEST_F(RunningTest, ExtendedStateOfKindOneReachesTheVehicle)
{
    _tagVehiStateExData record{};
    PutText(record.szDevIDNO, DeviceOf(0));
    _tagGPSVehicleStateExDataAlarm block{};
    block.uiExFlags = 0x5;
    block.nExValue4 = 77;
    std::memcpy(record.ucAlarmState, &block, sizeof block);

    // The ignored kind goes first, while the flags are still 0. After a record of kind 1 the same
    // block would already be stored, and a wrongly accepted kind 2 would go unnoticed.
    record.uiDataKind = 2;
    CVehicleRunning::OnStateExData(&record, &running);
    EXPECT_EQ(COMMONVEHICLE_GetGPSVehicleStateExData(Vehicle(0)).uiExFlags, 0u) << "other kinds are ignored";
    record.uiDataKind = 1;
    CVehicleRunning::OnStateExData(&record, &running);
    EXPECT_EQ(COMMONVEHICLE_GetGPSVehicleStateExData(Vehicle(0)).uiExFlags, 0x5u);
    EXPECT_EQ(COMMONVEHICLE_GetGPSVehicleStateExData(Vehicle(0)).nExValue4, 77);
    PutText(record.szDevIDNO, "99999");
    CVehicleRunning::OnStateExData(&record, &running); // no such vehicle: nothing
}

// One vehicle with two devices: "10001" (main) and "10001-2".
class TwoDeviceTest : public RunningTest {
protected:
    // One vehicle with two devices, so the relation list that Reload passes out has two entries.
    TwoDeviceTest() : RunningTest(1, 2) {}
};

TEST_F(TwoDeviceTest, AReportingDeviceOfTestFiftyFiveKeepsTheVehicleWhileTheOtherIsOnline)
{
    // The vehicle keeps its old state only when both conditions hold; with either one false the
    // push goes through to it.
    struct Case {
        const char* what;
        bool passes55;
        bool otherOnline;
        bool vehicleUpdated;
    };
    const Case cases[] = {
        {"test 55, other online", true, true, false},
        {"test 55, other offline", true, false, true},
        {"no test 55, other online", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loads the model anew for each case. Otherwise the third case would find the longitude
        // 114123456 left by the second and pass without an update.
        Reload([&c](std::vector<_tagGPSDevInfo>&, std::vector<_tagGPSVehiDevRelation>& relations) {
            ASSERT_EQ(relations.size(), 2u);
            // Entry 0 belongs to the reporting device "10001" and entry 1 to the other device. The
            // capability bit is set on the first and the online state on the second, since the
            // rule asks one question of each.
            relations[0].uiCapability = c.passes55 ? 1u : 0u;
            relations[1].nOnline = c.otherOnline ? 1 : 0;
        });
        const _GPSVehicleState record = Running("10001", 114123456, 22654321);
        Push(record);
        ASSERT_NE(ManagerRecord("10001"), nullptr);
        EXPECT_EQ(ManagerRecord("10001")->Gps.GpsTime, record.Gps.GpsTime) << "the device always takes it";
        const _GPSVehicleState* own = VehicleDeviceRecord(Vehicle(0), "10001");
        ASSERT_NE(own, nullptr);
        // Comparing the equality with the expected flag checks both outcomes in one line: the new
        // time must be there when the vehicle is updated and must be absent when it is not.
        EXPECT_EQ(own->Gps.GpsTime == record.Gps.GpsTime, c.vehicleUpdated);
        EXPECT_EQ(COMMONVEHICLE_GetVehicleGPS(Vehicle(0))->nLongitude == 114123456, c.vehicleUpdated);
    }
}

} // namespace
