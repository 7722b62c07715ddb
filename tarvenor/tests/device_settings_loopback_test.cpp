// The device settings' server traffic against the loopback server: renames
// applied and refused, service states, the data-flow record's round trip,
// the oil tables down and up, and the GPS interval.
#include "base/device_setting_records.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/devices/settings/dev_rename_rules.h"
#include "tarvenor/devices/settings/net_flow_link.h"
#include "tarvenor/devices/settings/net_flow_rules.h"
#include "tarvenor/devices/settings/oil_resistance_link.h"
#include "tarvenor/devices/settings/oil_table_rules.h"
#include "tarvenor/devices/settings/small_settings_rules.h"
#include "tarvenor/devices/settings/user_transparent_holder.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/device_settings.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_changes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One message as it arrived, with what its payload held. The download record is owned through the
// unique_ptr, which makes the struct move-only. The result is a plain pointer that SettingsTarget
// must release.
struct SettingsMessage {
    uint32_t msg = 0;
    WPARAM wParam = 0;
    std::unique_ptr<_tagDevOliResistance> record;
    _tagMngCmdMsg* result = nullptr;
};

class SettingsTarget : public wnd::IMessageTarget {
public:
    SettingsTarget() : id(wnd::RegisterTarget(this)) {}
    ~SettingsTarget()
    {
        // Unregistering comes first, so that no message is delivered to an object whose list is
        // already being released. Messages without a result pass a null pointer to ReleaseMessage.
        wnd::UnregisterTarget(id);
        for (SettingsMessage& m : received)
            net_flow_link::ReleaseMessage(m.result);
    }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM, wnd::MessagePayload& payload) override
    {
        SettingsMessage m;
        m.msg = msg;
        m.wParam = wParam;
        // The message number decides what the payload is taken as, so a wrong branch would read
        // the wrong type. The second branch is a range check and relies on the read, set, clear
        // and adjust numbers lying between kReadResult and kAdjustResult.
        if (msg == oil_table::kDownloadRecord)
            m.record = payload.Take<_tagDevOliResistance>();
        else if (msg >= net_flow::kReadResult && msg <= net_flow::kAdjustResult)
            m.result = net_flow_link::TakeMessage(payload.TakeHandle());
        // After the move, m.result still holds the same pointer. That is harmless because
        // SettingsMessage has no destructor of its own, so the pointer is released once, from the
        // list.
        received.push_back(std::move(m));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    // Counts from the start of the test, as the list isn't emptied in between. A second wait for
    // the same message must therefore ask for a count of 2.
    size_t Count(uint32_t msg) const
    {
        size_t n = 0;
        for (const SettingsMessage& m : received)
            n += m.msg == msg ? 1 : 0;
        return n;
    }
    // Searches from the newest message backwards and returns null if there is none. The pointer
    // leads into the vector, so it holds just until the next message is received.
    const SettingsMessage* Last(uint32_t msg) const
    {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->msg == msg)
                return &*it;
        return nullptr;
    }

    wnd::TargetId id;
    std::vector<SettingsMessage> received;
};

class DeviceSettingsLoopbackTest : public loopback_login::LoopbackLoginTest {
protected:
    // The base is built before the members, so the simulator's fleet exists by the time the
    // settings take a reference to it.
    DeviceSettingsLoopbackTest() : LoopbackLoginTest(3), settings(sim.GetFleet()) {}
    void SetUp() override
    {
        // The handlers go in before the base's set-up runs, so the simulated server can already
        // answer settings requests when the client begins to talk to it. The command link is
        // started last.
        settings.Install(sim.Downloads(), sim.Commands());
        LoopbackLoginTest::SetUp();
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. The target is destroyed after this, so the results
        // it holds are released when the link has already stopped.
        SVRLINK_MCStopWork();
        LoopbackLoginTest::TearDown();
    }

    bool WaitFor(uint32_t msg, size_t count = 1)
    {
        // Messages reach the target while this loop dispatches them, so a test that slept instead
        // would see nothing arrive.
        return loopback_login::DispatchUntil([&] { return target.Count(msg) >= count; });
    }

    std::string CurrentName(int vehicleId)
    {
        std::vector<sim::FleetVehicle> vehicles;
        std::vector<sim::FleetDevice> devices;
        // Asks for the fleet with the accepted changes applied, so a rename shows here. A vehicle
        // id that isn't found gives an empty name.
        sim.GetFleet().Changes().Current(sim.GetFleet(), vehicles, devices);
        for (const sim::FleetVehicle& v : vehicles)
            if (v.id == vehicleId)
                return v.name;
        return {};
    }

    sim::DeviceSettings settings;
    SettingsTarget target;
};

constexpr uint32_t kRenameMsg = rename_rules::kRenameResultMessage;

} // namespace

TEST_F(DeviceSettingsLoopbackTest, RenameAppliedThenTakenNameRefused)
{
    CUserTransparentHolder holder;
    // With FirstWord the reply's first word becomes the message's wParam: 0 when the rename was
    // applied and another value when it was refused.
    holder.SetNotify(target.id, kRenameMsg, CUserTransparentHolder::Reply::FirstWord);
    rename_rules::Payload payload;
    ASSERT_TRUE(rename_rules::BuildPayload(true, 2, "Tanker", payload));
    ASSERT_TRUE(holder.SendBytes(payload.data(), payload.size()));
    ASSERT_TRUE(WaitFor(kRenameMsg));
    EXPECT_EQ(target.Last(kRenameMsg)->wParam, 0u);
    EXPECT_EQ(CurrentName(2), "Tanker");
    ASSERT_EQ(settings.RenameRequests().size(), 1u);
    EXPECT_EQ(settings.RenameRequests()[0], "@RENAMEV7 2 Tanker");

    // Vehicle 3 asks for the name vehicle 2 now has (a V6 request).
    ASSERT_TRUE(rename_rules::BuildPayload(false, 3, "Tanker", payload));
    // The same holder sends again once its first request has been answered. The wait below asks
    // for two messages because the first is still in the list.
    ASSERT_TRUE(holder.SendBytes(payload.data(), payload.size()));
    ASSERT_TRUE(WaitFor(kRenameMsg, 2));
    EXPECT_NE(target.Last(kRenameMsg)->wParam, 0u);
    EXPECT_NE(CurrentName(3), "Tanker");
    EXPECT_EQ(settings.RenameRequests()[1], "@RENAMEV6 3 Tanker");
}

TEST_F(DeviceSettingsLoopbackTest, ClosedHolderDeliversNoLateReply)
{
    // The reply comes late; the holder closes before it (a second OK, or the
    // dialog going), so nothing reaches the target.
    sim::DownloadReply late;
    // The delay leaves time for the holder's scope to end before the answer comes.
    late.delay = std::chrono::milliseconds(300);
    int32_t zero = 0;
    // Four zero bytes are a valid answer that would report a successful rename, so a reply
    // slipping through would show up in the final count.
    late.payload.assign(reinterpret_cast<uint8_t*>(&zero), reinterpret_cast<uint8_t*>(&zero) + 4);
    sim.Downloads().QueueReplies(kDownTypeConfig, kDownCmdTransparent, {late});
    {
        CUserTransparentHolder holder;
        holder.SetNotify(target.id, kRenameMsg, CUserTransparentHolder::Reply::FirstWord);
        rename_rules::Payload payload;
        ASSERT_TRUE(rename_rules::BuildPayload(true, 1, "Late", payload));
        ASSERT_TRUE(holder.SendBytes(payload.data(), payload.size()));
        // Waits until the server has counted the request. Without this the holder might close
        // before anything was sent, and the test would prove nothing about a late reply.
        ASSERT_TRUE(Eventually([&] { return sim.Downloads().Served(kDownTypeConfig, kDownCmdTransparent) >= 1; }));
    }
    // A fresh request after it is answered: only its own answer arrives.
    CUserTransparentHolder status;
    // Outcome reports whether the request succeeded rather than a word from the reply; 0 is
    // success.
    status.SetNotify(target.id, small_settings::kDevStatusDone, CUserTransparentHolder::Reply::Outcome);
    ASSERT_TRUE(status.Send(1, 1234));
    ASSERT_TRUE(WaitFor(small_settings::kDevStatusDone));
    EXPECT_EQ(target.Last(small_settings::kDevStatusDone)->wParam, 0u);
    ASSERT_EQ(settings.StateRequests().size(), 1u);
    EXPECT_EQ(settings.StateRequests()[0].state, 1);
    EXPECT_EQ(settings.StateRequests()[0].deviceId, 1234);
    // The wait above dispatched messages for this same target, so a rename result arriving
    // meanwhile would have been recorded.
    EXPECT_EQ(target.Count(kRenameMsg), 0u);
}

TEST_F(DeviceSettingsLoopbackTest, DataFlowRoundTrip)
{
    const std::string device = sim.GetFleet().Vehicles()[0].deviceId;
    _tagNetFlowParam stored{};
    stored.nMonitor = 1;
    stored.fDayLimit = 10;
    stored.fMonthLimit = 500;
    // 8.5 and 123.25 are exact in binary, so the float comparisons below can demand equality.
    stored.fDayUsed = 8.5f;
    stored.fMonthUsed = 123.25f;
    stored.nSettlementDay = 5;
    stored.ucReserve1[0] = 0xAB;
    settings.SetFlow(device, stored);

    void* handle = nullptr;
    // The return value 0 says that the request was started; the answer comes later as a message.
    // The handle belongs to the caller and is released after the answer, while the message stays
    // readable because the target owns it.
    ASSERT_EQ(net_flow_link::Read(device, target.id, net_flow::kReadResult, &handle), 0);
    ASSERT_TRUE(WaitFor(net_flow::kReadResult));
    net_flow_link::ReleaseHandle(handle);
    const _tagMngCmdMsg* read = target.Last(net_flow::kReadResult)->result;
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->nResult, 0);
    // The first value of the answer holds the address of the record as an integer. The size goes
    // along so that the reader knows how many bytes it may take.
    const auto got = ReadNetFlowParam(reinterpret_cast<const void*>(read->nValue[0]), sizeof(_tagNetFlowParam));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->fMonthUsed, 123.25f);
    EXPECT_EQ(got->nSettlementDay, 5);

    // The window's edit goes back with the reserved bytes as read.
    net_flow::FlowInputs inputs;
    inputs.settlementDay = L"12";
    inputs.monthLimit = L"800";
    inputs.dayLimit = L"20";
    inputs.dayThreshold = L"80";
    inputs.monthThreshold = L"90";
    inputs.dayWarning = true;
    // The edit starts from the record as read, so what the window doesn't offer for editing, such
    // as the used amounts and reserved bytes, isn't zeroed on the server.
    const _tagNetFlowParam edited = net_flow::FillRecord(*got, inputs);
    ASSERT_EQ(net_flow_link::Set(device, edited, target.id, net_flow::kSetResult, &handle), 0);
    ASSERT_TRUE(WaitFor(net_flow::kSetResult));
    net_flow_link::ReleaseHandle(handle);
    EXPECT_EQ(target.Last(net_flow::kSetResult)->result->nResult, 0);
    EXPECT_EQ(settings.Flow(device).nSettlementDay, 12);
    EXPECT_EQ(settings.Flow(device).fMonthLimit, 800.0f);
    EXPECT_EQ(settings.Flow(device).ucReserve1[0], 0xAB);

    ASSERT_EQ(net_flow_link::Adjust(device, 77, target.id, net_flow::kAdjustResult, &handle), 0);
    ASSERT_TRUE(WaitFor(net_flow::kAdjustResult));
    net_flow_link::ReleaseHandle(handle);
    // The adjustment replaces the month's use: 123.25 becomes 77 and isn't added to it.
    EXPECT_EQ(settings.Flow(device).fMonthUsed, 77.0f);

    ASSERT_EQ(net_flow_link::Clear(device, target.id, net_flow::kClearResult, &handle), 0);
    ASSERT_TRUE(WaitFor(net_flow::kClearResult));
    net_flow_link::ReleaseHandle(handle);
    EXPECT_EQ(settings.Flow(device).fMonthUsed, 0.0f);
    EXPECT_EQ(settings.Flow(device).fDayUsed, 0.0f);
    // Clearing resets the two used amounts and leaves the limits alone.
    EXPECT_EQ(settings.Flow(device).fMonthLimit, 800.0f);

    // A refused read carries the server's result.
    sim::CommandAnswer refuse;
    refuse.result = 7;
    // The refusal is queued for the next command. Read still returns 0 below, because the refusal
    // is known only when the answer arrives.
    sim.Commands().QueueNext({refuse});
    ASSERT_EQ(net_flow_link::Read(device, target.id, net_flow::kReadResult, &handle), 0);
    ASSERT_TRUE(WaitFor(net_flow::kReadResult, 2));
    net_flow_link::ReleaseHandle(handle);
    EXPECT_EQ(target.Last(net_flow::kReadResult)->result->nResult, 7);
}

TEST_F(DeviceSettingsLoopbackTest, OilTablesDownAndUp)
{
    settings.AddDemoData();
    oil_link::Store store;
    oil_link::CDownload download;
    ASSERT_TRUE(download.Start(target.id));
    ASSERT_TRUE(WaitFor(oil_table::kDownloadDone));
    // The records come as separate messages ahead of the done message. Other messages have no
    // record and are skipped.
    for (SettingsMessage& m : target.received)
        if (m.record)
            oil_link::AddToStore(store, *m.record);
    download.Close();
    ASSERT_EQ(store.size(), 3u);
    const std::string first = sim.GetFleet().Vehicles()[0].deviceId;
    oil_table::OilTable table = oil_table::LoadTable(store.at(first));
    EXPECT_EQ(table.Rows().size(), 6u);

    // An edited table goes up with the rest of the store.
    ASSERT_TRUE(table.Insert("50", "110"));
    const auto edited = oil_table::BuildRecord(first, 25, table);
    ASSERT_TRUE(edited);
    store[first] = *edited;
    oil_link::CUpload upload;
    ASSERT_TRUE(upload.Start(store, target.id));
    ASSERT_TRUE(WaitFor(oil_table::kUploadResult));
    // A completed upload reports 3, and the refused one further down reports 2.
    EXPECT_EQ(target.Last(oil_table::kUploadResult)->wParam, 3u);
    // Releasing gives up the finished upload, after which the same object can be started again.
    upload.Release();
    EXPECT_FALSE(upload.IsPending());
    const auto tables = settings.OilTables();
    EXPECT_EQ(tables.at(first).nThreshold, 25);
    EXPECT_STREQ(tables.at(first).szScales, "0,20,40,50,60,80,100");
    EXPECT_STREQ(tables.at(first).szQuantities, "0,40,85,110,130,170,200");

    // A refused upload (every try of it) reports failure.
    sim::DownloadReply refused;
    refused.result = 1;
    // Set as the standing reply rather than queued once, so that a retry is refused as well.
    sim.Downloads().SetReply(kDownTypeConfig, kDownCmdSetOilResistance, refused);
    ASSERT_TRUE(upload.Start(store, target.id));
    ASSERT_TRUE(WaitFor(oil_table::kUploadResult, 2));
    EXPECT_EQ(target.Last(oil_table::kUploadResult)->wParam, 2u);
}

TEST_F(DeviceSettingsLoopbackTest, GpsIntervalReachesTheDevice)
{
    const std::string device = sim.GetFleet().Vehicles()[1].deviceId;
    ASSERT_EQ(SVRLINK_MCSetGpsInterval(device.c_str(), 1, 0, 45, 2), 0);
    // The 0 above says that the command was taken. The value reaches the simulated device
    // afterwards, so it has to be waited for.
    ASSERT_TRUE(Eventually([&] { return settings.GpsInterval(device) == 45; }));
}
