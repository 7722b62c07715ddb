// The alarm shield page as a real window against the loopback server: a
// tick clicked in the list and a click on Apply store the choice on the
// server and locally, show the answer and tell the host.
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "tarvenor/tests/window/screen_geometry.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/alarm/shield/dlg_alarm_shiled_set.h"
#include "tarvenor/devices/popups/dlg_popup_contain.h"
#include "tarvenor/devices/popups/popup_contain_rules.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/directory_server.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstring>
#include <filesystem>

namespace alarm_shield_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Drives the alarm shield page with real mouse and key input after a login to a simulated server.
// The fixture empties the shared shield object before and after a test, and Open() puts the page
// into a counting host frame with two fixed alarm rows. The host's close count tells a test that
// the answer to Apply was handled, so the result checks come after that wait. The second test also
// runs the page inside a modal popup, where a timer plays the user because DoModal() blocks the
// test body.
_tagAlarmTypeName ShieldType(int start, int end, const std::u16string& name)
{
    _tagAlarmTypeName type{};
    type.nStartType = start;
    type.nEndType = end;
    // The size is in bytes and includes the terminator: "Emergency" has 9 characters, so 10 * 2 =
    // 20 bytes are copied. A name must fit szName together with its terminator.
    std::memcpy(type.szName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    return type;
}

// The page's host: a frame that is a message window and counts the page's
// close messages.
class CShieldHost : public wnd::CMessageWindowT<wxFrame> {
public:
    CShieldHost() : CMessageWindowT<wxFrame>(nullptr, wxID_ANY, "shield", wxPoint(30, 30), wxSize(600, 420))
    {
        // The count goes up after a saved choice and after a refused one, so both tests can wait
        // on it before they read the results.
        OnMessage(alarm_shield::UM_CLOSE_CONTAINER, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
            ++closes;
            return LRESULT(0);
        });
    }
    int closes = 0;
};

class AlarmShieldWindowTest : public login_test_env::LoginEnvFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoginEnvFixture::SetUp());
        m_sim = StartSim();
        ASSERT_TRUE(m_sim);
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(*m_sim, m_codes, 2));
        // The shield object is shared between tests, so its list and its stored text are both
        // emptied before a page is opened.
        Shield().SetListAlarmShield(nullptr, 0);
        Shield().WriteAlarmShield(L"");
    }
    void TearDown() override
    {
        if (m_host)
            m_host->Destroy();
        // Destroy() on a top-level window is deferred to the event loop. Pumping here lets the
        // frame and its page go before the shield is reset and the login environment is taken
        // down.
        Pump(20);
        Shield().SetListAlarmShield(nullptr, 0);
        Shield().WriteAlarmShield(L"");
        LoginEnvFixture::TearDown();
    }
    static CVMgrDeviceUserAlarmShield& Shield() { return *CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance(); }

    CDlgAlarmShiledSet* Open()
    {
        m_host = new CShieldHost();
        auto* page = new CDlgAlarmShiledSet(m_host);
        page->SetTypeSource([] {
            // The first row covers types 2 and 52, the second has -1 as its end and stands for
            // type 7 alone. The source is set before the page is shown, so the list is filled from
            // these rows.
            return std::vector<_tagAlarmTypeName>{ShieldType(2, 52, u"Emergency"), ShieldType(7, -1, u"Fatigue")};
        });
        m_host->Show();
        page->SetSize(m_host->GetClientSize());
        page->Show();
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(WaitUntil([&] { return page->IsShownOnScreen(); }, 5000));
        m_host->Raise();
        Pump(100);
        return page;
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    test_support::LoginCodes m_codes;
    CShieldHost* m_host = nullptr;
};

TEST_F(AlarmShieldWindowTest, ClickedTickIsStoredOnTheServerAndLocally)
{
    // Type 7 is put into the shield before the page opens, so the Fatigue row must come up ticked
    // and the Emergency row clear.
    const int32_t old = 7;
    Shield().SetListAlarmShield(&old, 1);
    CDlgAlarmShiledSet* page = Open();
    CMultiListCtrl* list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, CDlgAlarmShiledSet::kColumnNumber), L"1");
    EXPECT_EQ(list->GetItemText(1, CDlgAlarmShiledSet::kColumnName), L"Fatigue");
    EXPECT_EQ(list->GetCheckbox(0, CDlgAlarmShiledSet::kColumnShield), 0);
    EXPECT_EQ(list->GetCheckbox(1, CDlgAlarmShiledSet::kColumnShield), 1) << "shielded on the server";
    EXPECT_EQ(page->GetApplyButton()->GetLabel(), Text(alarm_shield::kTextApply));
    // The buttons stand at the bottom right, 20 pixels in.
    const wxRect exit = page->GetExitButton()->GetRect();
    // GetRight() is the last pixel inside the rectangle, hence the + 1: in a client area 600 wide
    // the button ends at pixel 579, and 579 + 1 = 600 - 20.
    EXPECT_EQ(exit.GetRight() + 1, page->GetClientSize().x - 20);
    EXPECT_EQ(exit.GetBottom() + 1, page->GetClientSize().y - 20);
    EXPECT_LT(page->GetApplyButton()->GetRect().GetRight(), exit.GetLeft());

    // Tick Emergency, clear Fatigue, apply.
    for (int row : {0, 1}) {
        wxRect cell;
        ASSERT_TRUE(list->GetCellRect(row, CDlgAlarmShiledSet::kColumnShield, LVIR_BOUNDS, cell));
        // The click goes to the middle of the tick cell, in the list's own coordinates: a cell at
        // x 400 with width 60 is hit at 430.
        ClickAt(list, wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
    }
    ASSERT_TRUE(WaitUntil([&] { return list->GetCheckbox(0, CDlgAlarmShiledSet::kColumnShield) == 1 &&
                                       list->GetCheckbox(1, CDlgAlarmShiledSet::kColumnShield) == 0; },
                          5000));
    // The picture is taken before Apply, because the page hides itself once the choice is saved.
    const std::string shot = gallery_checks::ScreenshotFolder() + "alarm_shield_page.png";
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(page, shot));
    ClickAt(page->GetApplyButton());
    ASSERT_TRUE(WaitUntil([&] { return m_host->closes == 1; }, 10000));
    EXPECT_EQ(m_messages.texts, (std::vector<std::wstring>{Text(alarm_shield::kTextSaved)}));
    // Ticking the one Emergency row stores both of its types, and clearing Fatigue drops the 7
    // that was there at the start.
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"2,52");
    EXPECT_EQ(Shield().FindAlarmType(52), 1);
    EXPECT_EQ(Shield().FindAlarmType(7), 0);
    EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
    EXPECT_EQ(page->GetApplyButton()->GetLabel(), Text(alarm_shield::kTextApply));
    EXPECT_FALSE(page->IsShown()) << "outside edition 18 the page closes";
    // One click on Apply sends one request; 6 and 1 are the pair for which the other test scripts
    // a refusal.
    EXPECT_EQ(m_sim->Directory().Count(6, 1), 1u);
}

TEST_F(AlarmShieldWindowTest, RefusalKeepsTheShieldAndTheEscapeKeyClosesThePopup)
{
    sim::CommandAnswer refusal;
    refusal.result = 1;
    // The refusal is in place before the page opens, so the Apply below meets it.
    m_sim->Commands().SetAnswer(6, 1, refusal);
    CDlgAlarmShiledSet* page = Open();
    wxRect cell;
    ASSERT_TRUE(page->GetList()->GetCellRect(0, CDlgAlarmShiledSet::kColumnShield, LVIR_BOUNDS, cell));
    ClickAt(page->GetList(), wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
    ClickAt(page->GetApplyButton());
    ASSERT_TRUE(WaitUntil([&] { return m_host->closes == 1; }, 10000));
    EXPECT_EQ(m_messages.texts, (std::vector<std::wstring>{Text(alarm_shield::kTextFailed)}));
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_ALARM_SHIELD), L"");
    EXPECT_EQ(Shield().FindAlarmType(2), 0);
    // The host got its close message here too, yet the page stays up with Apply enabled, so the
    // user can try again.
    EXPECT_TRUE(page->IsShown());
    EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
    m_sim->Commands().ClearScripts();

    // The popup of the top bar's command: Esc on its page ends it. The
    // script runs inside the popup's modal loop.
    bool filled = false;
    wxString title;
    wxSize shownSize, popupSize;
    wxTimer script;
    script.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgPopupContain* popup = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CDlgPopupContain*>(top); found && found->IsShownOnScreen())
                popup = found;
        // No popup on screen yet: the timer keeps running and looks again 30 ms later.
        if (!popup)
            return;
        // Stopped before the steps below, so that they run once and a later tick cannot send a
        // second Escape.
        script.Stop();
        auto* shown = dynamic_cast<CDlgAlarmShiledSet*>(popup->GetPage());
        ASSERT_NE(shown, nullptr);
        // Shown with the popup, the page filled its list once.
        filled = shown->IsShown() && shown->GetFillCount() == 1;
        title = popup->GetLabel();
        // The X server shows the popup at the size the page gave it, with
        // no strip of an earlier, larger size below.
        shownSize = screen_geometry::ShownSizeOf(popup->GetLabel().utf8_string());
        popupSize = popup->GetSize();
        // The key goes to the list, a child of the page, so Escape has to work from inside the
        // page and not just on the popup's frame.
        shown->GetList()->SetFocus();
        window_test::PressKeys(shown->GetList(), {WXK_ESCAPE});
    });
    // Started before DoModal(), which returns only when the popup ends; the modal loop delivers
    // the ticks.
    script.Start(30);
    window_test::LoopRescue rescue{20000};
    CDlgPopupContain container;
    container.SetPageId(popup_contain::kPageAlarmShield);
    EXPECT_EQ(container.DoModal(), IDCANCEL);
    // The popup must have ended through the Escape key and not through the 20-second rescue.
    EXPECT_FALSE(rescue.Fired());
    EXPECT_TRUE(filled);
    EXPECT_EQ(title, Text(alarm_shield::kTextTitle));
    EXPECT_EQ(shownSize, popupSize);
}

} // namespace alarm_shield_window_test
