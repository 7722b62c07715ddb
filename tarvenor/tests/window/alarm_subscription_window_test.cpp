// The alarm subscription of the program after a real login to a loopback
// platform server with 20,000 vehicles: the alarm link follows every device
// of the model and the notice pseudo device, each pushed kind reaches the
// main window's message table with its kind and size, and the link goes
// with the main window.
#include "base/log_writer.h"
#include "base/login_records.h"
#include "controls/base/language.h"
#include "base/subs_records.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/tests/window/event_pump.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/push_kinds.h"
#include "tools/platform-sim/subs_server.h"

#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using window_test::Pump;
using window_test::WaitUntil;

constexpr int kFleetSize = 20000;

class AlarmSubscriptionWindowTest : public app_flow::AppFlowTest {
protected:
    AlarmSubscriptionWindowTest()
    {
        m_fleetSize = kFleetSize;
        m_loginWaitMs = 60000;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFlowTest::SetUp());
        m_sim->Subs().SetPushInterval(0);
    }

    bool AlarmLinkOpen()
    {
        const auto links = m_sim->Subs().Links();
        return std::any_of(links.begin(), links.end(),
                           [](const sim::SubsLinkInfo& link) { return link.kind == kSubsKindAlarm; });
    }

    void Push(const std::string& device, int16_t type, int16_t subType, size_t length = 0)
    {
        const std::vector<uint8_t> record =
            sim::BuildPushRecord(m_sim->GetFleet(), device, type, subType, length);
        ASSERT_EQ(m_sim->Subs().PushRecord(kSubsKindAlarm, device, record.data(), record.size()), 1);
    }
};

TEST_F(AlarmSubscriptionWindowTest, EveryDeviceIsFollowedAndEachKindReachesTheMainWindow)
{
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);

    // Every device of the model, then the pseudo device of the notices.
    std::vector<std::string> expected = m_sim->GetFleet().Devices();
    std::sort(expected.begin(), expected.end());
    bool followed = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const sim::SubsLinkInfo& link : m_sim->Subs().Links()) {
                if (link.kind != kSubsKindAlarm || link.devices.size() != expected.size() + 1 ||
                    link.devices.back() != "@@NOTIFY_EVENT@@")
                    continue;
                std::vector<std::string> devices(link.devices.begin(), link.devices.end() - 1);
                std::sort(devices.begin(), devices.end());
                followed = devices == expected;
            }
            return followed;
        },
        30000));

    // Short records of a kind are dropped; each other record arrives as its kind.
    Push("10001", 131, 0, 1419);
    Push("10001", 132, 0, 1179);
    Push("30000", 2, 0);
    Push("30000", 131, 0);
    Push("20000", 132, 0);
    Push("20000", 113, 41);
    Push("10002", 116, 9);
    Push("10002", 113, 29);
    Push("@@NOTIFY_EVENT@@", 113, 20);
    const auto seen = [main](uint32_t kind) { return main->GetDeviceNotifySeen(kind); };
    ASSERT_TRUE(WaitUntil(
        [&] {
            return seen(5122).count + seen(5127).count + seen(5137).count + seen(5138).count >= 7;
        },
        20000));
    Pump(50);
    EXPECT_EQ(seen(5122).count, 2);
    EXPECT_EQ(seen(5122).lastSize, 748u);
    EXPECT_EQ(seen(5127).count, 1);
    EXPECT_EQ(seen(5127).lastSize, 724u);
    EXPECT_EQ(seen(5137).count, 1);
    EXPECT_EQ(seen(5137).lastSize, 1180u);
    EXPECT_EQ(seen(5138).count, 3);
    EXPECT_EQ(seen(5138).lastSize, 748u);
    // The main window freed every copy.
    EXPECT_EQ(mainmsg::LiveRecordCopies(), 0u);

    // The subscription ends with the main window.
    main->SetConfirmExitAsk([] { return 1; });
    main->Close();
    ASSERT_TRUE(WaitUntil([&] { return !m_main; }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return !AlarmLinkOpen(); }, 20000));
}

// A small fleet, so that the device list reloads quickly.
class AlarmSubscriptionReloadTest : public app_flow::AppFlowTest {
protected:
    void TearDown() override
    {
        AppFlowTest::TearDown();
        CDlgPaneDev::SetTimings({});
    }
};

TEST_F(AlarmSubscriptionReloadTest, AVehicleThatJoinsLaterIsFollowedAfterTheReload)
{
    CDlgPaneDev::Timings timings;
    timings.reloadDelayMs = 200;
    CDlgPaneDev::SetTimings(timings);
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);
    m_sim->Subs().SetPushInterval(0);
    const auto followed = [&](const std::string& device) {
        for (const sim::SubsLinkInfo& link : m_sim->Subs().Links()) {
            if (link.kind == kSubsKindAlarm &&
                std::find(link.devices.begin(), link.devices.end(), device) != link.devices.end())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitUntil([&] { return followed("10001"); }, 30000));

    sim::Fleet& fleet = m_sim->GetFleet();
    const std::string device = fleet.Changes().AddVehicle(fleet, "New vehicle", fleet.Groups().back().id, 4);
    EXPECT_FALSE(followed(device));
    ASSERT_TRUE(m_sim->Directory().SendNotice(kLoginNoticeDeviceChange));
    // The notice files its row at the top of the event pane.
    CDlgPaneEvent* events = main->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const _tagEventInfo* top = events->GetEventAt(0);
            return top && top->kind == 103u;
        },
        20000));
    EXPECT_EQ(events->GetEventAt(0)->text, CLanguage::GetInstance()->GetString(31064));
    ASSERT_TRUE(WaitUntil([&] { return followed(device); }, 60000));
    EXPECT_TRUE(followed("10001")) << "the earlier devices stay followed";

    // Its alarm reaches the main window.
    const int before = main->GetDeviceNotifySeen(5122).count;
    const std::vector<uint8_t> record = sim::BuildPushRecord(fleet, device, 2, 0, 0);
    ASSERT_EQ(m_sim->Subs().PushRecord(kSubsKindAlarm, device, record.data(), record.size()), 1);
    EXPECT_TRUE(WaitUntil([&] { return main->GetDeviceNotifySeen(5122).count > before; }, 20000));
}

} // namespace
