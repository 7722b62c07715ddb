// The status channel and the running-state and alarm subscriptions driven
// through the exports, against the simulator's fleet.
#include "base/status_records.h"
#include "base/subs_records.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/tests/exports_fixture.h"
#include "platform/tick_clock.h"
#include "tools/platform-sim/fleet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace exports_test {
namespace {

// (callback, device id, length) of every record received.
struct Sink {
    struct Got {
        std::string what;
        std::string device;
        int length = 0;
    };
    std::mutex mutex;
    std::vector<Got> got;
    std::vector<std::vector<std::string>> statusLists;

    void Add(const char* what, const char* id, int length)
    {
        std::lock_guard<std::mutex> lock(mutex);
        got.push_back({what, std::string(id, strnlen(id, 32)), length});
    }
    std::vector<Got> Items()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return got;
    }
    size_t StatusCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return statusLists.size();
    }

    static void Running(const _GPSVehicleState* r, void* user)
    {
        static_cast<Sink*>(user)->Add("running", r->szDevIDNO, sizeof(*r));
    }
    static void StateEx(const _tagVehiStateExData* r, void* user)
    {
        static_cast<Sink*>(user)->Add("stateEx", r->szDevIDNO, sizeof(*r));
    }
    static void Alarm(const _tagGPSVehicleAlarm* r, int length, void* user)
    {
        static_cast<Sink*>(user)->Add("alarm", r->szDevIDNO, length);
    }
    static void Status(const _GPSVehicleState* first, const _GPSVehicleState* end, int count, void* user)
    {
        auto* self = static_cast<Sink*>(user);
        EXPECT_EQ(end - first, count);
        std::vector<std::string> ids;
        for (const auto* r = first; r != end; ++r)
            ids.emplace_back(r->szDevIDNO, strnlen(r->szDevIDNO, 32));
        std::lock_guard<std::mutex> lock(self->mutex);
        self->statusLists.push_back(std::move(ids));
    }
};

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
    EXPECT_EQ(SVRLINK_VRAddDevice(run, 1, "10001"), 1);
    EXPECT_EQ(SVRLINK_VRAddDevice(run, 2, "GONE"), 0);
    EXPECT_EQ(SVRLINK_VRDelDevice(run, 2), 0);
    EXPECT_EQ(SVRLINK_VRDelDevice(run, 2), 1);
    EXPECT_EQ(SVRLINK_VRStopVRChan(run), 1);
    ASSERT_EQ(SVRLINK_VRStartVRChan(run), 0);
    EXPECT_EQ(SVRLINK_VRStartVRChan(run), 1);

    sim.Subs().SetPushInterval(100);
    ASSERT_TRUE(Eventually([&] {
        bool running = false;
        bool stateEx = false;
        for (const auto& got : sink.Items()) {
            running |= got.what == "running" && got.length == 104;
            stateEx |= got.what == "stateEx" && got.length == 552;
        }
        return running && stateEx;
    }));
    for (const auto& got : sink.Items())
        EXPECT_EQ(got.device, "10002");

    EXPECT_EQ(SVRLINK_VRStopVRChan(run), 0);
    EXPECT_EQ(SVRLINK_VRStopVRChan(run), 1);
    ASSERT_TRUE(sim.Subs().WaitFor(&NoLinks));
    // Started again and closed while running: Close stops it first.
    ASSERT_EQ(SVRLINK_VRStartVRChan(run), 0);
    ASSERT_TRUE(sim.Subs().WaitFor([](const auto& links) { return links.size() == 1; }));
    EXPECT_EQ(SVRLINK_VRCloseVehiRun(run), 0);
    const size_t received = sink.Items().size();
    ASSERT_TRUE(sim.Subs().WaitFor(&NoLinks));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sink.Items().size(), received) << "no record after Close";
}

TEST_F(ExportsFixture, AlarmSubscriptionReceivesFleetAlarms)
{
    Login();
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
    ASSERT_TRUE(sim.Subs().WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
        return links.size() == 1 && links[0].kind == kSubsKindAlarm && links[0].session == session &&
               links[0].devices == std::vector<std::string>{"10001", "10002", kSubsNotifyDevice};
    }));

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
    platform::ScopedManualTicks ticks{5000};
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
        std::lock_guard<std::mutex> lock(sink.mutex);
        EXPECT_EQ(sink.statusLists[0], (std::vector<std::string>{"10001", "10002"}));
    }
    EXPECT_EQ(SVRLINK_VSStopVSChan(status), 0);
    EXPECT_EQ(SVRLINK_VSStopVSChan(status), 1);

    // Closed while running: the worker is stopped first, nothing arrives after.
    ASSERT_EQ(SVRLINK_VSStartVSChan(status), 0);
    EXPECT_EQ(SVRLINK_VSCloseVehiStatus(status), 0);
    const size_t polls = sink.StatusCount();
    ticks.Advance(600000);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(sink.StatusCount(), polls);
}

} // namespace
} // namespace exports_test
