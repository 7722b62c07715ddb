// The live-video views in the whole program after a real login to the
// loopback platform server, with no hook of the test's own: the colour page
// sets the focus cell's channel on the server and is answered; the page's
// full-screen button hides the bars and the toolbar; a
// cell's stream failure and an offline vehicle reach the event pane and a
// popup tip; a successful clear-alarm control closes the vehicle's alarm
// cells; the layout beside the map puts the pages into their column; a page
// plug-in's device change refreshes the cell titles; the polling and record
// playback views reach the main window; the toolbar carries its texts.
#include "controls/base/language.h"
#include "controls/dialogs/window_capture.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "controls/sliders/my_slider_control.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/main_window/popup_tip.h"
#include "tarvenor/app/work_area/camera_tabs_rules.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/dlg_pane_color.h"
#include "tarvenor/app/work_area/dlg_pane_report.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_inputs.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/video/cells/cell_messages.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/video/cells/pv_polling.h"
#include "tarvenor/video/cells/pv_real_play.h"
#include "tarvenor/video/cells/pv_title_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/grid/toolbar_layout.h"
#include "tarvenor/video/polling/dlg_polling.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/records/playback/dlg_rec_playback.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/device_controls.h"
#include "tools/platform-sim/fleet.h"
#include "testsupport/temp_folder.h"

#include <wx/image.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace preview_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }

class PreviewFlowTest : public app_flow::AppFlowTest {
protected:
    PreviewFlowTest()
    {
        m_fleetSize = 2;
        m_loginWaitMs = 60000;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFlowTest::SetUp());
        m_sim->Subs().SetPushInterval(0);
        m_savedLayout = {Layout().GetCurLayoutType(), Layout().GetCurLayoutSubType()};
    }

    void TearDown() override
    {
        // Full screen and the layout type are the process's: give them back.
        if (Layout().IsFullScreen())
            Layout().FullScreen();
        Layout().SetCurLayoutType(m_savedLayout.first, m_savedLayout.second);
        devcmd::SetModalResponders({});
        AppFlowTest::TearDown();
    }

    // Logs in; the main window, the first device of the fleet and its vehicle.
    void Start()
    {
        ASSERT_TRUE(LogIn());
        m_window = m_app->GetMainWindow();
        ASSERT_NE(m_window, nullptr);
        m_device = m_sim->GetFleet().Devices().front();
        m_vehicle = COMMONMGRVEHI_FindVehicleFromDev(m_device.c_str());
        ASSERT_NE(m_vehicle, 0);
        m_vehicleId = COMMONVEHICLE_GetDevInt(m_vehicle, VEHI_INT_ID);
        m_preview = m_window->GetPanePreview();
        ASSERT_NE(m_preview, nullptr);
        m_page = m_preview->GetCurPaneView();
        ASSERT_NE(m_page, nullptr);
        // The video fills the content area.
        Layout().SetCurLayoutType(0, 0);
        m_window->GetWorkArea()->RecalcLayout();
        ASSERT_TRUE(WaitUntil([&] { return m_page->IsShownOnScreen(); }, 10000));
    }

    // The cell of the current page that shows the channel; -1 when none.
    int CellShowing(int channel, int mainStreamFlag) const
    {
        for (int i = 0; i < m_page->GetCellCountInPool(); ++i)
            if (m_page->GetCell(i)->IsShowing(m_vehicleId, channel, mainStreamFlag))
                return i;
        return -1;
    }

    bool HasEventText(const std::wstring& part) const
    {
        CDlgPaneEvent* events = m_window ? m_window->GetPaneEvent() : nullptr;
        if (!events)
            return false;
        for (size_t row = 0; row < events->GetEventCount(); ++row)
            if (events->GetEventAt(row)->text.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    // A popup tip of the main window with this title and a text holding part.
    static bool HasPopupTip(const std::wstring& title, const std::wstring& part)
    {
        for (wxWindow* window : wxTopLevelWindows) {
            const auto* tip = dynamic_cast<CPopupTip*>(window);
            if (tip && tip->GetTitleItem()->GetLabel().ToStdWstring() == title &&
                tip->GetTextItem()->GetLabel().ToStdWstring().find(part) != std::wstring::npos)
                return true;
        }
        return false;
    }

    // A real click once the window stays where the last layout put it.
    static void ClickWhenSettled(wxWindow* window)
    {
        wxRect last;
        ASSERT_TRUE(WaitUntil(
            [&] {
                const wxRect now = window->GetScreenRect();
                const bool settled = now == last && window->IsShownOnScreen();
                last = now;
                return settled;
            },
            5000));
        window_test::ClickAt(window);
    }

    std::wstring VehicleName() const { return COMMONVEHICLE_GetDevStr(m_vehicle, VEHI_STR_NAME); }

    std::pair<int, int> m_savedLayout;
    CMelbrantDlg* m_window = nullptr;
    CDlgPanePreview* m_preview = nullptr;
    CDlgPaneView* m_page = nullptr;
    std::string m_device;
    long m_vehicle = 0;
    int m_vehicleId = 0;
};

// With no channel playing, a colour slider's change is answered at once
// and the operator is told there is no video, through the program's own
// way from the colour page to the preview.
TEST_F(PreviewFlowTest, AColourChangeWithNoVideoPlayingShowsTheNoVideoTip)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CDlgPaneCam* cam = m_window->GetPaneCam();
    ASSERT_NE(cam, nullptr);
    cam->SelectTab(camera_tabs_rules::kColor);
    CDlgPaneColor* colour = cam->GetColorPage();
    ASSERT_TRUE(WaitUntil([&] { return colour->IsShownOnScreen(); }, 5000));
    CmySliderControl* brightness = colour->GetSlider(video_color_rules::kBrightness);
    window_test::ClickAt(brightness);
    brightness->SetFocus();
    window_test::PressKeys(brightness, {WXK_RIGHT, WXK_RIGHT});
    ASSERT_TRUE(WaitUntil([&] { return colour->GetCurrent().brightness != 128; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return HasPopupTip(Text(31066), Text(38006)); }, 5000)) << "no tip";
    EXPECT_TRUE(WaitUntil([&] { return !colour->IsPending(); }, 5000));
    EXPECT_TRUE(m_sim->Commands().Controls().Log().empty()) << "a record left for no video";
}

TEST_F(PreviewFlowTest, ColourSliderSetsTheFocusChannelOnTheServerAndThePageIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_preview->OpenDeviceVideo(m_vehicleId, 1, 1);
    const int cell = CellShowing(1, 1);
    ASSERT_GE(cell, 0);
    ASSERT_NO_FATAL_FAILURE(ClickWhenSettled(m_page->GetCell(cell)));
    ASSERT_TRUE(WaitUntil([&] { return m_page->GetFocus() == cell; }, 5000));

    CDlgPaneCam* cam = m_window->GetPaneCam();
    ASSERT_NE(cam, nullptr);
    cam->SelectTab(camera_tabs_rules::kColor);
    CDlgPaneColor* colour = cam->GetColorPage();
    ASSERT_TRUE(WaitUntil([&] { return colour->IsShownOnScreen(); }, 5000));
    using video_color_rules::kBrightness;
    CmySliderControl* brightness = colour->GetSlider(kBrightness);
    window_test::ClickAt(brightness);
    brightness->SetFocus();
    window_test::PressKeys(brightness, {WXK_RIGHT, WXK_RIGHT, WXK_RIGHT, WXK_RIGHT});
    ASSERT_TRUE(WaitUntil([&] { return colour->GetCurrent().brightness != 128; }, 5000));

    // The server takes the latest values for the device's channel 1, once
    // the records before were answered; the page ends with nothing pending.
    const sim::DeviceControls& controls = m_sim->Commands().Controls();
    const auto latest = [&](const sim::DeviceControlRecord& record) {
        const video_color_rules::VideoColor& c = colour->GetCurrent();
        return record.kind == sim::DeviceControlRecord::Kind::SetColor && record.device == m_device &&
               record.channel == 1 && record.colors == sim::VideoColors{c.exposure, c.brightness, c.contrast, c.hue, c.saturation};
    };
    ASSERT_TRUE(WaitUntil([&] {
        for (const sim::DeviceControlRecord& record : controls.Log())
            if (latest(record))
                return !colour->IsPending();
        return false;
    }, 20000));
    EXPECT_NE(colour->GetCurrent().brightness, 128);
}

TEST_F(PreviewFlowTest, ALiveCellsMenuInTheViewPaneBorrowsTheDeviceTreesEntries)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_preview->OpenDeviceVideo(m_vehicleId, 1, 1);
    const int cell = CellShowing(1, 1);
    ASSERT_GE(cell, 0);
    // The view pane is the cell's host: its live menu holds the device
    // tree's recording entry for the cell's channel.
    auto commands = [&] {
        std::vector<int> found;
        for (const PopupMenuItem& item : m_page->GetCell(cell)->BuildContextMenu())
            found.push_back(item.command);
        return found;
    };
    const std::vector<int> menu = commands();
    EXPECT_NE(std::find(menu.begin(), menu.end(), tree_menus::kCmdRecordStart), menu.end());
    EXPECT_EQ(std::find(menu.begin(), menu.end(), tree_menus::kCmdRecordStop), menu.end());
}

TEST_F(PreviewFlowTest, PageFullScreenButtonHidesTheBarsAndTheToolbarAndEscLeaves)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    app_flow::AppKeyFilter keys(*m_app);
    CCxButton* full = m_page->GetButton(view_grid::kButtonFullScreen);

    ASSERT_NO_FATAL_FAILURE(ClickWhenSettled(full));
    ASSERT_TRUE(WaitUntil([&] { return Layout().IsFullScreen() != 0; }, 5000));
    EXPECT_FALSE(m_window->GetTopTag()->IsShown());
    ASSERT_TRUE(WaitUntil([&] { return !full->IsShown() && !m_page->GetButton(view_grid::kButtonSplit4)->IsShown(); },
                          5000))
        << "the toolbar hides in full screen";
    EXPECT_TRUE(m_preview->IsShown());

    window_test::PressKeys(m_window, {WXK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return !Layout().IsFullScreen(); }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return full->IsShownOnScreen(); }, 5000));
    EXPECT_TRUE(m_window->GetTopTag()->IsShown());
}

TEST_F(PreviewFlowTest, EmptyCellsShowTheThemesEmptyCellPicture)
{
    // The program's theme with an empty-cell picture of the test's own in
    // place of the default theme's dark one.
    const TempFolder theme("tarvenor-empty-cell-theme");
    ASSERT_FALSE(theme.Path().empty());
    for (const auto& entry : std::filesystem::directory_iterator(GetSkinImageFolder()))
        if (entry.path().filename() != "dlg_pane_view_bg.jpg")
            std::filesystem::create_symlink(entry.path(), std::filesystem::path(theme.Path()) / entry.path().filename());
    wxImage ground(64, 48);
    ground.SetRGB(wxRect(0, 0, 64, 48), 40, 170, 90);
    ASSERT_TRUE(ground.SaveFile(theme.Path() + "/dlg_pane_view_bg.jpg", wxBITMAP_TYPE_JPEG));
    const ScopedSkinImageFolder installed(theme.Path() + "/");

    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(m_page->GetEmptyCellPicture(), nullptr);
    CPVFrameWnd* cell = m_page->GetCell(0);
    ASSERT_FALSE(cell->IsActive());
    CPVVideoWnd* video = cell->GetViewWnd()->GetVideo();
    ASSERT_TRUE(WaitUntil([&] { return video->IsShownOnScreen(); }, 5000));
    Pump(200);
    // A quarter in from the corner, clear of the centred play button.
    const wxImage shot = CaptureWindowImage(video);
    ASSERT_TRUE(shot.IsOk());
    const int x = shot.GetWidth() / 4, y = shot.GetHeight() / 4;
    EXPECT_NEAR(shot.GetRed(x, y), 40, 16);
    EXPECT_NEAR(shot.GetGreen(x, y), 170, 16);
    EXPECT_NEAR(shot.GetBlue(x, y), 90, 16);
}

TEST_F(PreviewFlowTest, StreamFailureAndOfflineVehicleReachTheEventPaneAndAPopupTip)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_preview->OpenDeviceVideo(m_vehicleId, 0, 1);
    const int cell = CellShowing(0, 1);
    ASSERT_GE(cell, 0);
    // A late report of the cell's other player (-9) closes nothing; the
    // showing player's report of a refused stream (-2) does.
    CPVFrameWnd* shown = m_page->GetCell(cell);
    ASSERT_TRUE(wnd::Post(shown->GetTargetId(), cells::UM_STREAM_ERROR,
                          reinterpret_cast<WPARAM>(static_cast<CPVPlay*>(shown->GetPolling())), -9));
    ASSERT_TRUE(wnd::Post(shown->GetTargetId(), cells::UM_STREAM_ERROR,
                          reinterpret_cast<WPARAM>(static_cast<CPVPlay*>(shown->GetRealPlay())), -2));
    const std::wstring row = VehicleName() + L"(";
    ASSERT_TRUE(WaitUntil([&] { return HasEventText(row) && HasEventText(Text(16004)); }, 5000));
    EXPECT_FALSE(HasEventText(Text(16033))) << "the other player's report came first and was dropped";
    EXPECT_TRUE(WaitUntil([&] { return HasPopupTip(Text(31066), row); }, 5000));
    EXPECT_FALSE(m_page->GetCell(cell)->IsActive());

    // The vehicle's video device goes offline: opening it shows why.
    const long device = COMMONVEHICLE_GetDevInfo(m_vehicle, 9);
    ASSERT_NE(device, 0);
    COMMONDEV_SetOnline(device, 0);
    m_preview->OpenDeviceVideo(m_vehicleId, 0, 1);
    EXPECT_TRUE(WaitUntil(
        [&] { return HasPopupTip(Text(31066), Text(10544)) || HasPopupTip(Text(31066), Text(16145)); }, 5000));
    EXPECT_LT(CellShowing(0, 1), 0);
    COMMONDEV_SetOnline(device, 1);
}

TEST_F(PreviewFlowTest, ClearAlarmSuccessClosesOnlyTheVehiclesAlarmCells)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_preview->OpenLinkageVideo(m_vehicleId, 0, 0, 0x01, 0, L"Overspeed");
    m_preview->OpenInFreeCell(m_vehicleId, 1, 0, -1);
    const int alarmCell = CellShowing(0, 0);
    const int plainCell = CellShowing(1, 0);
    ASSERT_GE(alarmCell, 0);
    ASSERT_GE(plainCell, 0);
    ASSERT_TRUE(m_page->GetCell(alarmCell)->IsAlarmCell());

    devcmd::ModalResponders responders;
    responders.control = [](int, int, int) -> std::optional<std::wstring> { return L""; };
    devcmd::SetModalResponders(responders);
    CDlgPaneDev* devices = m_window->GetPaneDev();
    ASSERT_NE(devices, nullptr);
    ASSERT_TRUE(WaitUntil(
        [&] { return CStaticObject<CDevCtrlMgr>::GetInstance()->FindVehicleItem(devices->GetTree(), m_vehicleId); },
        20000));
    devices->SelectVehicleItemAlways(m_vehicleId);
    ASSERT_TRUE(devices->RunCommand(33027)); // clear alarm: a control of kind 18
    ASSERT_TRUE(devices->IsMode18());

    ASSERT_TRUE(WaitUntil([&] { return HasEventText(Text(16134)); }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return CellShowing(0, 0) < 0; }, 5000));
    EXPECT_EQ(CellShowing(1, 0), plainCell) << "a cell the alarm did not open stays";
}

TEST_F(PreviewFlowTest, LayoutBesideTheMapPutsEveryPageIntoItsColumn)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CDlgMain* area = m_window->GetWorkArea();
    const auto columns = [&] {
        int count = 0;
        for (int i = 0; i < m_preview->GetPageCount(); ++i)
            count += m_preview->GetPaneView(i)->IsColumnMode() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(columns(), 0) << "the video fills the content area";
    Layout().SetCurLayoutType(3, 0);
    area->RecalcLayout();
    EXPECT_EQ(columns(), m_preview->GetPageCount());
    EXPECT_FALSE(m_page->GetButton(view_grid::kButtonSplit4)->IsShown());
    Layout().SetCurLayoutType(2, 0);
    area->RecalcLayout();
    EXPECT_EQ(columns(), 0);
    EXPECT_TRUE(WaitUntil([&] { return m_page->GetButton(view_grid::kButtonSplit4)->IsShown(); }, 5000));
}

TEST_F(PreviewFlowTest, PagePluginDeviceChangeRefreshesTheCellTitles)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_preview->OpenDeviceVideo(m_vehicleId, 0, 1);
    const int cell = CellShowing(0, 1);
    ASSERT_GE(cell, 0);
    CPVTitleWnd* title = m_page->GetCell(cell)->GetTitleWnd();
    const auto titleHas = [&](const std::wstring& part) { return title->GetTitleText().find(part) != std::wstring::npos; };
    ASSERT_TRUE(WaitUntil([&] { return titleHas(VehicleName()); }, 5000)) << title->GetTitleText();

    // The server renamed the vehicle; the model has the new name.
    _tagGPSDevInfo record = *COMMONVEHICLE_GetDeviceInfo(m_vehicle);
    std::memset(record.szName, 0, sizeof record.szName);
    std::memset(record.szNameEx, 0, sizeof record.szNameEx);
    std::strcpy(record.szName, "Renamed");
    COMMONVEHICLE_SetDevInfo(m_vehicle, &record);
    ASSERT_EQ(VehicleName(), L"Renamed");
    Pump(50);
    EXPECT_FALSE(titleHas(L"Renamed"));

    // A page plug-in reports changed device data.
    auto* pane = new CDlgPaneReport(m_window);
    wnd::Send(pane->GetTargetId(), CDlgPaneReport::WM_PLUGIN_DEVICES_CHANGED, 0, 1);
    EXPECT_TRUE(WaitUntil([&] { return titleHas(L"Renamed"); }, 5000)) << title->GetTitleText();
    pane->Destroy();
}

TEST_F(PreviewFlowTest, PollingAndPlaybackViewsReachTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CDlgPolling* polling = m_window->ShowPollingDlg();
    ASSERT_NE(polling, nullptr);
    auto* records = dynamic_cast<CDlgRecSearch*>(m_window->GetRecSearch());
    ASSERT_NE(records, nullptr);
    ASSERT_NE(records->GetOwnPlayback(), nullptr);
    const std::pair<CDlgPaneView*, std::wstring> views[] = {
        {polling->GetPaneView(), L"polling cell failed"},
        {records->GetOwnPlayback()->GetView(), L"playback cell failed"},
    };
    for (const auto& entry : views) {
        auto* view = entry.first;
        const std::wstring& text = entry.second;
        SCOPED_TRACE(text);
        ASSERT_NE(view, nullptr);
        // What a cell of the view reports reaches the main window's windows.
        view->AddEvent(104, 1, text);
        EXPECT_TRUE(HasEventText(text));
        view->ShowPopupTip(text, L"view notice");
        EXPECT_TRUE(WaitUntil([&] { return HasPopupTip(L"view notice", text); }, 5000));
    }
    polling->Hide();
}

TEST_F(PreviewFlowTest, ToolbarButtonsCarryTheirLanguageTextsSideBySide)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<wxRect> shown;
    for (int id : {view_grid::kButtonSplit1, view_grid::kButtonSplit4, view_grid::kButtonZoomIn,
                   view_grid::kButtonPageUp, view_grid::kButtonAspect, view_grid::kButtonCapture,
                   view_grid::kButtonCaptureMenu, view_grid::kButtonFullScreen}) {
        SCOPED_TRACE(id);
        CCxButton* button = m_page->GetButton(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLabel().ToStdWstring(), Text(view_grid::ToolbarTextOf(id)));
        EXPECT_FALSE(Text(view_grid::ToolbarTextOf(id)).empty());
        // The theme's picture shows the button; no text is drawn over it.
        ASSERT_TRUE(button->GetStateImage(CCxButton::kNormal)->IsLoaded());
        EXPECT_EQ(button->GetButtonText(), " ");
        if (button->IsShown())
            shown.push_back(button->GetRect());
    }
    ASSERT_GE(shown.size(), 6u);
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(m_preview, gallery_checks::ScreenshotFolder() + "preview_toolbar.png"));
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].Intersects(shown[j])) << i << " overlaps " << j;
}

} // namespace preview_flow_test
