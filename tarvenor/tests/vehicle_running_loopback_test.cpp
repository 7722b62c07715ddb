// The running subscription against the loopback platform server: the
// device set as the server's link sees it, a fleet of 20,000 vehicles
// followed after login, pushed records reaching the model, and the extended
// state taken on seventh-generation servers only.
#include "tarvenor/fleet/panes/event_pane_link.h"
#include "tarvenor/fleet/push_data/running_subscription.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/tests/fleet_fixture.h"

#include "base/subs_records.h"
#include "libdeskbase/settings/setting_table.h"
#include "libsvrlink/svrlink.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace fleet_test;
using namespace std::chrono_literals;

// Starts a simulated platform server, logs the client library in to it and fills the model from
// the simulator's own fleet, so that device ids agree on both sides. The tests then change the
// subscribed device set and wait for the server to report the matching running link, or push
// records over that link and poll the model for their effect. Both directions need waiting, since
// the outcome arrives asynchronously. Login has to succeed before the model is loaded, and the
// subscription goes first when a test is taken down.
struct RunningLoginCodes {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> codes;
    static void Callback(int code, void* user)
    {
        auto* self = static_cast<RunningLoginCodes*>(user);
        // WaitFirst reads the codes under the same mutex, so a code delivered while the test waits
        // is neither lost nor read half written.
        std::lock_guard<std::mutex> guard(self->lock);
        self->codes.push_back(code);
        self->changed.notify_all();
    }
    bool WaitFirst()
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate is checked before sleeping, so a code that came before the call counts
        // too. Only the first code decides: a failure followed by 0 still gives false, as does a
        // silence of 20 seconds.
        return changed.wait_for(guard, 20s, [&] { return !codes.empty(); }) && codes.front() == 0;
    }
};

// The running links the server holds.
std::vector<sim::SubsLinkInfo> RunningLinks(const std::vector<sim::SubsLinkInfo>& links)
{
    std::vector<sim::SubsLinkInfo> running;
    // The server reports links of several kinds in one list; the order of the kept ones is
    // unchanged.
    for (const sim::SubsLinkInfo& link : links)
        if (link.kind == kSubsKindRunning)
            running.push_back(link);
    return running;
}

// Base of the three fixtures here, which differ in fleet size and server generation. Derived
// classes pass both through the constructor because SetUp needs them to start the simulator's
// fleet and load the model.
class RunningLoopbackTest : public ::testing::Test {
protected:
    explicit RunningLoopbackTest(int vehicles = 3, bool v7 = true)
        : sim(sim::SimOptions{.vehicles = vehicles}), m_v7(v7)
    {
    }

    static void SetUpTestSuite() { EnsureEnvironment(); }

    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        sim.Subs().SetPushInterval(0); // only what a test pushes
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        // Registered ahead of the login call, so that the first login code cannot slip past
        // WaitFirst.
        ASSERT_EQ(SVRLINK_RegLoginMsg(&codes, &RunningLoginCodes::Callback), 0);
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", sim.DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_TRUE(codes.WaitFirst());
        ASSERT_TRUE(LoadModel(sim.GetFleet(), {}, m_v7));
        SetCurrentMapPane(nullptr);
    }
    void TearDown() override
    {
        // Closes the subscription while the link library is still initialized. Resetting is
        // harmless when the test body has already destroyed the object.
        running.reset();
        // The library holds a pointer to codes, a member that dies with the fixture, so the
        // callback is withdrawn first.
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_UnInitialize();
        ClearModel();
        // The server version lives in a shared object and would otherwise carry over into the next
        // test.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    }

    // Waits until the server holds exactly one running link with these devices. The vectors are
    // compared element by element, so the order of the ids counts as well.
    bool LinkListsExactly(const std::vector<std::string>& devices)
    {
        return sim.Subs().WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
            const auto run = RunningLinks(links);
            return run.size() == 1 && run[0].devices == devices;
        });
    }
    // Links of other kinds may stay open; they do not make this fail.
    bool NoRunningLink()
    {
        return sim.Subs().WaitFor([](const auto& links) { return RunningLinks(links).empty(); });
    }
    static long Device(const std::string& id) { return COMMONMGRDEV_FindDvsDeviceByIDNO(id.c_str()); }

    sim::PlatformSim sim;
    RunningLoginCodes codes;
    bool m_v7;
    CRealVehiData list;
    // Declared after list, whose address it keeps, so it is destroyed before it. The pointer lets
    // a test end the subscription in the middle of its body.
    std::unique_ptr<CVehicleRunning> running = std::make_unique<CVehicleRunning>(&list);
};

// AddDevice, DelDevice and Close return 0 when they changed something and 1 when there was nothing
// to do. After each group of calls the server's view is awaited, because the return values tell
// only of the local set.
TEST_F(RunningLoopbackTest, TheServerFollowsTheDeviceSetAsItChanges)
{
    EXPECT_FALSE(running->IsOpen());
    EXPECT_EQ(running->AddDevice(1, "10001"), 0);
    EXPECT_TRUE(running->IsOpen()) << "opened by the first device";
    EXPECT_EQ(running->AddDevice(1, "10001"), 1) << "present already";
    EXPECT_EQ(running->AddDevice(2, "10002"), 0);
    ASSERT_TRUE(LinkListsExactly({"10001", "10002"}));

    EXPECT_EQ(running->DelDevice(2), 0);
    EXPECT_EQ(running->DelDevice(2), 1);
    ASSERT_TRUE(LinkListsExactly({"10001"}));

    EXPECT_EQ(running->Close(), 0);
    EXPECT_EQ(running->Close(), 1);
    ASSERT_TRUE(NoRunningLink());
    EXPECT_EQ(running->HasDevice(1), 1) << "the set outlives the subscription";
    // Device 1 is still in the set, as the line above shows, so the 1 returned here comes from the
    // subscription being closed and not from an unknown device.
    EXPECT_EQ(running->DelDevice(1), 1) << "closed";

    // The post-login fill: every device, in place of the old set, with the
    // map-follow flag from setting 138.
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    const int follow = settings->ReadIniInt(INI_ID_IS_ENABLE_MAP_GROUP);
    // Has to be set before the fill, which hands the flag to both the subscription and the list.
    // It is put back right after, ahead of any assertion that could leave the test early.
    settings->UpdateIniInt(INI_ID_IS_ENABLE_MAP_GROUP, 1);
    EXPECT_EQ(FillRunningSubscription(*running, 0), 3);
    settings->UpdateIniInt(INI_ID_IS_ENABLE_MAP_GROUP, follow);
    EXPECT_EQ(running->GetMapFollow(), 1);
    EXPECT_EQ(list.GetMapFollow(), 1);
    EXPECT_TRUE(IsRunningSubscriptionBuilt());
    ASSERT_TRUE(LinkListsExactly({"10001", "10002", "10003"}));

    // An offline report lets a device go, an online one takes it back.
    UpdateRunningDevice(*running, Device("10003"), 0);
    ASSERT_TRUE(LinkListsExactly({"10001", "10002"}));
    UpdateRunningDevice(*running, Device("10003"), 1);
    ASSERT_TRUE(LinkListsExactly({"10001", "10002", "10003"}));

    // Destroyed: the set is emptied and the subscription closed.
    running.reset();
    ASSERT_TRUE(NoRunningLink());
}

TEST_F(RunningLoopbackTest, RefreshPassGetsTheSubscribedDevicesAndItsBudget)
{
    // Records what the refresh pass hands over; the other calls of the interface do nothing.
    struct Pass : IEventPaneLink {
        void AddRealVehicles(const int*, int) override {}
        void RemoveRealVehicles(const int*, int) override {}
        void RequestAddress(int) override {}
        void RefreshRunningVehicles(const std::map<int, int>& set, int budget) override
        {
            devices = set;
            budgetMs = budget;
        }
        std::map<int, int> devices;
        int budgetMs = 0;
    } pass;
    ASSERT_EQ(running->AddDevice(1, "10001"), 0);
    ASSERT_EQ(running->AddDevice(3, "10003"), 0);
    running->RefreshRunningRows(pass);
    // Device 2 is left out on purpose: a pass built from a count or a range instead of the set
    // would show up as {1, 2}.
    EXPECT_EQ(pass.devices, (std::map<int, int>{{1, 1}, {3, 3}}));
    EXPECT_EQ(pass.budgetMs, 200);
}

class FleetLoopbackTest : public RunningLoopbackTest {
protected:
    FleetLoopbackTest() : RunningLoopbackTest(20000) {}
};

TEST_F(FleetLoopbackTest, TwentyThousandVehiclesAreFollowedAndTheirPushesReachTheModel)
{
    ASSERT_EQ(FillRunningSubscription(*running, 0), 20000);
    // Waits on the number alone, which is cheap to test repeatedly; the ids are compared once
    // afterwards.
    ASSERT_TRUE(sim.Subs().WaitFor([](const std::vector<sim::SubsLinkInfo>& links) {
        const auto run = RunningLinks(links);
        return run.size() == 1 && run[0].devices.size() == 20000;
    }));
    const std::vector<std::string> listed = RunningLinks(sim.Subs().Links())[0].devices;
    // Compared as sets, so unlike in LinkListsExactly the order in which the server lists the ids
    // does not matter.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
              std::set<std::string>(sim.GetFleet().Devices().begin(), sim.GetFleet().Devices().end()));

    // The first and the last vehicle stand for the whole fleet. Model ids start at 1, so index
    // 19999 is vehicle 20000, and adding the index gives it the longitude 113019999, which the
    // other vehicle's push cannot produce.
    for (const int index : {0, 19999}) {
        const std::string id = sim.GetFleet().Vehicles()[static_cast<size_t>(index)].deviceId;
        const _GPSVehicleState record = Running(id, 113000000 + index, 23000000 + index);
        ASSERT_EQ(sim.Subs().PushRecord(kSubsKindRunning, id, &record, sizeof record), 1);
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(index + 1);
        ASSERT_TRUE(Eventually([&] {
            const _tagGPSVehicleGps* gps = COMMONVEHICLE_GetVehicleGPS(vehicle);
            return gps && gps->nLongitude == 113000000 + index;
        })) << id;
        EXPECT_EQ(COMMONDEV_GetVehiRunning(Device(id))->Gps.GpsTime, record.Gps.GpsTime);
    }

    // The extended state of a seventh-generation server.
    _tagVehiStateExData extended{};
    PutText(extended.szDevIDNO, "10002");
    extended.uiDataKind = 1;
    _tagGPSVehicleStateExDataAlarm block{};
    block.uiExFlags = 0x21;
    // The alarm state travels as plain bytes inside the record, so the typed block is copied in
    // rather than assigned.
    std::memcpy(extended.ucAlarmState, &block, sizeof block);
    ASSERT_EQ(sim.Subs().PushRecord(kSubsKindRunning, "10002", &extended, sizeof extended), 1);
    const long second = COMMONMGRVEHI_FindDvsDeviceByID(2);
    ASSERT_TRUE(Eventually([&] { return COMMONVEHICLE_GetGPSVehicleStateExData(second).uiExFlags == 0x21u; }));
}

// The same loopback setup with three vehicles, but with the model loaded for an older server
// generation.
class SixthGenerationLoopbackTest : public RunningLoopbackTest {
protected:
    SixthGenerationLoopbackTest() : RunningLoopbackTest(3, false) {}
};

TEST_F(SixthGenerationLoopbackTest, NoExtendedStateIsTakenFromASixthGenerationServer)
{
    ASSERT_EQ(FillRunningSubscription(*running, 0), 3);
    ASSERT_TRUE(LinkListsExactly({"10001", "10002", "10003"}));
    _tagVehiStateExData extended{};
    PutText(extended.szDevIDNO, "10002");
    extended.uiDataKind = 1;
    extended.ucAlarmState[0] = 0x21;
    ASSERT_EQ(sim.Subs().PushRecord(kSubsKindRunning, "10002", &extended, sizeof extended), 1);
    // A running record after it on the same link: once it arrived, the
    // extended one has been handled (or dropped) too.
    const _GPSVehicleState record = Running("10002", 113500000, 23500000);
    ASSERT_EQ(sim.Subs().PushRecord(kSubsKindRunning, "10002", &record, sizeof record), 1);
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(2);
    ASSERT_TRUE(Eventually([&] {
        const _tagGPSVehicleGps* gps = COMMONVEHICLE_GetVehicleGPS(vehicle);
        return gps && gps->nLongitude == 113500000;
    }));
    // Zero is also the value from before the push, so this check means something only once the
    // wait above has seen the later record.
    EXPECT_EQ(COMMONVEHICLE_GetGPSVehicleStateExData(vehicle).uiExFlags, 0u);
}

} // namespace
