// The linkage windows' plug-in calls against the real alarm plug-in of the
// program folder, and the alarm shield request over loopback to platform-sim.
#include "tarvenor/alarm/linkage/alarm_link_rules.h"
#include "tarvenor/alarm/linkage/alarm_link_shield.h"
#include "tarvenor/alarm/linkage/alarm_link_store.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/tests/loopback_login.h"

#include "base/command_records.h"
#include "controls/tests/window_test_target.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "testsupport/fleet_block.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/command_peer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

namespace alarm_link_store_test {

constexpr int kDeviceBase = 900;
// Message number under which a shield request reports back to its owner window; the handlers below
// react to this one only.
constexpr uint32_t kShieldResult = 0x3403;

// Runs each test logged in to the simulator, with four vehicles, the one real alarm plug-in and an
// action folder of its own. TearDown unloads the plug-in first and ends the login last.
class AlarmLinkStoreTest : public loopback_login::LoopbackLoginTest {
protected:
    AlarmLinkStoreTest() : LoopbackLoginTest(1) {}

    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(LoopbackLoginTest::SetUp());
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
        ASSERT_TRUE(test_fleet::LoadNumbered({{1, "Bus one"}, {2, "Bus two"}, {3, "Bus three"}, {4, "Bus four"}},
                                             kDeviceBase));
        // The plug-in keeps its action files in the temporary folder, so links stored by a test do
        // not land in the program folder.
        mgr.LoadFrom(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT), L"english",
                     platform::Utf8ToWide(actions.Path() + "/"));
        ASSERT_EQ(mgr.GetPluginNames().size(), 1u);
    }
    void TearDown() override
    {
        mgr.UnloadAll();
        SVRLINK_MCStopWork();
        test_fleet::Clear();
        // The shield list belongs to a process-wide object, so it is emptied here to keep one
        // test's types out of the next.
        CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(nullptr, 0);
        LoopbackLoginTest::TearDown();
    }

    // Turns a vehicle number given in SetUp into the id that the store calls and link records use.
    static int VehicleId(int number) { return COMMONVEHICLE_GetDevInt(COMMONMGRVEHI_FindDvsDeviceByID(number), 1); }

    // The entry of an alarm type among the vehicle's entries.
    std::optional<_tagAlarmLinkInfo> Entry(int vehicleId, int type)
    {
        // Takes the first entry of the type; a type the plug-in does not list for the vehicle
        // gives an empty result, which the tests assert on before use.
        for (const _tagAlarmLinkInfo& entry : store.LoadEntries(vehicleId))
            if (entry.nAlarmType == type)
                return entry;
        return std::nullopt;
    }

    // A link as the settings window builds it from edited controls.
    static _tagArmActionLink EditedLink(int vehicleId, int type)
    {
        // All values lie within the checked ranges, such as 45 recording seconds in 30 to 1800.
        // Closing seconds of 0 pass because autoClose is not switched on here.
        alarm_link::LinkControls c;
        c.beginSecond = 3600;
        c.endSecond = 72000;
        c.sound = c.record = c.snapshot = c.mapLock = true;
        c.soundFile = L"siren.wav";
        c.playCount = L"4";
        c.recordSeconds = L"45";
        c.closeSeconds = L"0";
        c.snapshotCount = L"2";
        c.snapshotInterval = L"7";
        c.records[0] = c.records[2] = true;
        c.snapshots[1] = true;
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_FALSE(alarm_link::Validate(c, 15).has_value());
        _tagArmActionLink current{};
        current.nVehicleID = vehicleId;
        current.nAlarmType = type;
        // With four channels the ticks become record mask 0x5 (channels 1 and 3) and snapshot mask
        // 0x2 (channel 2).
        return alarm_link::BuildLink(current, c, 4);
    }

    // Compares field by field, not byte by byte, so whatever follows the terminator of the sound
    // name does not matter.
    static void ExpectSameItem(const _tagArmActionItemEx& read, const _tagArmActionItemEx& stored)
    {
        EXPECT_EQ(read.cAction, stored.cAction);
        EXPECT_STREQ(read.szSoundFile, stored.szSoundFile);
        EXPECT_EQ(read.nSoundCount, stored.nSoundCount);
        EXPECT_EQ(read.sRecordSeconds, stored.sRecordSeconds);
        EXPECT_EQ(read.uRecordChannels, stored.uRecordChannels);
        EXPECT_EQ(read.uSnapshotChannels, stored.uSnapshotChannels);
        EXPECT_EQ(read.sSnapshotCount, stored.sSnapshotCount);
        EXPECT_EQ(read.sSnapshotInterval, stored.sSnapshotInterval);
    }

    // The order of these members matters: the store holds a pointer to the manager and is
    // destroyed before it, and the folder outlives both.
    TempFolder actions{"alarm-link-actions"};
    CAlarmPluginMgr mgr;
    alarm_link::LinkStore store{&mgr};
};

TEST_F(AlarmLinkStoreTest, StoredLinkReadsBackAfterTheActionFilesAreReloaded)
{
    const int vehicle = VehicleId(1);
    const auto entry = Entry(vehicle, 11);
    ASSERT_TRUE(entry.has_value());
    EXPECT_FALSE(alarm_link::EntryName(*entry).empty());

    const _tagArmActionLink link = EditedLink(vehicle, 11);
    store.StoreLinks(*entry, {link});
    // Reloading before the read makes the result come from the written action files and not from
    // what StoreLinks left in memory.
    store.ReloadActions();

    _tagArmActionLink read{};
    ASSERT_TRUE(store.ReadDevLink(*entry, vehicle, read));
    EXPECT_EQ(read.nVehicleID, vehicle);
    EXPECT_EQ(read.nAlarmType, 11);
    EXPECT_EQ(read.nBeginSecond, 3600);
    EXPECT_EQ(read.nEndSecond, 72000);
    ExpectSameItem(read.item, link.item);
    // Shown again, the controls hold what was edited.
    const alarm_link::LinkControls shown = alarm_link::ShowLink(read, 4, 15);
    EXPECT_EQ(shown.soundFile, L"siren.wav");
    EXPECT_EQ(shown.recordSeconds, L"45");
    EXPECT_TRUE(shown.records[2]);
}

TEST_F(AlarmLinkStoreTest, CopyToThreePickedVehiclesStoresThreeLinks)
{
    const int current = VehicleId(1);
    const auto entry = Entry(current, 11);
    ASSERT_TRUE(entry.has_value());
    _tagArmActionLink before{};
    // Read before anything is stored, so the final check has the current vehicle's original link
    // to compare with.
    ASSERT_TRUE(store.ReadDevLink(*entry, current, before));

    const _tagArmActionLink link = EditedLink(current, 11);
    const std::vector<int> picked = {VehicleId(2), VehicleId(3), VehicleId(4)};
    // The link was built for the current vehicle; CopiesFor replaces the id in each copy, so
    // nothing is stored under the current one.
    store.StoreLinks(*entry, alarm_link::CopiesFor(link, picked));
    store.ReloadActions();
    for (int vehicle : picked) {
        _tagArmActionLink read{};
        ASSERT_TRUE(store.ReadDevLink(*entry, vehicle, read)) << vehicle;
        EXPECT_EQ(read.nVehicleID, vehicle);
        ExpectSameItem(read.item, link.item);
    }
    // The current vehicle was not picked: its link stays.
    _tagArmActionLink unpicked{};
    ASSERT_TRUE(store.ReadDevLink(*entry, current, unpicked));
    ExpectSameItem(unpicked.item, before.item);
}

TEST_F(AlarmLinkStoreTest, ShieldOfTheUntickedRowReachesTheServerAndReplacesTheList)
{
    // Guards the request list and the answer, which the simulator's provider uses while the test
    // reads and changes them.
    std::mutex lock;
    std::vector<std::vector<uint8_t>> requests;
    uint8_t answer = 0;
    // Serves command 6, sub-command 1. It captures by reference, so changing the answer later
    // changes the reply to the next request.
    sim.Commands().SetProvider(6, 1, [&](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
        std::lock_guard<std::mutex> guard(lock);
        requests.push_back(payload);
        sim::CommandAnswer reply;
        reply.result = answer;
        return reply;
    });
    RecordingTarget owner;
    alarm_link::ShieldRequest request(owner.id, kShieldResult);
    std::vector<int> shown;
    // OnResult turns the reply into a text id, 0 meaning success, and also updates the shield
    // list; without this call the list would stay unchanged.
    owner.handler = [&](uint32_t msg, wnd::MessagePayload& payload) {
        if (msg == kShieldResult)
            shown.push_back(request.OnResult(static_cast<const _tagMngCmdMsg*>(payload.PeekHandle())));
        return LRESULT(0);
    };
    CVMgrDeviceUserAlarmShield* shield = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance();
    shield->SetListAlarmShield(nullptr, 0);

    // Rows of types 11, 14 and 17; only 14 unticked.
    ASSERT_TRUE(request.Send(alarm_link::ShieldTypes({{11, true}, {14, false}, {17, true}})));
    // The result arrives as a window message, so messages have to be dispatched while waiting.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown[0], 0);
    {
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(requests.size(), 1u);
        // The payload is the number of types followed by the types, each a 32-bit little-endian
        // value: one entry, type 14.
        const std::vector<uint8_t> expected = {1, 0, 0, 0, 14, 0, 0, 0};
        EXPECT_EQ(requests[0], expected);
    }
    EXPECT_EQ(shield->FindAlarmType(14), 1);
    EXPECT_EQ(shield->FindAlarmType(11), 0);
    EXPECT_FALSE(request.IsPending());

    // A refusal shows 69002 and leaves the list as it was.
    {
        std::lock_guard<std::mutex> guard(lock);
        answer = 1;
    }
    ASSERT_TRUE(request.Send({17}));
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown[1], alarm_link::kTextShieldFailed);
    // The refused list held only 17; the earlier list with 14 stays in force.
    EXPECT_EQ(shield->FindAlarmType(17), 0);
    EXPECT_EQ(shield->FindAlarmType(14), 1);
}

TEST_F(AlarmLinkStoreTest, ResultOfAGivenUpRequestChangesNothing)
{
    sim::CommandAnswer slow;
    // The delay keeps the first request unanswered while the second one is sent.
    slow.delay = std::chrono::milliseconds(300);
    sim.Commands().SetAnswer(6, 1, slow);
    RecordingTarget owner;
    alarm_link::ShieldRequest request(owner.id, kShieldResult);
    std::vector<int> results;
    owner.handler = [&](uint32_t msg, wnd::MessagePayload& payload) {
        if (msg == kShieldResult)
            results.push_back(request.OnResult(static_cast<const _tagMngCmdMsg*>(payload.PeekHandle())));
        return LRESULT(0);
    };
    CVMgrDeviceUserAlarmShield* shield = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance();
    shield->SetListAlarmShield(nullptr, 0);
    ASSERT_TRUE(request.Send({14}));
    // Saved again before the answer: the second list is the one applied.
    ASSERT_TRUE(request.Send({17}));
    // Waits for the list itself, since only the second request's result may set it. Type 14 from
    // the first must not show up afterwards.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return shield->FindAlarmType(17) == 1; }));
    EXPECT_EQ(shield->FindAlarmType(14), 0);
    // Giving up a request happens on the client side only: the server still received both.
    EXPECT_EQ(sim.Commands().Received(6, 1), 2);
}

} // namespace alarm_link_store_test
