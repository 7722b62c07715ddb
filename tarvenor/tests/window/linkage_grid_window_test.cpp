// The alarm linkage grid page as a real window with the real alarm plug-in
// and a server library logged in to platform-sim: a picked vehicle fills the
// grid, and saving with one alarm type unticked stores exactly that type as
// the operator's shield on the server.
#include "base/command_records.h"
#include "base/module_path.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/linkage/dlg_linkage_alarm.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/login_codes.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <mutex>
#include <string>
#include <vector>

namespace linkage_grid_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// Saves the alarm linkage grid against a simulated platform and checks both the request sent and
// the shield kept locally. SetUp logs the server library in, loads a small fleet and the alarm
// plug-in, and then builds the page on top of them, so a failed step stops the test before the
// page is used. The test picks a vehicle by message, unticks one row and clicks save. The
// simulator's provider records the request's bytes, and a responder takes the place of the message
// box. TearDown goes the other way, removing the page before the plug-ins and the server library.
class LinkageGridWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.Start());
        m_sim.Subs().SetPushInterval(0);
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        ASSERT_EQ(SVRLINK_RegLoginMsg(&m_codes, &test_support::LoginCodes::Callback), 0);
        // A return of 0 only says that the login was started; its outcome arrives through the
        // callback registered above and is waited for on the next line.
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim.DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_EQ(m_codes.WaitFirst(), 0);
        ASSERT_TRUE(login_test_env::StartOwnCommandManager());
        // Keeps the raw payload and returns a default answer. The lock is needed because the test
        // reads the same vector.
        m_sim.Commands().SetProvider(6, 1, [this](const _tagNetHead&, const std::vector<uint8_t>& payload, int) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_shieldRequests.push_back(payload);
            return sim::CommandAnswer{};
        });

        device_tree_env::StartSession(L"operator");
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_plugins.LoadFrom(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT), L"english",
                           platform::Utf8ToWide(m_actions.Path() + "/"));
        // With no shielded types the grid starts with every row ticked, and the type found later
        // can only come from this save.
        CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(nullptr, 0);
        // A real message box would hold the test until somebody closed it. The responder notes its
        // text and answers OK at once.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_boxes.push_back(text);
            return IDOK;
        });
        m_frame = new wxFrame(nullptr, wxID_ANY, "linkage grid", wxPoint(20, 20), wxSize(1100, 500));
        m_page = new CDlgLinkageAlarm(m_frame, alarm_link::LinkStore(&m_plugins));
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([this] { return m_page->IsShownOnScreen(); }, 5000));
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        // The page's link store points at the plug-in manager, so the deferred deletion of the
        // frame has to finish before the plug-ins are unloaded.
        Pump(30);
        // The responder holds this fixture's pointer and must not outlive it.
        SetMsgTipResponder(nullptr);
        m_plugins.UnloadAll();
        SetActiveTheme(nullptr);
        test_fleet::Clear();
        CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(nullptr, 0);
        SVRLINK_MCStopWork();
        // The login callback writes into m_codes, which goes away with the fixture, so it is
        // unregistered before the library is closed.
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_UnInitialize();
    }

    sim::PlatformSim m_sim{sim::SimOptions{.vehicles = 1}};
    test_support::LoginCodes m_codes;
    std::mutex m_lock;
    std::vector<std::vector<uint8_t>> m_shieldRequests;
    TempFolder m_actions{"linkage-grid-actions"};
    CAlarmPluginMgr m_plugins;
    wxFrame* m_frame = nullptr;
    CDlgLinkageAlarm* m_page = nullptr;
    std::vector<std::wstring> m_boxes;
};

TEST_F(LinkageGridWindowTest, SavingWithOneTypeUntickedStoresThatTypeAsTheShield)
{
    CCxTextButton* save = m_page->GetButton(CDlgLinkageAlarm::IDC_SAVE);
    EXPECT_FALSE(save->IsEnabled()); // idle until a vehicle is picked

    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(1);
    ASSERT_NE(vehicle, 0);
    // The pick is posted, not sent: the grid fills only when events are handled, hence the wait
    // that follows.
    ASSERT_TRUE(wnd::Post(m_page->GetTargetId(), CDlgLinkageAlarm::UM_VEHICLE_PICK, 0, vehicle));
    CMultiListCtrl* list = m_page->GetList();
    // More than two rows, because the test unticks row 1 and uses row 0 as the type that must stay
    // unshielded.
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() > 2; }, 5000));
    EXPECT_TRUE(save->IsEnabled());
    const int rows = list->GetItemCount();
    // Every type is enabled: the shield list is empty.
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(list->GetCheckbox(row, alarm_link::kColEnabled), 1) << row;

    // Taken from the row itself, so the test does not depend on which types the plug-in offers or
    // in what order.
    const int32_t unticked = m_page->RowEntry(1)->nAlarmType;
    list->SetCheckbox(1, alarm_link::kColEnabled, 0);
    window_test::ClickAt(save);
    ASSERT_TRUE(WaitUntil([&] { return !m_boxes.empty(); }, 5000));
    EXPECT_EQ(m_boxes.front(), CLanguage::GetInstance()->GetString(alarm_link::kTextSaved));

    CVMgrDeviceUserAlarmShield* shield = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance();
    // The saved message and the changed shield list are waited for separately, since seeing one
    // does not prove the other.
    ASSERT_TRUE(WaitUntil([&] { return shield->FindAlarmType(unticked) == 1; }, 10000));
    std::lock_guard<std::mutex> guard(m_lock);
    ASSERT_EQ(m_shieldRequests.size(), 1u);
    // The request is a 32-bit count followed by the types, low byte first. With one type of, say,
    // 300 the bytes are 1, 0, 0, 0, 44, 1, 0, 0.
    std::vector<uint8_t> expected = {1, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        expected.push_back(static_cast<uint8_t>(unticked >> (8 * i)));
    EXPECT_EQ(m_shieldRequests[0], expected);
    EXPECT_EQ(shield->FindAlarmType(m_page->RowEntry(0)->nAlarmType), 0);
}

} // namespace linkage_grid_window_test
