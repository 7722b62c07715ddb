// The periodic status refresh over the subscribed devices: each pushed
// vehicle taken once, the tree icons to change collected, and slices that
// run out of time resuming where they stopped.
#include "tarvenor/fleet/push_data/status_refresh_pass.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/tests/fleet_fixture.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/device/dev_props.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using namespace fleet_test;

class StatusPassTest : public FleetTest {
protected:
    StatusPassTest() : FleetTest(4) {}

    void SetUp() override
    {
        FleetTest::SetUp();
        for (int i = 0; i < 4; ++i)
            devices[COMMONDEV_GetDevInt(COMMONMGRDEV_FindDvsDeviceByIDNO(DeviceOf(i).c_str()), DEV_INT_ID)] = 0;
        ASSERT_EQ(devices.size(), 4u);
        // Every vehicle with a valid position, and the marks of the load taken.
        for (int i = 0; i < 4; ++i)
            Push(Running(DeviceOf(i), 114000000 + i * 1000, 22500000));
        pass.Run(list, devices, 200, {});
    }

    void Push(const _GPSVehicleState& record) { CVehicleRunning::OnRunningRaw(&record, &running); }

    fleet::StatusPassResult Run(int budgetMs, const std::set<int>& staleTree = {})
    {
        asked.clear();
        return pass.Run(list, devices, budgetMs, [&](int vehicleId) {
            asked.push_back(vehicleId);
            return staleTree.count(vehicleId) != 0;
        });
    }

    CRealVehiData list;
    CVehicleRunning running{&list};
    std::map<int, int> devices;
    fleet::CStatusRefreshPass pass;
    std::vector<int> asked;
};

TEST_F(StatusPassTest, EachPushedVehicleIsTakenOnceAndItsIconCollectedWhenItChanged)
{
    // Vehicle 1 is listed; its position becomes invalid (another map image).
    ASSERT_TRUE(list.AddRow(Vehicle(0)));
    list.RefreshRow(VehicleId(0));
    Push(Running(DeviceOf(0), 114000000, 22500000, 0));
    // Vehicles 2 and 3 are not listed; only 3's tree item shows another image.
    Push(Running(DeviceOf(1), 114100000, 22500000));
    Push(Running(DeviceOf(2), 114200000, 22500000));

    fleet::StatusPassResult result = Run(200, {VehicleId(2)});
    EXPECT_EQ(result.deviceIds.size(), 4u) << "the whole set goes to the city labels";
    EXPECT_EQ(result.refreshed, 1);
    EXPECT_TRUE(result.rowsChanged);
    EXPECT_EQ(result.iconVehicles, (std::set<int>{VehicleId(0), VehicleId(2)}));
    EXPECT_EQ(asked, (std::vector<int>{VehicleId(1), VehicleId(2)})) << "the tree is asked for the pushed ones";

    // Nothing pushed since: nothing taken, whatever the tree shows.
    result = Run(200, {VehicleId(0), VehicleId(1), VehicleId(2), VehicleId(3)});
    EXPECT_EQ(result.refreshed, 0);
    EXPECT_TRUE(result.iconVehicles.empty());
    EXPECT_TRUE(asked.empty());

    // A listed vehicle whose row caught up while its tree item did not.
    Push(Running(DeviceOf(0), 114000000, 22500000, 0));
    result = Run(200, {VehicleId(0)});
    EXPECT_FALSE(result.rowsChanged);
    EXPECT_EQ(result.iconVehicles, (std::set<int>{VehicleId(0)}));
}

TEST_F(StatusPassTest, ASliceOutOfTimeResumesAtTheFirstDeviceItDidNotReach)
{
    for (int i = 0; i < 4; ++i)
        Push(Running(DeviceOf(i), 114300000 + i * 1000, 22500000));
    // With no time at all each slice takes one device, in the set's order,
    // and the walk starts again from the first after the last.
    std::vector<int> taken;
    for (int round = 0; round < 4; ++round) {
        Run(0, {VehicleId(0), VehicleId(1), VehicleId(2), VehicleId(3)});
        taken.insert(taken.end(), asked.begin(), asked.end());
        EXPECT_EQ(pass.GetResumeIndex(), round == 3 ? 0u : static_cast<size_t>(round + 1));
    }
    EXPECT_EQ(taken, (std::vector<int>{VehicleId(0), VehicleId(1), VehicleId(2), VehicleId(3)}));
}

} // namespace
