// The platform messaging in the running program: a platform message pushed
// as an alarm creates the platform window hidden, counts the message unread
// and adds a kind-106 row to the event pane; a double click on that row
// opens the window on the sender's conversation, where a reply typed and
// sent by Enter reaches the platform and its answer comes back; the top
// bar's command 33354 shows the window again once closed.
#include "base/subs_records.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "tarvenor/alarm/platform/chuan_platform_mgr.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform_text.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tools/platform-sim/chuan_platform.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>

namespace chuan_platform_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

class ChuanPlatformFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFlowTest::SetUp());
        m_sim->Subs().SetPushInterval(0);
        m_chuan = std::make_unique<sim::ChuanPlatform>(*m_sim, "demo");
        m_chuan->Install(false);
        m_chuan->SetAutoReply("10001", 1);
    }
    void ReleaseServices() override { CChuanPlatformMgr::GetInstance()->Reset(); }

    bool AlarmLinkFollows(const std::string& device)
    {
        for (const sim::SubsLinkInfo& link : m_sim->Subs().Links())
            if (link.kind == kSubsKindAlarm &&
                std::find(link.devices.begin(), link.devices.end(), device) != link.devices.end())
                return true;
        return false;
    }

    std::unique_ptr<sim::ChuanPlatform> m_chuan;
};

TEST_F(ChuanPlatformFlowTest, APushedMessageIsAnnouncedAndItsEventOpensTheConversation)
{
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    ASSERT_EQ(main->FindChuanPlatform(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return AlarmLinkFollows("10001"); }, 30000));

    ASSERT_EQ(m_chuan->PushMessage("10001", 2, 1, "road closed at the bridge"), 1);
    ASSERT_TRUE(WaitUntil([&] { return mgr->GetUnreadCount(2) == 1; }));
    CDlgChuanPlatform* window = main->FindChuanPlatform();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsShown()) << "made hidden";
    CDlgPaneEvent* pane = main->GetPaneEvent();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return pane->GetEventCount() >= 1 && pane->GetEventAt(0)->kind == 106; }));
    EXPECT_EQ(pane->GetEventAt(0)->id, 2);
    // The hidden window downloads the directory: the tree counts the message.
    ASSERT_TRUE(WaitUntil([&] { return mgr->GetUserItem(2) != nullptr; }));
    EXPECT_EQ(window->GetTree()->GetItemText(mgr->GetUserItem(2)).ToStdWstring(), L"dispatcher(1)");

    // A double click on the event's row opens the conversation.
    CXListCtrl* list = pane->GetEventList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return list->IsShownOnScreen() && list->GetItemCount() >= 1; }));
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(0, row, LVIR_BOUNDS));
    wxUIActionSimulator mouse;
    mouse.MouseMove(list->ClientToScreen(wxPoint(row.x + 20, row.y + row.height / 2)));
    Pump(30);
    mouse.MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return window->IsShown() && mgr->GetSelectedUser() == 2; }));
    CDlgChuanPlatformText* panel = mgr->GetChatPanel(2);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->GetView()->GetValue().Find("road closed at the bridge"), wxNOT_FOUND);
    EXPECT_EQ(mgr->GetUnreadCount(2), 0);

    // A reply by Enter reaches the platform, whose user answers at once.
    window_test::ClickAt(panel->GetInput());
    for (int key : {'o', 'k'})
        window_test::PressKeys(panel->GetInput(), {key});
    window_test::PressKeys(panel->GetInput(), {WXK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return m_chuan->SentTexts().size() == 1; }))
        << "input [" << panel->GetInput()->GetValue() << "] view [" << panel->GetView()->GetValue() << "] shown "
        << panel->IsShownOnScreen();
    EXPECT_EQ(m_chuan->SentTexts()[0].text, "ok");
    ASSERT_TRUE(WaitUntil([&] { return panel->GetView()->GetValue().Find("Re: ok") != wxNOT_FOUND; }));

    // Closed, it hides; the top bar's command shows it again.
    window->Close();
    ASSERT_TRUE(WaitUntil([&] { return !window->IsShown(); }));
    ASSERT_NE(main->GetTopTag(), nullptr);
    main->GetTopTag()->RunCommand(33354);
    ASSERT_TRUE(WaitUntil([&] { return window->IsShown(); }));
    EXPECT_EQ(main->FindChuanPlatform(), window) << "one window for the whole run";
}

} // namespace chuan_platform_flow_test
