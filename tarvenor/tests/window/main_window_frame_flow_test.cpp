// The main window's frame in the whole program after a login to the loopback
// server: layouts by the top bar's buttons, its View menu, the bottom bar and
// the full-screen keys; the map on a second monitor; restoring onto a monitor
// that is left when the restore rectangle's monitor went.
#include "controls/gallery/gallery_shots.h"
#include "controls/dialogs/dlg_loading.h"
#include "components/libmapview/mapview_map.h"
#include "controls/layout/monitors.h"
#include "controls/skin/cx_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/shell/work_area/bottom_bar_rules.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_control.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/app/work_area/top_bar_rules.h"
#include "tarvenor/tests/window/app_flow_fixture.h"

#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <utility>

namespace {

using window_test::Pump;
using window_test::WaitUntil;

constexpr int kViewVideo = 32776;

class FrameFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        // The program starts the map component itself when it manages the libraries.
        ASSERT_EQ(MAP_Initialize(), 0);
        m_mapStarted = true;
    }
    void TearDown() override
    {
        SetMonitorsForTesting({});
        app_flow::AppFlowTest::TearDown();
        if (m_mapStarted)
            MAP_UnInitialize();
    }

    // Logs in; the frame's bars and work area are on screen.
    void LogIn()
    {
        ASSERT_TRUE(RunFlow(&AppFlowTest::FillAndSend));
        m_window = m_app->GetMainWindow();
        ASSERT_NE(m_window, nullptr);
        m_bar = m_window->GetTopTag();
        ASSERT_NE(m_bar, nullptr);
        ASSERT_NE(m_window->GetBottom(), nullptr);
        ASSERT_NE(m_window->GetWorkArea(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return m_bar->IsShownOnScreen() && m_window->GetWorkArea()->IsShownOnScreen(); },
                              10000));
    }

    static CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }

    void ClickButton(wxWindow* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsShownOnScreen());
        window_test::ClickAt(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    }

    // Drops the View menu by moving the pointer onto its button and chooses
    // the entry of command by keys.
    void ChooseFromViewMenu(int command)
    {
        // The entry's place among the menu's selectable entries.
        CMenuManager model;
        top_bar_menus::BuildViewMenu(model, Layout().GetCurLayoutType(), Layout().GetCurLayoutSubType(),
                                     top_bar_menus::Current());
        int downs = 0;
        bool found = false;
        for (const PopupMenuItem& item : model.GetItems()) {
            if (item.IsSeparator())
                continue;
            ++downs;
            if (item.command == command) {
                found = true;
                break;
            }
        }
        ASSERT_TRUE(found) << "the View menu offers " << command;
        bool keysSent = false;
        m_bar->SetMenuOpenedHook([&](int, wxMenu*) {
            if (std::exchange(keysSent, true))
                return;
            wxUIActionSimulator keys;
            for (int i = 0; i < downs; ++i)
                keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
        CCxButton* view = m_bar->GetButton(top_bar_rules::IDC_MENU_VIEW);
        ASSERT_NE(view, nullptr);
        wxGUIEventLoop loop;
        window_test::LoopRescue rescue(15000);
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (keysSent && m_bar->GetOpenMenu() == -1)
                loop.ScheduleExit();
        });
        watch.Start(50);
        wxUIActionSimulator mouse;
        m_bar->CallAfter([&] { mouse.MouseMove(view->ClientToScreen(wxPoint(view->GetSize().x / 2, 5))); });
        loop.Run();
        watch.Stop();
        m_bar->SetMenuOpenedHook({});
        EXPECT_FALSE(rescue.Fired());
        // Away from the menu buttons, so that no menu drops again.
        mouse.MouseMove(m_window->GetWorkArea()->GetScreenRect().GetPosition() + wxPoint(400, 300));
        Pump(50);
    }

    void Shot(const std::string& name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        Pump(100);
        EXPECT_TRUE(CaptureWindowPng(m_window, gallery_checks::ScreenshotFolder() + name));
    }

    void CloseProgram()
    {
        m_window->SetConfirmExitAsk([] { return 1; });
        m_window->Close();
        ASSERT_TRUE(WaitMainWindowGone());
        m_app->ExitInstance();
    }

    bool m_mapStarted = false;
    CMelbrantDlg* m_window = nullptr;
    CDlgTopTag* m_bar = nullptr;
};

TEST_F(FrameFlowTest, LayoutsByTheTopBarTheViewMenuTheBottomBarAndTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    app_flow::AppKeyFilter keys(*m_app);
    CLayoutMgr& layout = Layout();
    ASSERT_TRUE(layout.IsShowMapButton());
    ASSERT_TRUE(layout.IsShowRealVideo());
    CDlgMain* area = m_window->GetWorkArea();
    CDlgPaneMapManager* map = m_window->GetMapContainer();
    CDlgPaneEvent* events = m_window->GetPaneEvent();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(events, nullptr);
    const wxSize client = m_window->GetClientSize();
    EXPECT_EQ(m_bar->GetRect(), wxRect(1, 1, client.x - 2, 68));
    EXPECT_EQ(area->GetRect(), wxRect(1, 69, client.x - 2, client.y - 69 - 23));
    EXPECT_EQ(m_window->GetBottom()->GetRect(), wxRect(1, client.y - 23, client.x - 2, 22));
    auto checked = [&](int id) { return m_bar->GetButton(id)->GetSelected() != 0; };

    // Video button: video and map (2), written to setting 76; the map is the
    // right column beside the empty video place.
    ClickButton(m_bar->GetButton(top_bar_rules::IDC_VIDEO));
    ASSERT_TRUE(WaitUntil([&] { return layout.GetCurLayoutType() == 2; }, 5000));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT), 2);
    EXPECT_TRUE(checked(top_bar_rules::IDC_VIDEO));
    EXPECT_FALSE(checked(top_bar_rules::IDC_MAP));
    ASSERT_TRUE(WaitUntil([&] { return map->IsShown() && map->GetRect().GetRight() == area->GetClientSize().x - 1; },
                          5000));
    Shot("frame_layout_2.png");

    // Map button: map and video (3); the map on the left above the event pane.
    ClickButton(m_bar->GetButton(top_bar_rules::IDC_MAP));
    ASSERT_TRUE(WaitUntil([&] { return layout.GetCurLayoutType() == 3; }, 5000));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT), 3);
    EXPECT_TRUE(checked(top_bar_rules::IDC_MAP));
    EXPECT_FALSE(checked(top_bar_rules::IDC_VIDEO));
    EXPECT_EQ(map->GetRect().GetBottom() + 1, events->GetRect().GetTop());

    // The bottom bar's split toggle: 3 becomes 1, the map alone.
    ClickButton(m_window->GetBottom()->GetButton(bottom_bar_rules::IDC_SPLIT));
    ASSERT_TRUE(WaitUntil([&] { return layout.GetCurLayoutType() == 1; }, 5000));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT), 1);
    ASSERT_TRUE(WaitUntil([&] { return map->GetRect().GetRight() == area->GetClientSize().x - 1; }, 5000));

    // The View menu's video entry: video alone (0), the map hidden.
    ASSERT_NO_FATAL_FAILURE(ChooseFromViewMenu(kViewVideo));
    ASSERT_TRUE(WaitUntil([&] { return layout.GetCurLayoutType() == 0; }, 5000));
    EXPECT_FALSE(map->IsShown());
    EXPECT_TRUE(checked(top_bar_rules::IDC_VIDEO));
    Shot("frame_layout_0.png");

    // F11 enters full screen: no bars, no left column and no event pane, the
    // work area over the whole window; Esc leaves it.
    ClickButton(m_bar->GetButton(top_bar_rules::IDC_MAP));
    ASSERT_TRUE(WaitUntil([&] { return layout.GetCurLayoutType() == 3; }, 5000));
    window_test::PressKeys(m_window, {WXK_F11});
    ASSERT_TRUE(WaitUntil([&] { return layout.IsFullScreen() != 0; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return !m_bar->IsShown() && area->GetRect() == wxRect(m_window->GetClientSize()); },
                          5000));
    EXPECT_FALSE(m_window->GetBottom()->IsShown());
    EXPECT_FALSE(area->GetControl()->IsShown());
    EXPECT_FALSE(events->IsShown());
    EXPECT_TRUE(map->IsShown());
    EXPECT_EQ(map->GetRect(), wxRect(area->GetClientSize()));
    Shot("frame_full_screen.png");
    window_test::PressKeys(m_window, {WXK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return layout.IsFullScreen() == 0; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return m_bar->IsShown() && area->GetControl()->IsShown() && events->IsShown(); },
                          5000));
    EXPECT_EQ(m_bar->GetRect().height, 68);
    CloseProgram();
}

TEST_F(FrameFlowTest, WithTwoMonitorsTheMapGoesToTheSecondDeflatedAndComesBack)
{
    // A virtual display has one output: the program is shown two monitors
    // side by side on it.
    SetMonitorsForTesting({{wxRect(0, 0, 1200, 1080), wxRect(0, 0, 1200, 1080), true},
                           {wxRect(1200, 0, 720, 1080), wxRect(1200, 0, 720, 1080), false}});
    Settings().WriteIniInt(INI_ID_MULI_SCREEN, 1);
    Settings().WriteIniInt(INI_ID_MONITOR_DEFLATE_LEFT, 10);
    Settings().WriteIniInt(INI_ID_MONITOR_DEFLATE_TOP, 20);
    Settings().WriteIniInt(INI_ID_MONITOR_DEFLATE_RIGHT, 30);
    Settings().WriteIniInt(INI_ID_MONITOR_DEFLATE_BOTTOM, 40);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    CDlgMain* area = m_window->GetWorkArea();
    CDlgPaneMapManager* map = m_window->GetMapContainer();
    ASSERT_NE(map, nullptr);

    // Layout 0: the map alone on the second monitor, inside the deflated rectangle.
    m_bar->SwitchLayout(0, 0);
    ASSERT_TRUE(WaitUntil([&] { return map->GetParent() != area && map->IsShownOnScreen(); }, 5000));
    wxTopLevelWindow* holder = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(map));
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder, m_window);
    const wxRect second(1210, 20, 720 - 10 - 30, 1080 - 20 - 40);
    ASSERT_TRUE(WaitUntil([&] { return map->GetScreenRect() == second; }, 5000))
        << map->GetScreenRect().x << "," << map->GetScreenRect().y << " " << map->GetScreenRect().width << "x"
        << map->GetScreenRect().height;
    // Its frame's close (the system menu, Alt+F4) keeps the map.
    EXPECT_FALSE(holder->Close()) << "the map's frame closed";
    EXPECT_EQ(wxGetTopLevelParent(map), holder);

    // Layout 1: the map is the work area's child again and fills the content.
    m_bar->SwitchLayout(1, 0);
    ASSERT_TRUE(WaitUntil([&] { return map->GetParent() == area && map->IsShown(); }, 5000));
    ASSERT_EQ(m_window->GetMapContainer(), map);
    EXPECT_EQ(map->GetRect().GetRight(), area->GetClientSize().x - 1);
    CloseProgram();
}

TEST_F(FrameFlowTest, RestoringAfterTheRestoreMonitorWentLandsOnTheMonitorLeft)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    EXPECT_TRUE(m_bar->IsMaximized());
    // The restore rectangle was on a second monitor that has gone.
    SetMonitorsForTesting({{wxRect(0, 0, 1920, 1080), wxRect(0, 0, 1920, 1080), true}});
    m_bar->SetRestoreRect(2400, 200, 3000, 700);
    ClickButton(m_bar->GetButton(top_bar_rules::IDC_MAXIMIZE));
    ASSERT_TRUE(WaitUntil([&] { return !m_bar->IsMaximized(); }, 5000));
    const wxRect restored(1920 / 8, 1080 / 6, 1920 - 2 * (1920 / 8), 1080 - 2 * (1080 / 6));
    ASSERT_TRUE(WaitUntil([&] { return m_window->GetRect() == restored; }, 5000))
        << m_window->GetRect().x << "," << m_window->GetRect().y << " " << m_window->GetRect().width << "x"
        << m_window->GetRect().height;
    // Maximised again over the monitor's work area.
    ClickButton(m_bar->GetButton(top_bar_rules::IDC_MAXIMIZE));
    ASSERT_TRUE(WaitUntil([&] { return m_bar->IsMaximized() && m_window->GetRect() == wxRect(0, 0, 1920, 1080); },
                          5000));
    CloseProgram();
}

} // namespace
