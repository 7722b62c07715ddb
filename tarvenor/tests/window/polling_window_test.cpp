// The polling window as a real window: made by the main window's polling
// command, vehicles ticked in its picker with real clicks, a turn started
// with the Start button; the worker's view operations arrive on the main
// thread in their order; Stop ends the run. The edits keep their ranges
// when the operator types past them.
#include "base/module_path.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/main_window/melbrant_dlg.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/video/polling/dlg_devlist_child.h"
#include "tarvenor/video/polling/dlg_polling.h"
#include "tarvenor/video/polling/polling_view.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

namespace polling_window_test {

using window_test::Pump;
using window_test::WaitUntil;

void ClickScreen(const wxPoint& screen)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(screen);
    WaitUntil([&] { return wxGetMousePosition() == screen; }, 5000);
    mouse.MouseClick();
    Pump(60);
}

void ClickAt(wxWindow* window, wxPoint client = wxDefaultPosition)
{
    if (client == wxDefaultPosition)
        client = wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
    ClickScreen(window->ClientToScreen(client));
}

class PollingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
        settings->WriteIniInt(196, 60);
        settings->WriteIniInt(197, 0);
        settings->WriteIniInt(198, 2);
        m_main = new CMelbrantDlg(nullptr);
    }
    void TearDown() override
    {
        if (m_main)
            m_main->Destroy();
        Pump(30);
        SetActiveTheme(nullptr);
        test_fleet::Clear();
    }

    // The polling window as the main window's polling command makes it.
    CDlgPolling* OpenByCommand()
    {
        EXPECT_TRUE(wnd::Post(m_main->GetTargetId(), mainmsg::WM_COMMAND, mainmsg::CMD_CHANNEL_POLLING));
        CDlgPolling* polling = nullptr;
        EXPECT_TRUE(WaitUntil(
            [&] {
                polling = m_main->GetPollingDlg();
                return polling && polling->IsShownOnScreen();
            },
            5000));
        if (polling) {
            polling->SetTurnDelay(0);
            polling->SetLastInputSource([] { return platform::GetTickCount(); });
            polling->Raise();
            Pump(100);
        }
        return polling;
    }

    void ClickRowOf(CDlgDevlistChild* picker, int vehicleId)
    {
        int row = -1;
        for (int r = 0; r < picker->GetCount(); ++r)
            if (picker->GetVehicleId(r) == vehicleId)
                row = r;
        ASSERT_GE(row, 0) << vehicleId;
        const wxRect rect = picker->GetRowRect(row);
        ClickAt(picker->GetList(), wxPoint(rect.x + 60, rect.y + rect.height / 2));
        ASSERT_TRUE(WaitUntil([&] { return picker->IsChecked(row); }, 3000)) << vehicleId;
    }

    CMelbrantDlg* m_main = nullptr;
};

TEST_F(PollingWindowTest, TickedVehiclesOpenInTurnsThroughPostedViewOperations)
{
    CDlgPolling* polling = OpenByCommand();
    ASSERT_NE(polling, nullptr);
    EXPECT_EQ(polling->GetPosition(), wxPoint(0, 0));
    // Made once: the command again shows the same window.
    ASSERT_TRUE(wnd::Post(m_main->GetTargetId(), mainmsg::WM_COMMAND, mainmsg::CMD_CHANNEL_POLLING));
    Pump(100);
    EXPECT_EQ(m_main->GetPollingDlg(), polling);

    CDlgDevlistChild* picker = polling->GetPicker();
    ASSERT_NE(picker, nullptr);
    // The vehicle view by its button: every vehicle, the online ones first.
    ClickAt(picker->FindWindow(CDlgDevlistChild::IDC_VEHICLE_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return picker->GetList()->IsShownOnScreen(); }, 3000));
    std::vector<int> listed;
    for (int row = 0; row < picker->GetCount(); ++row)
        listed.push_back(picker->GetVehicleId(row));
    EXPECT_EQ(listed, (std::vector<int>{1, 2, 4, 5, 7, 3, 6, 8}));

    ClickRowOf(picker, 7);
    ClickRowOf(picker, 3); // offline: ticked but never polled
    ClickRowOf(picker, 1);

    ClickAt(polling->GetStartButton());
    ASSERT_TRUE(WaitUntil([&] { return polling->IsRunning(); }, 3000));
    EXPECT_FALSE(polling->GetStartButton()->IsEnabled());
    EXPECT_TRUE(polling->GetStopButton()->IsEnabled());

    // The view starts in split mode 2; then the turn: two vehicles, 1 then 7
    // (list order), four channels each.
    const std::vector<std::string> expected = {
        "split 2",    "stop",       "forget",     "split 4",    "open 1/0@0", "open 1/1@1",
        "open 1/2@2", "open 1/3@3", "open 7/0@4", "open 7/1@5", "open 7/2@6", "open 7/3@7"};
    CPollingViewPanel* view = polling->GetViewPanel();
    ASSERT_TRUE(WaitUntil([&] { return view->GetLog().size() >= expected.size(); }, 10000));
    EXPECT_EQ(std::vector<std::string>(view->GetLog().begin(), view->GetLog().begin() + expected.size()), expected);
    EXPECT_EQ(view->GetSplitMode(), 4);
    EXPECT_EQ(view->GetCells()[5].vehicleId, 7);
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    Pump(100);
    const std::string shot = gallery_checks::ScreenshotFolder() + "polling_turn.png";
    ASSERT_TRUE(CaptureWindowPng(polling, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot));

    ClickAt(polling->GetPauseButton());
    EXPECT_TRUE(polling->IsPaused());
    ClickAt(polling->GetStopButton());
    ASSERT_TRUE(WaitUntil([&] { return !polling->IsRunning(); }, 5000));
    EXPECT_TRUE(polling->GetStartButton()->IsEnabled());
    EXPECT_FALSE(polling->GetPauseButton()->IsEnabled());
    EXPECT_EQ(view->GetLog().back(), "stop");
}

TEST_F(PollingWindowTest, EditsKeepTheirRangesWhenLeft)
{
    CDlgPolling* polling = OpenByCommand();
    ASSERT_NE(polling, nullptr);
    struct Case {
        polling::Edit edit;
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {Case{polling::Edit::Interval, "5", "10"}, Case{polling::Edit::VehiclesPerTurn, "7", "4"}}) {
        wxTextCtrl* edit = polling->GetEdit(c.edit);
        ClickAt(edit);
        ASSERT_TRUE(WaitUntil([&] { return edit->HasFocus(); }, 3000));
        edit->SelectAll();
        wxUIActionSimulator keys;
        keys.Text(c.typed);
        ASSERT_TRUE(WaitUntil([&] { return edit->GetValue() == c.typed; }, 3000));
        ClickAt(polling->GetEdit(polling::Edit::CloseMinutes)); // leaves the edit
        EXPECT_TRUE(WaitUntil([&] { return edit->GetValue() == c.shown; }, 3000)) << edit->GetValue();
    }
}

} // namespace polling_window_test
