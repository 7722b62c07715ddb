// The device pane's rules without a window: the status pass over a reply
// (devices, changed vehicles, online bytes, the closing gate), the model
// side of an online change (network data, the two-device counter rule), the
// re-sort queue and the drag data.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/fleet/device_pane/online_change.h"
#include "tarvenor/fleet/device_pane/resort_queue.h"
#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace device_pane_rules_test {

using devpane::OnlineNotice;

// The small fleet, with vehicle 9 of two devices (both online).
class DevicePaneRulesTest : public ::testing::Test {
protected:
    // The order matters: the session comes first, then the server level, then the fleet loaded
    // under both, and the online flags last because they need the loaded devices. If the load
    // fails, the ASSERT ends the set-up and the test body is skipped, while TearDown still runs.
    void SetUp() override
    {
        device_tree_env::StartSession(L"demo");
        // A generation-7 server: vehicles with devices of their own numbers.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2);
        test_fleet::Fleet fleet = device_tree_env::SmallFleet();
        fleet.vehicles.push_back({9, "Twin", 21, 1, 4, 2});
        ASSERT_TRUE(test_fleet::Load(fleet));
        for (int id : device_tree_env::kOnline)
            test_fleet::SetOnline(id, true);
        // These two flags are set directly on the vehicle's own device objects. The two-device
        // test depends on both starting at 1, so that taking one away still leaves the other
        // online.
        for (int d = 0; d < 2; ++d)
            COMMONDEV_SetOnline(Device(9, d), 1);
    }
    void TearDown() override
    {
        test_fleet::Clear();
        // The server level lives in a process-wide object, so it outlasts the fixture. Left at 2,
        // it would change what later tests in the same program see.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    }

    static long Vehicle(int id) { return test_fleet::FindVehicle(id); }
    // The vehicle's own device object (the vehicle's state follows these).
    static long Device(int vehicle, int index)
    {
        // Looks the number up among the devices of one vehicle. ManagerDevice looks up the same
        // number in the device manager, so a test picks the object it means to check: online flags
        // and network data are read here, the running status there.
        return COMMONVEHICLE_GetDevice(Vehicle(vehicle), test_fleet::DeviceNumber(vehicle, index).c_str());
    }
    static long ManagerDevice(int vehicle, int index)
    {
        return COMMONMGRDEV_FindDvsDeviceByIDNO(test_fleet::DeviceNumber(vehicle, index).c_str());
    }
    static bool VehicleOnline(int id) { return COMMONVEHICLE_GetDevInt(Vehicle(id), VEHI_INT_ONLINE) != 0; }

    static _GPSVehicleState Record(const std::string& device, int32_t longitude)
    {
        _GPSVehicleState record{};
        // The id is copied without its terminator. The record was zeroed just above, so an id
        // shorter than the field still ends in a zero byte.
        std::memcpy(record.szDevIDNO, device.data(), device.size());
        record.Gps.nLongitude = longitude;
        record.Gps.nLatitude = 22500000;
        record.Gps.uiStatus1 = 1;
        record.Gps.GpsTime = GpsTimePack(2030, 1, 2, 3, 4, 5); // newer than anything the devices had
        return record;
    }

    // One pass; the notices it handed on.
    static std::vector<std::pair<std::string, int>> Pass(const std::vector<_GPSVehicleState>& records,
                                                        const int8_t* online, devpane::StatusPassResult* result = nullptr)
    {
        // The gate starts open and nothing here closes it, so a pass made through this helper
        // isn't cut short. The closing test calls ApplyStatusRecords itself because its callback
        // has to reach the gate.
        std::atomic<intptr_t> open{1};
        std::vector<std::pair<std::string, int>> notices;
        const auto r = devpane::ApplyStatusRecords(records.data(), online, static_cast<int>(records.size()), open,
                                                   [&](const OnlineNotice& n) {
                                                       // The id goes into a std::string, so the list stays
                                                       // usable after the callback and the pass have ended.
                                                       notices.emplace_back(n.deviceId, n.online);
                                                   });
        if (result)
            *result = r;
        return notices;
    }
};

TEST_F(DevicePaneRulesTest, StatusPassHandsOnOnlyVehiclesWhoseStateChanged)
{
    // 1 online stays online, 3 offline stays offline, 2 goes offline, 6 comes online.
    const std::vector<_GPSVehicleState> records = {Record("D1-1", 114000000), Record("D3-1", 114100000),
                                                   Record("D2-1", 114200000), Record("D6-1", 114300000),
                                                   Record("nobody", 1)};
    // Byte i belongs to record i. The last byte says online for an id that no device has, which
    // shows that an unknown device yields no notice whatever its byte says.
    const int8_t online[] = {1, 0, 0, 1, 1};
    devpane::StatusPassResult result;
    const auto notices = Pass(records, online, &result);
    EXPECT_EQ(notices, (std::vector<std::pair<std::string, int>>{{"D2-1", 0}, {"D6-1", 1}}));
    // The count covers the records walked, the unknown id included: five records in, five counted,
    // although two led to a change.
    EXPECT_EQ(result.records, 5);
    EXPECT_EQ(result.changes, 2);
    // Every known device took its record; only changed vehicles took theirs.
    const _GPSVehicleState* running = COMMONDEV_GetVehiRunning(ManagerDevice(1, 0));
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(std::string(running->szDevIDNO), "D1-1");
}

TEST_F(DevicePaneRulesTest, StatusPassWithoutOnlineBytesChangesNoVehicle)
{
    // A null byte array means that the reply says nothing about states. The records are still
    // applied, but vehicle 2 must stay online and vehicle 6 offline, as the set-up left them.
    const auto notices = Pass({Record("D2-1", 114200000), Record("D6-1", 114300000)}, nullptr);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(VehicleOnline(2));
    EXPECT_FALSE(VehicleOnline(6));
}

TEST_F(DevicePaneRulesTest, ClosingTheGateEndsThePassBeforeTheNextRecord)
{
    // Vehicles 6 and 8 both start offline and both have the byte 1, so a pass that went on after
    // the gate closed would hand on a second notice and turn vehicle 8 online.
    const std::vector<_GPSVehicleState> records = {Record("D6-1", 1), Record("D8-1", 2), Record("D3-1", 3)};
    const int8_t online[] = {1, 1, 1};
    std::atomic<intptr_t> open{1};
    int posted = 0;
    const auto result = devpane::ApplyStatusRecords(records.data(), online, 3, open, [&](const OnlineNotice&) {
        ++posted;
        open.store(0); // the pane shuts while the first notice is handed on
    });
    // The record during which the gate closed is finished and counted. The gate is looked at
    // between records, not in the middle of one.
    EXPECT_EQ(result.records, 1);
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(VehicleOnline(8));
}

TEST_F(DevicePaneRulesTest, OnlineRecordSetsAddressAndPortAndKeepsTheRest)
{
    const long device = Device(6, 0);
    // Values other than zero are put in first, so that a field overwritten with zero can be told
    // from one left alone.
    COMMONDEV_SetIPPort(device, 0x0100007F, 6605);
    COMMONDEV_SetProtocol(device, 5);
    COMMONDEV_SetFactoryType(device, 7);
    COMMONDEV_SetDiskType(device, 2);
    // As an online notice of the status channel makes it: no network data.
    const devpane::OnlineOutcome outcome = devpane::ApplyOnlineToModel(devpane::MakeOnlineAlarm("D6-1", true));
    EXPECT_EQ(outcome.vehicle, Vehicle(6));
    EXPECT_TRUE(outcome.changed);
    EXPECT_TRUE(outcome.moveCounters);
    EXPECT_TRUE(VehicleOnline(6));
    // The port goes from 6605 to 0 because address and port are taken from the record even when it
    // has none. Protocol 5, factory type 7 and disk type 2 survive, so a zero in those three
    // counts as not given.
    EXPECT_EQ(COMMONDEV_GetDevInt(device, DEV_INT_PORT), 0);
    EXPECT_EQ(COMMONDEV_GetDevInt(device, DEV_INT_PROTOCOL), 5);
    EXPECT_EQ(COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_TYPE), 7);
    EXPECT_EQ(COMMONDEV_GetDevInt(device, DEV_INT_DISK_TYPE), 2);

    // A server's record with its values sets them.
    _tagGPSVehicleAlarm full = devpane::MakeOnlineAlarm("D6-1", true);
    // The port comes from nParam2, the protocol from nParam3 and the factory type from nParam4. Of
    // the last one and of the disk type the low byte is kept: 0x109 gives 9 and 0x104 gives 4.
    full.nParam2 = 7000;
    full.nParam3 = 3;
    full.nParam4 = 0x109; // low byte
    full.usDiskType = 0x104;
    const auto again = devpane::ApplyOnlineToModel(full);
    // The network data below is still taken although the state didn't change; the two results are
    // independent of each other.
    EXPECT_FALSE(again.changed); // online already
    EXPECT_EQ(COMMONDEV_GetDevInt(device, DEV_INT_PORT), 7000);
    EXPECT_EQ(COMMONDEV_GetDevInt(device, DEV_INT_PROTOCOL), 3);
    EXPECT_EQ(COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_TYPE), 9);
    EXPECT_EQ(COMMONDEV_GetDevInt(device, DEV_INT_DISK_TYPE), 4);

    // An unknown id gives vehicle 0, which a caller can test before it uses the outcome.
    EXPECT_EQ(devpane::ApplyOnlineToModel(devpane::MakeOnlineAlarm("nobody", true)).vehicle, 0);
}

TEST_F(DevicePaneRulesTest, TwoDeviceVehicleMovesCountersOnlyWhenBothAreOffline)
{
    // The first device goes offline while the second stays online.
    auto first = devpane::ApplyOnlineToModel(devpane::MakeOnlineAlarm("D9-1", false));
    // The device's own flag follows the alarm at once. The counters stay put because the other
    // device still keeps the vehicle online.
    EXPECT_EQ(COMMONDEV_GetDevInt(Device(9, 0), DEV_INT_ONLINE), 0);
    EXPECT_FALSE(first.moveCounters);
    // Offline records of a one-device vehicle always move them.
    const auto single = devpane::ApplyOnlineToModel(devpane::MakeOnlineAlarm("D2-1", false));
    EXPECT_TRUE(single.changed);
    EXPECT_TRUE(single.moveCounters);
    // Now the second goes too.
    COMMONDEV_SetOnline(Device(9, 0), 1);
    // The flags are swapped by hand: the first device is online again and the second is off. The
    // next alarm therefore takes away the last online device, and both the change and the counter
    // move are due.
    COMMONDEV_SetOnline(Device(9, 1), 0);
    const auto second = devpane::ApplyOnlineToModel(devpane::MakeOnlineAlarm("D9-1", false));
    EXPECT_TRUE(second.changed);
    EXPECT_TRUE(second.moveCounters);
}

TEST_F(DevicePaneRulesTest, OnlineAlarmCarriesTheIdCutToItsFieldAndTheType)
{
    const _tagGPSVehicleAlarm on = devpane::MakeOnlineAlarm("0123456789012345678901234567890123456789", true);
    // Forty characters go in and 31 come out, so an id that is too long is cut and still ends in a
    // terminator.
    EXPECT_EQ(std::string(on.szDevIDNO), "0123456789012345678901234567890");
    EXPECT_EQ(on.sAlarmType, 17);
    EXPECT_EQ(devpane::MakeOnlineAlarm("D1-1", false).sAlarmType, 67);
    // These offsets pin the record's layout. A member added, reordered or packed differently ahead
    // of either field would shift it and fail here.
    EXPECT_EQ(offsetof(_tagGPSVehicleAlarm, sAlarmType), 144u);
    EXPECT_EQ(offsetof(_tagGPSVehicleAlarm, usDiskType), 422u);
}

TEST(DevicePaneResortQueue, EachLevelOnceUntilDrained)
{
    devpane::CResortQueue queue;
    // The test gives the queue two distinct addresses as tree items. They are compared but not
    // followed, so plain ints can stand behind them.
    int levels[2];
    auto* a = reinterpret_cast<HTREEITEM>(&levels[0]);
    auto* b = reinterpret_cast<HTREEITEM>(&levels[1]);
    for (HTREEITEM level : {a, b, a, a, b, static_cast<HTREEITEM>(nullptr)})
        queue.Push(level);
    // Six pushes leave two entries: the repeats of a and b are dropped, and so is the null item.
    EXPECT_EQ(queue.Size(), 2u);
    std::vector<HTREEITEM> taken;
    // TakeFirst returns false once the queue is empty, which ends the loop. The checks below ask
    // for two different levels and leave their order open.
    for (HTREEITEM level = nullptr; queue.TakeFirst(level);)
        taken.push_back(level);
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_NE(taken[0], taken[1]);
    queue.Push(a);
    // Clear must drop the level just pushed, so the next take finds nothing.
    queue.Clear();
    HTREEITEM none = nullptr;
    EXPECT_FALSE(queue.TakeFirst(none));
}

TEST(DevicePaneDrag, ChannelAndNodeDataUnderTheirFormats)
{
    const int32_t channel = devpane::RegisterDragFormat("V_DEV_CHN_DRAG");
    const int32_t node = devpane::RegisterDragFormat("V_DEV_NODE_DRAG");
    EXPECT_NE(channel, node);
    // Windows gives registered clipboard formats numbers from 0xC000 upwards. Registering the same
    // name again returns the same number, which is how the two ends of a drag agree on a format.
    EXPECT_GE(channel, 0xC000);
    EXPECT_EQ(devpane::RegisterDragFormat("V_DEV_CHN_DRAG"), channel);

    struct Case {
        devpane::DevDrag drag;
        int32_t format, first, second;
    };
    // A channel drag carries its two arguments in the order given, 7 then 3. A node drag puts the
    // kind first and the id second, so vehicle 7 becomes 3, 7. The root has no id of its own: the
    // 99 passed in comes out as 0.
    const Case cases[] = {
        {devpane::MakeChannelDrag(7, 3), channel, 7, 3},
        {devpane::MakeNodeDrag(devpane::NodeKind::Vehicle, 7), node, 3, 7},
        {devpane::MakeNodeDrag(devpane::NodeKind::Root, 99), node, 1, 0},
        {devpane::MakeNodeDrag(devpane::NodeKind::Group, 21), node, 2, 21},
        {devpane::MakeNodeDrag(devpane::NodeKind::CustomList, 4), node, 4, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.drag.format, c.format);
        EXPECT_EQ(c.drag.values[0], c.first);
        EXPECT_EQ(c.drag.values[1], c.second);
    }
}

} // namespace device_pane_rules_test
