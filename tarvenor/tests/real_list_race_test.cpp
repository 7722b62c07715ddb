// A followed vehicle moved from the library's thread while the main thread
// removes its row and the pooled record goes to another vehicle: the entry
// handed to the map pane is the followed vehicle's, and still live.
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/tests/fleet_fixture.h"

#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace fleet_test;

class FollowRaceTest : public FleetTest {
protected:
    void SetUp() override
    {
        FleetTest::SetUp();
        SetCurrentMapPane(map);
        running.SetMapFollow(1);
    }

    CRealVehiData list;
    CVehicleRunning running{&list};
    std::shared_ptr<MapRecorder> map = std::make_shared<MapRecorder>();
};

// The hook stops the library's thread between finding the row and reading
// its entry, until the main thread's removal (and the re-use of the record)
// either finished or waits for the row lock. A follow that let go of the row
// before reading it hands on a freed entry or another vehicle's.
TEST_F(FollowRaceTest, ARowRemovedWhileItsVehicleIsFollowedIsNeverReadAfterItWent)
{
    ASSERT_TRUE(list.AddRow(Vehicle(0)));
    _tagVehiInfo row;
    ASSERT_TRUE(list.FindRow(1, &row));
    const long followedEntry = row.lMapEntry;
    ASSERT_NE(followedEntry, 0);

    std::promise<void> found;
    std::atomic<bool> removed{false};
    bool fired = false;
    list.SetFollowHook([&](int vehicleId) {
        if (vehicleId != 1 || fired)
            return;
        fired = true;
        found.set_value();
        EXPECT_TRUE(Eventually([&] { return removed.load() || list.RowLockWaiters() > 0; }));
    });

    const _GPSVehicleState record = Running(DeviceOf(0), 114123456, 22654321);
    std::thread library([&] { CVehicleRunning::OnRunningRaw(&record, &running); });
    ASSERT_EQ(found.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The main thread: the row goes, and the pooled record is taken for another vehicle.
    EXPECT_EQ(list.RemoveVehicle(1), 1);
    ASSERT_TRUE(list.AddRow(Vehicle(1)));
    removed = true;
    library.join();
    list.SetFollowHook(nullptr);

    EXPECT_TRUE(map->Faults().empty()) << map->Faults().front();
    const auto infos = map->Calls("info");
    ASSERT_EQ(infos.size(), 1u) << "the row was on the map when the record came";
    EXPECT_EQ(infos[0].entry, followedEntry);
    EXPECT_EQ(infos[0].vehicleId, 1);
    // Handed on before the removal freed it.
    const auto calls = map->Calls();
    const auto at = [&](const char* what, long entry) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].what == what && calls[i].entry == entry)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at("info", followedEntry), at("remove", followedEntry));
}

// Without a hook: pushes for every vehicle without pause while the main
// thread adds and removes their rows. No entry is ever handed on freed.
TEST_F(FollowRaceTest, PushesAndRowChurnNeverHandOnAFreedEntry)
{
    std::atomic<bool> stop{false};
    std::thread library([&] {
        for (int n = 0; !stop.load(); ++n) {
            const _GPSVehicleState record = Running(DeviceOf(n % 4), 114000000 + n, 22500000);
            CVehicleRunning::OnRunningRaw(&record, &running);
        }
    });
    // At least 2000 rounds, and on until a good number of moves came in
    // between (the library's thread may start late).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int round = 0; round < 2000 || (round % 100 != 0 || map->Count("info") < 200); ++round) {
        if (std::chrono::steady_clock::now() > end)
            break;
        const int index = round % 4;
        if (list.FindRow(VehicleId(index)))
            list.RemoveVehicle(VehicleId(index));
        else
            list.AddRow(Vehicle(index));
    }
    stop = true;
    library.join();
    EXPECT_TRUE(map->Faults().empty()) << map->Faults().front();
    EXPECT_GE(map->Count("info"), 200u);
}

// The map pane goes (its slot cleared, its last owner gone) in the middle of
// a move from the library's thread: the call finishes on a live object.
TEST_F(FollowRaceTest, AMapPaneThatGoesDuringAMoveOutlivesTheCall)
{
    struct GoingPane : MapRecorder {
        std::atomic<bool>* destroyed = nullptr;
        std::atomic<bool>* aliveInCall = nullptr;
        ~GoingPane() override { *destroyed = true; }
        void SetVehicleInfo(long entry, double longitude, double latitude, int direction, int image) override
        {
            SetCurrentMapPane(nullptr);
            *aliveInCall = !destroyed->load();
            MapRecorder::SetVehicleInfo(entry, longitude, latitude, direction, image);
        }
    };
    std::atomic<bool> destroyed{false}, aliveInCall{false};
    auto going = std::make_shared<GoingPane>();
    going->destroyed = &destroyed;
    going->aliveInCall = &aliveInCall;
    SetCurrentMapPane(going);
    ASSERT_TRUE(list.AddRow(Vehicle(0)));
    going.reset(); // the slot holds the last reference
    const _GPSVehicleState record = Running(DeviceOf(0), 114123456, 22654321);
    std::thread library([&] { CVehicleRunning::OnRunningRaw(&record, &running); });
    library.join();
    EXPECT_TRUE(aliveInCall.load());
    EXPECT_TRUE(destroyed.load()) << "released once the call returned";
    EXPECT_EQ(GetCurrentMapPane(), nullptr);
}

} // namespace
