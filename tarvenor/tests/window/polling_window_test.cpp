// The polling window as a real window: made by the main window's polling
// command (also from a preview page's open menu), vehicles ticked in its
// picker with real clicks, a turn started with the Start button; the
// worker's view operations arrive on the main thread and act on the real
// view grid, whose cells play the turn's channels from the loopback
// platform server; Stop ends the run. The edits keep their ranges when the
// operator types past them.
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
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/video/polling/dlg_devlist_child.h"
#include "tarvenor/video/polling/dlg_polling.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "components/libvideodraw/video_draw_target.h"
#include "libdeskbase/settings/setting_table.h"
#include "libmedialink/medialink.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/grid/grid_menus.h"
#include "tarvenor/video/grid/toolbar_layout.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "tools/platform-sim/platform_sim.h"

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
        // The turns' channels play from the loopback media server.
        ASSERT_TRUE(m_sim.Start());
        ASSERT_EQ(MEDIALINK_Initialize(0, 128, 2000, 2), 0);
        MEDIALINK_SetDirSvr("127.0.0.1", m_sim.DirectoryPort());
        MEDIALINK_SetSession("polling-window-test");
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
        settings->WriteIniInt(196, 60);
        settings->WriteIniInt(197, 0);
        settings->WriteIniInt(198, 2);
        // A pool of 16 cells, the sub stream.
        for (int id : {INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM, INI_ID_CLIENT_LAYOUT_VIEWMODE, INI_ID_DRAGMAINSTREAM})
            m_saved.emplace_back(id, settings->ReadIniInt(id));
        settings->UpdateIniInt(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM, 4);
        settings->UpdateIniInt(INI_ID_CLIENT_LAYOUT_VIEWMODE, 2);
        settings->UpdateIniInt(INI_ID_DRAGMAINSTREAM, 0);
        m_main = new CMelbrantDlg(nullptr);
    }
    void TearDown() override
    {
        SetPopupMenuResponder({});
        if (m_main)
            m_main->Destroy();
        Pump(30);
        EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u) << "a cell left a stream open";
        MEDIALINK_UnInitialize();
        m_sim.Stop();
        for (const auto& [id, value] : m_saved)
            CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(id, value);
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
    sim::PlatformSim m_sim;
    std::vector<std::pair<int, int>> m_saved;
};

// The vehicle and channel a cell is set to (0 and -1 when none).
std::pair<int, int> ChannelOf(const CDlgPaneView* view, int cell)
{
    int vehicleId = 0;
    int channel = -1;
    int flag = 0;
    view->GetCell(cell)->GetChannel(&vehicleId, &channel, &flag);
    return {vehicleId, vehicleId ? channel : -1};
}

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

    // The real view grid of host kind 4, without toolbar, starts in split
    // mode 2; then the turn: 16 cells, two vehicles, 1 then 7 (list order),
    // four channels each in cells 0 .. 7.
    CDlgPaneView* view = polling->GetPaneView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetHostKind(), 4);
    EXPECT_FALSE(view->GetButton(view_grid::kButtonSplit4)->IsShown()) << "no toolbar in the polling window";
    ASSERT_TRUE(WaitUntil([&] { return view->GetSplitMode() == 4 && ChannelOf(view, 7) == std::make_pair(7, 3); },
                          10000));
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(view->GetCell(k)->IsShowing(1, k, 0)) << k;
        EXPECT_TRUE(view->GetCell(4 + k)->IsShowing(7, k, 0)) << k;
    }
    for (int cell = 8; cell < 16; ++cell) {
        EXPECT_EQ(ChannelOf(view, cell).first, 0) << cell;
        EXPECT_TRUE(view->GetCell(cell)->IsShownOnScreen()) << cell;
    }
    // The cells play: pictures from the media server in all eight.
    for (int k = 0; k < 8; ++k)
        ASSERT_TRUE(WaitUntil([&] { return view->GetCell(k)->VideoWindow()->GetRenderTarget()->HasPicture(); }, 20000))
            << k;
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    Pump(300);
    const std::string shot = gallery_checks::ScreenshotFolder() + "polling_turn.png";
    ASSERT_TRUE(CaptureWindowPng(polling, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot));

    ClickAt(polling->GetPauseButton());
    EXPECT_TRUE(polling->IsPaused());
    ClickAt(polling->GetStopButton());
    ASSERT_TRUE(WaitUntil([&] { return !polling->IsRunning(); }, 5000));
    EXPECT_TRUE(polling->GetStartButton()->IsEnabled());
    EXPECT_FALSE(polling->GetPauseButton()->IsEnabled());
    // Stop closes every active cell; the cells keep their channels.
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(view->GetCell(k)->IsActive()) << k;
    EXPECT_TRUE(view->GetCell(5)->HasVehicle());
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u);
}

TEST_F(PollingWindowTest, IdleOperatorOnTheManualClockEndsTheRunAndStopsTheCells)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->WriteIniInt(197, 1); // one minute without input
    settings->WriteIniInt(198, 1);
    CDlgPolling* polling = OpenByCommand();
    ASSERT_NE(polling, nullptr);
    platform::ScopedManualTicks ticks{100000};
    polling->SetLastInputSource([] { return 100000u; });
    CDlgDevlistChild* picker = polling->GetPicker();
    ClickAt(picker->FindWindow(CDlgDevlistChild::IDC_VEHICLE_VIEW));
    ASSERT_TRUE(WaitUntil([&] { return picker->GetList()->IsShownOnScreen(); }, 3000));
    ClickRowOf(picker, 2);
    ClickAt(polling->GetStartButton());

    // One vehicle of four channels: the 4-split, channel k in cell k.
    CDlgPaneView* view = polling->GetPaneView();
    ASSERT_TRUE(WaitUntil([&] { return view->GetCell(3)->IsShowing(2, 3, 0); }, 10000));
    EXPECT_EQ(view->GetSplitMode(), 2);
    ticks.Advance(60000); // exactly the minute: still polling
    Pump(200);
    EXPECT_TRUE(polling->IsRunning());
    ticks.Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return !polling->IsRunning(); }, 5000));
    EXPECT_TRUE(polling->GetStartButton()->IsEnabled());
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(view->GetCell(k)->IsActive()) << k;
}

TEST_F(PollingWindowTest, PreviewPageOpenMenuOpensThePollingWindow)
{
    ASSERT_TRUE(m_main->CreatePermanentChildren()); // the work area with the preview pane
    m_main->Show();
    ASSERT_TRUE(WaitUntil([&] { return m_main->IsShownOnScreen(); }, 5000));
    CDlgPanePreview* preview = m_main->GetPanePreview();
    ASSERT_NE(preview, nullptr);
    CDlgPaneView* page = preview->GetCurPaneView();
    ASSERT_NE(page, nullptr);
    std::vector<int> offered;
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        for (const PopupMenuItem& item : items)
            offered.push_back(item.command);
        return static_cast<int>(view_grid::kCmdPollingWindow);
    });
    page->RunCommand(view_grid::kButtonStartMenu);
    EXPECT_NE(std::find(offered.begin(), offered.end(), 32943), offered.end());
    ASSERT_TRUE(WaitUntil([&] { return m_main->GetPollingDlg() && m_main->GetPollingDlg()->IsShownOnScreen(); },
                          5000));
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
