// The simulated fleet: ids, records and the alarm source.
#include "tools/platform-sim/fleet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Exercises the simulated fleet that supplies vehicle positions, state records and alarms.
// Positions move only when the fleet is stepped, either by hand or by the timer that Start runs,
// and running and alarm records both reflect the position a vehicle has at that moment. Vehicles
// can also join later, be pinned to a place or be parked. Alarms reach registered listeners
// whether raised by hand or by the timer, so a listener has to guard what it shares with the
// test's thread.
TEST(Fleet, DevicesAndGroups)
{
    sim::Fleet fleet(4);
    const auto vehicles = fleet.Vehicles();
    ASSERT_EQ(vehicles.size(), 4u);
    EXPECT_EQ(vehicles[0].deviceId, "10001");
    EXPECT_EQ(vehicles[3].deviceId, "10004");
    EXPECT_EQ(vehicles[0].group, 1);
    EXPECT_EQ(vehicles[1].group, 2);
    EXPECT_EQ(vehicles[3].group, 1);
    EXPECT_EQ(fleet.Devices(), (std::vector<std::string>{"10001", "10002", "10003", "10004"}));
    EXPECT_TRUE(fleet.HasDevice("10002"));
    EXPECT_FALSE(fleet.HasDevice("10005"));
    // A fleet of no vehicles is valid and lists no devices.
    EXPECT_TRUE(sim::Fleet(0).Devices().empty());
}

TEST(Fleet, RunningRecordMovesAlongTheRoute)
{
    sim::Fleet fleet(2);
    const _GPSVehicleState before = fleet.RunningRecord("10002");
    EXPECT_STREQ(before.szDevIDNO, "10002");
    EXPECT_NE(before.Gps.nLongitude, 0);
    EXPECT_NE(before.Gps.nLatitude, 0);
    EXPECT_TRUE(before.Gps.uiStatus1 & kGpsStatus1Valid);
    const uint32_t time = before.Gps.GpsTime;
    // The time is packed into bit fields: the low six bits hold the years since 2000, so 26 stands
    // for 2026, and the next four bits hold the month.
    EXPECT_GE(time & 0x3F, 26u);                 // a year from 2026 on
    EXPECT_GE((time >> 6) & 0xF, 1u);            // a month

    fleet.Step();
    const _GPSVehicleState after = fleet.RunningRecord("10002");
    EXPECT_NE(after.Gps.nLongitude, before.Gps.nLongitude);
    EXPECT_GT(after.Gps.uiMileage, before.Gps.uiMileage);
    EXPECT_EQ(fleet.Steps(), 1u);
    // Around the square and back to the start.
    for (int i = 1; i < 80; ++i)
        fleet.Step();
    // One step was made before the loop and 79 in it, so this is the position after 80 steps, one
    // full lap. A change to the length of the route needs a matching change to the loop's bound.
    const _GPSVehicleState round = fleet.RunningRecord("10002");
    EXPECT_EQ(round.Gps.nLongitude, before.Gps.nLongitude);
    EXPECT_EQ(round.Gps.nLatitude, before.Gps.nLatitude);

    // An unknown device: the id and no position.
    const _GPSVehicleState unknown = fleet.RunningRecord("nobody");
    // The asked id is echoed even when no vehicle has it; the cleared valid bit and zero
    // coordinates tell the caller that there is no fix.
    EXPECT_STREQ(unknown.szDevIDNO, "nobody");
    EXPECT_EQ(unknown.Gps.nLongitude, 0);
    EXPECT_EQ(unknown.Gps.uiStatus1, 0u);
    // A long id is cut to 31 characters and stays terminated.
    const _GPSVehicleState longId = fleet.RunningRecord(std::string(40, 'x'));
    EXPECT_EQ(std::string(longId.szDevIDNO), std::string(31, 'x'));
}

TEST(Fleet, StateExAndAlarmRecords)
{
    sim::Fleet fleet(1);
    const _tagVehiStateExData ex = fleet.StateExRecord("10001");
    EXPECT_STREQ(ex.szDevIDNO, "10001");
    EXPECT_EQ(ex.uiDataKind, 1u);

    // Pinning the vehicle gives the alarm records known coordinates to be compared with, instead
    // of a point on the route.
    fleet.SetPosition("10001", 114000000, 22600000);
    const _tagGPSVehicleAlarm a = fleet.AlarmRecord("10001", 11, 3);
    const _tagGPSVehicleAlarm b = fleet.AlarmRecord("10001", 11, 3);
    EXPECT_STREQ(a.szDevIDNO, "10001");
    EXPECT_EQ(a.sAlarmType, 11);
    EXPECT_EQ(a.sSubType, 3);
    EXPECT_EQ(a.Gps.nLongitude, 114000000);
    EXPECT_EQ(a.Gps.nLatitude, 22600000);
    EXPECT_NE(a.AlarmTime, 0u);
    EXPECT_STRNE(a.szAlarmId, b.szAlarmId);   // every alarm has its own id
}

TEST(Fleet, AJoinedVehicleDrivesItsOwnRouteAndItsAlarmsCarryItsPosition)
{
    sim::Fleet fleet(2);
    const std::string joined = fleet.AddVehicle("New vehicle", 3, 4);
    ASSERT_TRUE(fleet.Changes().HasDevice(fleet, joined));
    // The route of its vehicle id (3), apart from the others'.
    const sim::FleetRoute route = fleet.RouteOf(2);
    const _GPSVehicleState start = fleet.RunningRecord(joined);
    EXPECT_TRUE(start.Gps.uiStatus1 & kGpsStatus1Valid);
    EXPECT_EQ(start.Gps.nLongitude, route.longitude);
    EXPECT_EQ(start.Gps.nLatitude, route.latitude);
    EXPECT_NE(start.Gps.nLongitude, fleet.RunningRecord("10002").Gps.nLongitude);

    fleet.Step();
    const _GPSVehicleState moved = fleet.RunningRecord(joined);
    // The first step of the route goes towards greater longitude, which is why a strict increase
    // can be expected here.
    EXPECT_GT(moved.Gps.nLongitude, start.Gps.nLongitude);
    const _tagGPSVehicleAlarm alarm = fleet.AlarmRecord(joined, 36);
    EXPECT_EQ(alarm.sAlarmType, 36);
    EXPECT_TRUE(alarm.Gps.uiStatus1 & kGpsStatus1Valid);
    EXPECT_EQ(alarm.Gps.nLongitude, moved.Gps.nLongitude);
    // No step was made between the two records, so the alarm has to match the running record
    // exactly.
    EXPECT_EQ(alarm.Gps.nLatitude, moved.Gps.nLatitude);

    fleet.SetPosition(joined, 114000000, 22600000);
    EXPECT_EQ(fleet.RunningRecord(joined).Gps.nLongitude, 114000000);
    fleet.ParkWithAccOff(joined);
    EXPECT_FALSE(fleet.RunningRecord(joined).Gps.uiStatus1 & kGpsStatus1Acc);
}

TEST(Fleet, AlarmSourceReachesListeners)
{
    sim::Fleet fleet(3);
    std::mutex lock;
    std::vector<std::string> seen;
    // The lambda captures locals by reference and is also called while the timer runs, hence the
    // lock around the list.
    const int id = fleet.AddAlarmListener([&](const _tagGPSVehicleAlarm& a) {
        std::lock_guard<std::mutex> g(lock);
        seen.push_back(a.szDevIDNO);
    });
    // The list is checked straight after this call, so the alarm has to be delivered before
    // RaiseAlarm returns.
    fleet.RaiseAlarm("10002");
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(seen, std::vector<std::string>{"10002"});
    }

    // The timer raises alarms for the vehicles in turn.
    fleet.SetAlarmEvery(10);
    ASSERT_TRUE(fleet.Start(20));
    // A generous limit for slow machines; the loop leaves as soon as four alarms are in, one
    // raised by hand and three by the timer.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            // The lock lives only in this inner block, so it is released before the sleep and the
            // listener can add alarms meanwhile.
            std::lock_guard<std::mutex> g(lock);
            if (seen.size() >= 4)
                break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), end);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fleet.Stop();
    {
        std::lock_guard<std::mutex> g(lock);
        // Entry 0 is the alarm raised by hand. The timer's turn begins at the first vehicle and
        // does not continue after 10002; later entries may exist and are not checked.
        EXPECT_EQ(seen[1], "10001");
        EXPECT_EQ(seen[2], "10002");
        EXPECT_EQ(seen[3], "10003");
    }
    EXPECT_GT(fleet.Steps(), 0u);

    // The listener refers to locals of this test, so it is removed before they go. An unchanged
    // count after one more alarm shows that it is no longer called.
    fleet.RemoveAlarmListener(id);
    const size_t count = seen.size();
    fleet.RaiseAlarm("10001");
    EXPECT_EQ(seen.size(), count);
}

} // namespace
