// The status channel and the running-state and alarm subscriptions driven
// through the exports, against the simulator's fleet.
#include "base/status_records.h"
#include "base/subs_records.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/tests/exports_fixture.h"
#include "libsvrlink/tests/subscribe_sink.h"
#include "platform/tick_clock.h"
#include "tools/platform-sim/fleet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace exports_test {
namespace {

using subscribe_test::Sink;

// Each test opens a handle through the exports, registers callbacks on a Sink, names its devices
// and starts the channel, then compares what the Sink collected with what the simulator was told
// to send. A call that fits the handle's state returns 0; a repeated start, stop or delete returns
// 1. The simulator's link list shows when a subscription has really been set up or torn down, and
// NoLinks is the shared condition for the latter. Each test ends by closing a channel that is
// still running, and the Sink lives until after that Close.
bool NoLinks(const std::vector<sim::SubsLinkInfo>& links) { return links.empty(); }

TEST_F(ExportsFixture, RunningStateSubscriptionReceivesTheFleet)
{
    Login();
    SVRLINK_VRHANDLE run = nullptr;
    ASSERT_EQ(SVRLINK_VROpenVehiRun(&run), 0);
    ASSERT_NE(run, nullptr);
    Sink sink;
    EXPECT_EQ(SVRLINK_VRSetRunningCB(run, &sink, &Sink::Running), 0);
    EXPECT_EQ(SVRLINK_VRSetStateExDataCB(run, &sink, &Sink::StateEx), 0);
    EXPECT_EQ(SVRLINK_VRAddDevice(run, 1, "10002"), 0);
    // Index 1 is already taken by 10002, so this add is refused and the first device stays.
    EXPECT_EQ(SVRLINK_VRAddDevice(run, 1, "10001"), 1);
    EXPECT_EQ(SVRLINK_VRAddDevice(run, 2, "GONE"), 0);
    EXPECT_EQ(SVRLINK_VRDelDevice(run, 2), 0);
    // The first delete freed index 2, so there is nothing left to remove.
    EXPECT_EQ(SVRLINK_VRDelDevice(run, 2), 1);
    EXPECT_EQ(SVRLINK_VRStopVRChan(run), 1);
    ASSERT_EQ(SVRLINK_VRStartVRChan(run), 0);
    EXPECT_EQ(SVRLINK_VRStartVRChan(run), 1);

    sim.Subs().SetPushInterval(100);
    // The two record kinds may arrive in either order, so each round scans the whole list until
    // both have been seen at their exact lengths, 104 and 552.
    ASSERT_TRUE(Eventually([&] {
        bool running = false;
        bool stateEx = false;
        for (const auto& got : sink.Items()) {
            running |= got.what == "running" && got.length == 104;
            stateEx |= got.what == "stateEx" && got.length == 552;
        }
        return running && stateEx;
    }));
    // Only index 1 was still filled when the channel started, so a record for another device would
    // mean that a refused or deleted entry was subscribed.
    for (const auto& got : sink.Items())
        EXPECT_EQ(got.device, "10002");

    EXPECT_EQ(SVRLINK_VRStopVRChan(run), 0);
    EXPECT_EQ(SVRLINK_VRStopVRChan(run), 1);
    // The old link must be gone first, or the wait for one link after the restart could be met by
    // it.
    ASSERT_TRUE(sim.Subs().WaitFor(&NoLinks));
    // Started again and closed while running: Close stops it first.
    ASSERT_EQ(SVRLINK_VRStartVRChan(run), 0);
    // Waiting for the link makes sure that Close meets a channel that is really connected.
    ASSERT_TRUE(sim.Subs().WaitFor([](const auto& links) { return links.size() == 1; }));
    EXPECT_EQ(SVRLINK_VRCloseVehiRun(run), 0);
    // Counted after Close has returned, so records delivered up to that moment are allowed and
    // only later ones fail the test.
    const size_t received = sink.Items().size();
    ASSERT_TRUE(sim.Subs().WaitFor(&NoLinks));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sink.Items().size(), received) << "no record after Close";
}

TEST_F(ExportsFixture, AlarmSubscriptionReceivesFleetAlarms)
{
    Login();
    // Kept to check below that the alarm link presents the session of this login.
    const std::string session = sim.Directory().LastSession();
    SVRLINK_VAHANDLE alarm = nullptr;
    ASSERT_EQ(SVRLINK_VAOpenVehiAlarm(&alarm), 0);
    ASSERT_NE(alarm, nullptr);
    Sink sink;
    EXPECT_EQ(SVRLINK_VASetAlarmInfoCB(alarm, &sink, &Sink::Alarm), 0);
    const auto ids = Ids({"10001", "10002"});
    ASSERT_EQ(SVRLINK_VASetAlarmDevice(alarm, ids.data(), 2), 0);
    ASSERT_EQ(SVRLINK_VAStartVAChan(alarm), 0);
    EXPECT_EQ(SVRLINK_VAStartVAChan(alarm), 1);
    // The link lists the two ids in the order given, followed by kSubsNotifyDevice, which the test
    // never passed in. Waiting here also has the link in place before an alarm is raised.
    ASSERT_TRUE(sim.Subs().WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
        return links.size() == 1 && links[0].kind == kSubsKindAlarm && links[0].session == session &&
               links[0].devices == std::vector<std::string>{"10001", "10002", kSubsNotifyDevice};
    }));

    // Raised in the reverse of the subscribed order, so the checks below show that records follow
    // the order of the alarms and not that of the device list.
    sim.GetFleet().RaiseAlarm("10002");
    sim.GetFleet().RaiseAlarm("10001");
    ASSERT_TRUE(Eventually([&] { return sink.Items().size() >= 2; }));
    const auto items = sink.Items();
    EXPECT_EQ(items[0].what, "alarm");
    EXPECT_EQ(items[0].device, "10002");
    EXPECT_EQ(items[0].length, static_cast<int>(sizeof(_tagGPSVehicleAlarm)));
    EXPECT_EQ(items[1].device, "10001");

    EXPECT_EQ(SVRLINK_VAStopVAChan(alarm), 0);
    EXPECT_EQ(SVRLINK_VAStopVAChan(alarm), 1);
    ASSERT_EQ(SVRLINK_VAStartVAChan(alarm), 0);
    ASSERT_TRUE(sim.Subs().WaitFor([](const auto& links) { return links.size() == 1; }));
    EXPECT_EQ(SVRLINK_VACloseVehiAlarm(alarm), 0);
    ASSERT_TRUE(sim.Subs().WaitFor(&NoLinks));
}

TEST_F(ExportsFixture, StatusChannelPollsTheCurrentServer)
{
    // The tick count starts at 5000 and moves only through Advance, so the test decides when a
    // poll falls due.
    platform::ScopedManualTicks ticks{5000};
    // No login is made here: a server address is enough for the status channel.
    ASSERT_EQ(SVRLINK_SetUserSvrInfo("127.0.0.1", sim.DirectoryPort()), 0);
    SVRLINK_VSHANDLE status = nullptr;
    ASSERT_EQ(SVRLINK_VSOpenVehiStatus(&status), 0);
    ASSERT_NE(status, nullptr);
    Sink sink;
    EXPECT_EQ(SVRLINK_VSSetStatusCB(status, &sink, &Sink::Status), 0);
    const auto ids = Ids({"10001", "10002"});
    EXPECT_EQ(SVRLINK_VSSetStatusDevice(status, ids.data(), 2), 0);
    EXPECT_EQ(SVRLINK_VSStopVSChan(status), 1);
    ASSERT_EQ(SVRLINK_VSStartVSChan(status), 0);
    EXPECT_EQ(SVRLINK_VSStartVSChan(status), 1);

    ticks.Advance(300000);
    ASSERT_TRUE(Eventually([&] { return sink.StatusCount() == 1; }));
    {
        // The channel is still running, so the list is read under the sink's own lock.
        std::lock_guard<std::mutex> lock(sink.mutex);
        EXPECT_EQ(sink.statusLists[0], (std::vector<std::string>{"10001", "10002"}));
    }
    EXPECT_EQ(SVRLINK_VSStopVSChan(status), 0);
    EXPECT_EQ(SVRLINK_VSStopVSChan(status), 1);

    // Closed while running: the worker is stopped first, nothing arrives after.
    ASSERT_EQ(SVRLINK_VSStartVSChan(status), 0);
    EXPECT_EQ(SVRLINK_VSCloseVehiStatus(status), 0);
    const size_t polls = sink.StatusCount();
    // Twice the advance that brought the first poll, so a worker that outlived Close would have a
    // poll due; the real pause then gives it time to run.
    ticks.Advance(600000);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(sink.StatusCount(), polls);
}

} // namespace
} // namespace exports_test
