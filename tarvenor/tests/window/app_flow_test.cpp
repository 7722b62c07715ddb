// The whole program flow on the main thread against a loopback platform
// server: the login typed and sent with Enter, the downloads, the main
// window shown (and its screenshot); the server ending the session; the idle
// log-out on the manual clock, also under the open close question (the
// count-down notices answered through their shown observer); cancelling
// the login.
#include "base/download_records.h"
#include "base/log_writer.h"
#include "controls/combos/mru_combo_box.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/gallery/gallery_shots.h"
#include <filesystem>
#include <thread>
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/window/held_delivery.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "platform/program_paths.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/alarm/classify/dlg_alarm_classify.h"
#include "tarvenor/alarm/notice/dlg_expired_tip.h"
#include "tarvenor/alarm/query/alarm_query_opener.h"
#include "tarvenor/alarm/query/dlg_alarm_query.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/fleet/realtime_list/vehi_info.h"
#include "components/libmapview/api/component.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/map_state.h"
#include "components/libmapview/model/vehicle_store.h"
#include "components/libmapview/view/map_window.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/dialogs/dlg_msg_tip.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/app/work_area/dlg_control.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/video/voice/page/dlg_voip.h"
#include "tarvenor/video/voice/page/voip_rules.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/device/dev_props.h"
#include "tarvenor/alarm/checkpost/check_post_answer.h"
#include "tarvenor/alarm/checkpost/check_post_list.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "tarvenor/video/snapshots/dlg_multi_picture.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

extern char** environ;

namespace {

using app_flow::AppFlowTest;
using app_flow::Relaunches;
using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;

// Runs the count-down of a notice out at once (its ticks driven).
void RunNoticeOut(CDlgExpiredTip& notice)
{
    for (int i = 0; i < 10; ++i)
        notice.OnTimerTick(CDlgExpiredTip::kTimerSecond);
    notice.OnTimerTick(CDlgExpiredTip::kTimerTimeout);
}

// The program's message box on the screen, or nullptr.
CDlgMsgTip* ShownMessageBox()
{
    for (wxWindow* top : wxTopLevelWindows) {
        auto* box = dynamic_cast<CDlgMsgTip*>(top);
        if (box && box->IsShown())
            return box;
    }
    return nullptr;
}

// A real click in the middle of a window.
void ClickOn(wxWindow* window)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
    Pump(50);
    mouse.MouseClick();
    Pump(50);
}

TEST_F(AppFlowTest, TypedLoginWithEnterShowsTheMainWindowOnTheWorkArea)
{
    bool typed = false;
    const bool started = RunFlow([&typed](CDlgLogin& login) {
        wxUIActionSimulator keys;
        const auto type = [&keys](wxWindow* field, const char* text) {
            field->SetFocus();
            WaitUntil([field] { return wxWindow::FindFocus() && (wxWindow::FindFocus() == field ||
                                                                  field->IsDescendant(wxWindow::FindFocus())); },
                      2000);
            keys.Text(text);
            Pump(100);
        };
        type(login.GetUserCombo(), "demo");
        type(login.GetPasswordEdit(), "demo");
        type(login.GetServerCombo(), "127.0.0.1");
        typed = login.GetUserCombo()->GetWindowText() == "demo";
        keys.Char(WXK_RETURN);
    });
    ASSERT_TRUE(typed);
    ASSERT_TRUE(started) << "login result " << m_loginResult << " messages " << m_messages.texts.size();
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsStarted());
    EXPECT_TRUE(main->IsShown());
    EXPECT_FALSE(wnd::IsDeliveryHeld());
    EXPECT_EQ(m_app->m_strLoginUser, L"demo");
    // Sized to the work area of its display.
    Pump(100);
    const int display = wxDisplay::GetFromWindow(main);
    const wxRect work = wxDisplay(static_cast<unsigned>(display == wxNOT_FOUND ? 0 : display)).GetClientArea();
    EXPECT_EQ(main->GetSize(), work.GetSize());
    // The work area fills the pages' place of the frame: the left column
    // with the device pane, the event pane along the bottom of the content,
    // the map container.
    CDlgMain* area = main->GetWorkArea();
    ASSERT_NE(area, nullptr);
    const wxSize client = main->GetClientSize();
    const wxRect pages(1, 69, client.x - 2, client.y - 69 - 23);
    EXPECT_EQ(area->GetRect(), pages);
    ASSERT_NE(main->GetMapContainer(), nullptr);
    ASSERT_NE(main->GetPaneEvent(), nullptr);
    ASSERT_NE(main->GetPaneNav(), nullptr);
    ASSERT_NE(main->GetPaneCam(), nullptr);
    EXPECT_EQ(main->GetPaneMap(), main->GetMapContainer()->GetPaneMap());
    // The real-time map shown by the container's start covers it, with no
    // further resize of the main window.
    ASSERT_NE(main->GetPaneMap(), nullptr);
    wxWindow* mapPane = main->GetPaneMap()->Window();
    EXPECT_TRUE(WaitUntil([&] { return mapPane->IsShownOnScreen() &&
                                       mapPane->GetSize() == main->GetMapContainer()->GetClientSize(); },
                          5000))
        << "map pane " << mapPane->GetSize().x << "x" << mapPane->GetSize().y;
    EXPECT_TRUE(main->GetPaneEvent()->IsBuilt());
    EXPECT_TRUE(main->GetPaneEvent()->IsShown());
    const wxRect events = main->GetPaneEvent()->GetRect();
    EXPECT_GT(events.height, 0);
    EXPECT_EQ(events.GetBottom(), pages.height - 1);
    EXPECT_EQ(events.height, pages.height * 25 / 100);
    ASSERT_NE(main->GetPaneDev(), nullptr);
    EXPECT_TRUE(main->GetPaneDev()->IsShownOnScreen());
    EXPECT_EQ(main->GetPaneDev()->GetScreenPosition(), area->ClientToScreen(wxPoint(1, 1)));
    EXPECT_EQ(area->GetControl()->GetRect(), wxRect(0, 0, 245, pages.height));
    EXPECT_EQ(events.x, 246);

    const std::string path = gallery_checks::ScreenshotFolder() + "main_window.png";
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(main, path));

    // Closing after the question: the window goes, nothing relaunches.
    main->SetConfirmExitAsk([] { return 1; });
    main->Close();
    ASSERT_TRUE(WaitMainWindowGone());
    m_app->ExitInstance();
    EXPECT_TRUE(m_relaunches.programs.empty());
}

TEST_F(AppFlowTest, DevicePaneShowsTheFleetInTheLeftColumnAndTheCloseWaitsForItsTree)
{
    ASSERT_TRUE(RunFlow(&AppFlowTest::FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);
    CDlgPaneDev* pane = main->GetPaneDev();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(main->GetPaneEvent(), nullptr);
    CDevCtrlMgr* trees = CStaticObject<CDevCtrlMgr>::GetInstance();
    ASSERT_TRUE(WaitUntil([&] {
        return !trees->IsTreeLoadBusy(pane->GetTree()) && trees->FindVehicleItem(pane->GetTree(), 3) != nullptr &&
               pane->IsSubscriptionReady();
    }, 20000));
    EXPECT_EQ(pane->GetScreenPosition(), main->GetWorkArea()->ClientToScreen(wxPoint(1, 1)));
    const std::string path = gallery_checks::ScreenshotFolder() + "main_window_device_pane.png";
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(main, path));

    // The close waits while a tree is being built and then takes the pane with it.
    wxWeakRef<wxWindow> paneRef(pane);
    trees->DeleteTreeLoad(pane->GetTree());
    pane->LoadDevInfo();
    ASSERT_TRUE(trees->IsTreeLoadBusy(pane->GetTree()));
    main->SetConfirmExitAsk([] { return 1; });
    main->Close();
    ASSERT_TRUE(WaitMainWindowGone());
    EXPECT_FALSE(paneRef);
    EXPECT_FALSE(trees->IsAnyTreeLoadBusy());
    m_app->ExitInstance();
}

// The demo's flow by real clicks, through the whole program with the map
// component: ticking the tree's root brings the event pane's vehicle tab
// forward and lists every vehicle of the fleet; vehicles on the real-time map
// follow the server's positions.
class FleetFlowTest : public AppFlowTest {
protected:
    void SetUp() override
    {
        AppFlowTest::SetUp();
        // The program starts the map component itself when it manages the libraries.
        ASSERT_EQ(MAP_Initialize(), 0);
        m_mapStarted = true;
        // Rows refreshed every second.
        Settings().WriteIniInt(INI_ID_GPS_UPDATE_TIME, 1000);
        // The login ticks nothing by itself: the operator's own ticks list the vehicles.
        Settings().WriteIniInt(INI_ID_SELECT_ALL_ONLINE, 0);
    }
    void TearDown() override
    {
        AppFlowTest::TearDown();
        if (m_mapStarted)
            MAP_UnInitialize();
    }

    // Logs in, waits for the tree and the real-time map, ticks the root's
    // check box and waits for every vehicle's row.
    void LogInAndTickTheRoot()
    {
        ASSERT_TRUE(RunFlow(&AppFlowTest::FillAndSend));
        m_window = m_app->GetMainWindow();
        ASSERT_NE(m_window, nullptr);
        CDlgPaneDev* pane = m_window->GetPaneDev();
        m_events = m_window->GetPaneEvent();
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(m_events, nullptr);
        ASSERT_NE(m_window->GetMapContainer(), nullptr);
        ASSERT_NE(m_window->GetMapContainer()->GetPaneMap(), nullptr);
        auto* map = dynamic_cast<CDlgPaneMap*>(m_window->GetMapContainer()->GetPaneMap()->Window());
        ASSERT_NE(map, nullptr);
        CDevCtrlMgr* trees = CStaticObject<CDevCtrlMgr>::GetInstance();
        CDGTreeCtrl* tree = pane->GetTree();
        ASSERT_TRUE(WaitUntil([&] {
            return !trees->IsTreeLoadBusy(tree) && trees->FindVehicleItem(tree, 5) != nullptr &&
                   pane->IsSubscriptionReady();
        }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return map->IsReady(); }, 30000)) << "the real-time map loaded";
        ASSERT_TRUE(tree->HasCheckBoxes()) << "the real-time map gives the tree its check boxes";
        m_state = mapview::Component::Get().FindMap(map->GetMapHandle());
        ASSERT_TRUE(m_state);

        // The root's check box, left of its label (the root has no picture).
        const HTREEITEM root = tree->GetRootItem();
        tree->EnsureVisible(root);
        Pump(30);
        wxRect label;
        ASSERT_TRUE(tree->GetItemRect(root, &label, true));
        wxPoint box(-1, label.y + label.height / 2);
        for (int x = label.x; x >= 0 && box.x < 0; --x) {
            unsigned flags = 0;
            if (tree->HitTest(wxPoint(x, box.y), &flags) == root && (flags & TVHT_ONITEMSTATEICON))
                box.x = x - CTreeCtrl::kStateImageWidth / 2 + 1;
        }
        ASSERT_GE(box.x, 0) << "the root has a check box";
        ClickAt(tree, box);
        ASSERT_TRUE(WaitUntil([&] { return tree->IsItemChecked(root); }, 5000));

        ASSERT_EQ(Vehicles().size(), 5u);
        ASSERT_TRUE(WaitUntil([&] { return m_events->GetVehicleList()->GetItemCount() == 5; }, 30000))
            << "rows: " << m_events->GetVehicleList()->GetItemCount();
        EXPECT_TRUE(m_events->Tabs().IsCurrent(PaneTab::Vehicle)) << "the tick brought the vehicle tab forward";
    }

    const std::vector<sim::FleetVehicle>& Vehicles() const { return m_sim->GetFleet().Vehicles(); }

    // Where a listed vehicle shows on the map, if it does.
    std::optional<std::pair<double, double>> Where(int vehicleId) const
    {
        _tagVehiInfo row;
        if (!CRealVehiData::GetInstance()->FindRow(vehicleId, &row) || !row.lMapEntry)
            return std::nullopt;
        const auto view = m_state->vehicles.Find(row.lMapEntry);
        if (!view || !view->positioned)
            return std::nullopt;
        return std::make_pair(view->lng, view->lat);
    }

    // True once every vehicle given shows elsewhere than where it was.
    bool AllMoved(const std::vector<int>& vehicleIds, const std::vector<std::pair<double, double>>& before) const
    {
        return WaitUntil([&] {
            for (size_t i = 0; i < vehicleIds.size(); ++i) {
                const auto now = Where(vehicleIds[i]);
                if (!now || *now == before[i])
                    return false;
            }
            return true;
        }, 30000);
    }

    void ClickAt(wxWindow* window, const wxPoint& client)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->ClientToScreen(client));
        ASSERT_TRUE(WaitUntil([&] { return window->ScreenToClient(wxGetMousePosition()) == client; }, 5000));
        mouse.MouseClick();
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
    CDlgPaneEvent* m_events = nullptr;
    std::shared_ptr<mapview::MapState> m_state;
};

// With map following (setting 138) every listed vehicle goes on the map at
// once and follows its records.
TEST_F(FleetFlowTest, WithMapFollowingEveryTickedVehicleShowsOnTheMapAndMoves)
{
    Settings().WriteIniInt(INI_ID_IS_ENABLE_MAP_GROUP, 1);
    ASSERT_NO_FATAL_FAILURE(LogInAndTickTheRoot());
    std::vector<int> ids;
    for (const auto& v : Vehicles())
        ids.push_back(v.id);
    ASSERT_TRUE(WaitUntil([&] {
        return m_state->vehicles.Count() == ids.size() &&
               std::all_of(ids.begin(), ids.end(), [&](int id) { return Where(id).has_value(); });
    }, 30000)) << "on the map: " << m_state->vehicles.Count();
    std::vector<std::pair<double, double>> first;
    for (int id : ids)
        first.push_back(*Where(id));
    ASSERT_TRUE(AllMoved(ids, first)) << "every vehicle moved";
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(m_window, gallery_checks::ScreenshotFolder() + "main_window_fleet.png"));
    CloseProgram();
}

// Without it the listed vehicles stay off the map until their row is
// clicked; the clicked one then moves with the rows' refresh (setting 92).
TEST_F(FleetFlowTest, AClickedRowPutsItsVehicleOnTheMapWhereTheRefreshMovesIt)
{
    ASSERT_NO_FATAL_FAILURE(LogInAndTickTheRoot());
    Pump(300);
    EXPECT_EQ(m_state->vehicles.Count(), 0u);
    CXListCtrl* list = m_events->GetVehicleList();
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(0, row, LVIR_BOUNDS));
    _tagVehiInfo first;
    ASSERT_TRUE(CRealVehiData::GetInstance()->RowAt(0, &first));
    ClickAt(list, wxPoint(row.x + 20, row.y + row.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return Where(first.nVehiID).has_value(); }, 30000)) << "the clicked row's vehicle";
    EXPECT_EQ(m_state->vehicles.Count(), 1u);
    ASSERT_TRUE(AllMoved({first.nVehiID}, {*Where(first.nVehiID)}));
    CloseProgram();
}

// A click on a ready row shows its vehicle on the real-time map, centred
// there, and selects its item in the device tree; a later click on another
// row moves both.
TEST_F(FleetFlowTest, AClickedRowCentresTheMapOnItsVehicleAndSelectsItInTheTree)
{
    ASSERT_NO_FATAL_FAILURE(LogInAndTickTheRoot());
    CXListCtrl* list = m_events->GetVehicleList();
    CDGTreeCtrl* tree = m_window->GetPaneDev()->GetTree();
    CDevCtrlMgr* trees = CStaticObject<CDevCtrlMgr>::GetInstance();
    for (int index : {1, 3}) {
        _tagVehiInfo row;
        ASSERT_TRUE(WaitUntil([&] { return CRealVehiData::GetInstance()->RowAt(index, &row) && row.nReady; }, 30000));
        const HTREEITEM item = trees->FindVehicleItem(tree, row.nVehiID);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(tree->GetSelectedItem(), item);
        wxRect bounds;
        ASSERT_TRUE(list->GetItemRect(index, bounds, LVIR_BOUNDS));
        ClickAt(list, wxPoint(bounds.x + 20, bounds.y + bounds.height / 2));
        ASSERT_TRUE(WaitUntil([&] {
            return CRealVehiData::GetInstance()->FindRow(row.nVehiID, &row) && row.lMapEntry != 0 &&
                   m_state->selectedVehicle == row.lMapEntry;
        }, 10000)) << "row " << index << " selected on the map";
        ASSERT_NE(m_state->window, nullptr);
        const std::optional<mapview::VehicleView> shown = m_state->vehicles.Find(row.lMapEntry);
        ASSERT_TRUE(shown && shown->positioned);
        // Centred when selected; the vehicle may have driven on a little since.
        const mapview::WorldPoint centre = m_state->window->View().centre;
        EXPECT_NEAR(centre.x, shown->world.x, 1e-4);
        EXPECT_NEAR(centre.y, shown->world.y, 1e-4);
        EXPECT_TRUE(WaitUntil([&] { return tree->GetSelectedItem() == item; }, 5000)) << "row " << index;
    }
    CloseProgram();
}

// Layouts 0 to 3 in the main window after login, with the fleet ticked on
// the real-time map: the map container and the event pane where each type
// puts them, with a screenshot of each.
TEST_F(FleetFlowTest, WorkAreaLayoutsAfterLogin)
{
    ASSERT_NO_FATAL_FAILURE(LogInAndTickTheRoot());
    CMelbrantDlg* main = m_window;
    CDlgMain* area = main->GetWorkArea();
    ASSERT_NE(area, nullptr);
    CDlgPaneMapManager* map = main->GetMapContainer();
    CDlgPaneEvent* events = main->GetPaneEvent();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(events, nullptr);
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    const wxSize client = area->GetClientSize();
    const int x = 246;
    const int eventHeight = client.y * 25 / 100;
    const int side = std::max(284, static_cast<int>((client.x - x) * 0.25));
    const int column = client.x - side;
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    for (int type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        layout->SetCurLayoutType(type, 0);
        area->RecalcLayout();
        Pump(100);
        EXPECT_EQ(map->IsShown(), type != 0);
        if (type == 1) {
            EXPECT_EQ(map->GetRect(), wxRect(x, 0, client.x - x, client.y - eventHeight));
        }
        if (type == 2) {
            EXPECT_EQ(map->GetRect(), wxRect(column, 0, side, client.y));
        }
        if (type == 3) {
            EXPECT_EQ(map->GetRect(), wxRect(x, 0, column - x, client.y - eventHeight));
        }
        const int eventRight = type >= 2 ? column : client.x;
        EXPECT_EQ(events->GetRect(), wxRect(x, client.y - eventHeight, eventRight - x, eventHeight));
        const std::string path =
            gallery_checks::ScreenshotFolder() + "main_window_layout_" + std::to_string(type) + ".png";
        EXPECT_TRUE(CaptureWindowPng(main, path));
    }
    CloseProgram();
}

TEST_F(AppFlowTest, CloseQuestionAnsweredCancelKeepsTheWindow)
{
    ASSERT_TRUE(RunFlow(&FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    int asked = 0;
    main->SetConfirmExitAsk([&asked] { return ++asked, 2; });
    main->Close();
    ASSERT_TRUE(WaitUntil([&] { return asked == 1; }, 5000));
    Pump(200);
    EXPECT_TRUE(m_main);
    EXPECT_FALSE(main->IsCloseConfirmed());
    EXPECT_FALSE(main->IsClosing());
}

TEST_F(AppFlowTest, ServerEndingTheSessionClosesWithoutAQuestion)
{
    ASSERT_TRUE(RunFlow(&FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    int asked = 0;
    main->SetConfirmExitAsk([&asked] { return ++asked, 1; });
    // The count-down notice runs out at once (its ticks driven).
    std::vector<std::pair<int, int>> notices;
    CDlgExpiredTip::SetShownObserver([&notices](CDlgExpiredTip& notice) {
        notices.emplace_back(notice.GetMode(), notice.GetReasonCode());
        for (int i = 0; i < 10; ++i)
            notice.OnTimerTick(CDlgExpiredTip::kTimerSecond);
        notice.OnTimerTick(CDlgExpiredTip::kTimerTimeout);
    });
    // Notice 7 ends the session with code 7.
    ASSERT_TRUE(m_sim->Directory().SendNotice(7));
    ASSERT_TRUE(WaitMainWindowGone());
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(3, 7));
    m_app->ExitInstance();
    EXPECT_TRUE(m_relaunches.programs.empty());
}

TEST_F(AppFlowTest, LinkStatesAndOtherCodesKeepTheWindowOpen)
{
    ASSERT_TRUE(RunFlow(&FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    m_messages.texts.clear();
    for (int code : {0, 2, 5, 99}) {
        ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::UM_LOGIN_STATE, static_cast<WPARAM>(code), 0));
    }
    Pump(200);
    EXPECT_TRUE(m_main);
    EXPECT_FALSE(main->IsCloseConfirmed());
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(AppFlowTest, IdleLogOutOnTheManualClockClosesTheProgramWithoutStartingItAgain)
{
    platform::ScopedManualTicks ticks(1000);
    m_app->StampInput(); // on the manual clock from here on
    ASSERT_TRUE(RunFlow(&FillAndSend));
    // The per-user settings are in place once logged in.
    Settings().WriteIniInt(INI_ID_TIME_LOGOUT, 600);
    m_app->StampInput();
    // The log-out count-down runs out at once (its ticks driven): OK.
    std::vector<int> notices;
    CDlgExpiredTip::SetShownObserver([&notices](CDlgExpiredTip& notice) {
        notices.push_back(notice.GetMode());
        RunNoticeOut(notice);
    });

    ticks.Advance(599 * 1000);
    CTimerManager::GetInstance()->Tick();
    Pump(200);
    EXPECT_TRUE(m_main);
    EXPECT_TRUE(notices.empty());

    ticks.Advance(2000);
    CTimerManager::GetInstance()->Tick();
    ASSERT_TRUE(WaitMainWindowGone());
    EXPECT_EQ(notices, std::vector<int>{4}); // the log-out notice
    // The program closes: no new instance starts.
    EXPECT_FALSE(m_app->IsRestartRequested());
    m_app->TearDown();
    m_app->ExitInstance();
    EXPECT_TRUE(m_relaunches.programs.empty());
}

TEST_F(AppFlowTest, IdleLogOutUnderTheCloseQuestionEndsTheQuestionWithTheMainWindow)
{
    platform::ScopedManualTicks ticks(1000);
    m_app->StampInput();
    ASSERT_TRUE(RunFlow(&FillAndSend));
    Settings().WriteIniInt(INI_ID_TIME_LOGOUT, 15);
    m_app->StampInput();
    // The real question box, not the recorded answers.
    SetMsgTipResponder({});
    std::vector<int> notices;
    CDlgExpiredTip::SetShownObserver([&notices](CDlgExpiredTip& notice) {
        notices.push_back(notice.GetMode());
        RunNoticeOut(notice); // nobody answers: the log-out runs out
    });

    // Everything below runs inside the question's modal loop, driven by a
    // timer: once the question is up the operator stays idle for 16 s; once
    // the main window has gone, a question still on the screen is answered
    // with a real click, as an operator would.
    wxWeakRef<CDlgMsgTip> question;
    bool idle = false;
    bool answeredAfterMainWindowWent = false;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!idle) {
            question = ShownMessageBox();
            if (!question)
                return;
            idle = true;
            ticks.Advance(16000);
            CTimerManager::GetInstance()->Tick();
            return;
        }
        if (!m_main && question && question->IsShown() && !answeredAfterMainWindowWent) {
            answeredAfterMainWindowWent = true;
            if (wxWindow* ok = question->FindWindow(IDOK))
                ClickOn(ok);
        }
    });
    driver.Start(20);
    window_test::LoopRescue rescue(40000);

    m_app->GetMainWindow()->Close(); // asks "Do you really want to exit?"
    const bool over = WaitUntil([&] { return idle && !m_main && !question; }, 30000);
    driver.Stop();
    EXPECT_TRUE(over);
    EXPECT_FALSE(rescue.Fired());
    EXPECT_EQ(notices, std::vector<int>{4});
    EXPECT_FALSE(answeredAfterMainWindowWent) << "the question outlived the main window it belonged to";
    EXPECT_FALSE(m_app->IsRestartRequested());
    m_app->TearDown();
    m_app->ExitInstance();
    EXPECT_TRUE(m_relaunches.programs.empty());
}

TEST_F(AppFlowTest, PasswordFromTheEnvironmentLogsInAndIsPassedToNoProgramStartedLater)
{
    // As the program's own command line has it, with its own modal login.
    ScopedEnv password("TARVENOR_FLOW_PASSWORD", "demo");
    AppRunOptions options;
    options.server = L"127.0.0.1";
    options.user = L"demo";
    options.passwordEnv = "TARVENOR_FLOW_PASSWORD";
    options.autoLogin = true;
    m_app->SetRunOptions(options);
    std::vector<std::string> inherited; // the environment a relaunch hands on
    m_app->SetRelaunchHandler([&inherited](const std::string&, const std::vector<std::string>&) {
        for (char** entry = environ; *entry; ++entry)
            inherited.emplace_back(*entry);
        return true;
    });
    window_test::LoopRescue rescue(60000);
    ASSERT_TRUE(m_app->RunLoginAndMainWindow()) << "the password from the environment did not log in";
    m_main = m_app->GetMainWindow();
    EXPECT_FALSE(rescue.Fired());
    EXPECT_EQ(std::getenv("TARVENOR_FLOW_PASSWORD"), nullptr);

    // A log-out as the top bar does it: the program starts again at exit.
    m_app->SetRestart(true);
    ASSERT_TRUE(wnd::Post(m_app->GetMainWindow()->GetTargetId(), mainmsg::UM_CONFIRM_EXIT, 0, 0));
    ASSERT_TRUE(WaitMainWindowGone());
    m_app->TearDown();
    m_app->ExitInstance();
    ASSERT_FALSE(inherited.empty());
    for (const std::string& entry : inherited)
        EXPECT_NE(entry.rfind("TARVENOR_FLOW_PASSWORD=", 0), 0u) << entry;
}

TEST_F(AppFlowTest, CountdownExpiryReachesTheMainWindowAsALinkageStop)
{
    // From the current tick: the program object stamped its last input on
    // the real clock, and a clock started below that stamp would count as
    // idle for days (an idle log-out set by an earlier case would then open
    // its notice here and hold the case for its count-down).
    platform::ScopedManualTicks ticks(platform::GetTickCount());
    ASSERT_TRUE(RunFlow(&FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    CTimerManager* timers = CTimerManager::GetInstance();
    ASSERT_EQ(timers->AddTimer(L"12-3-1", 30000), 1);
    ticks.Advance(10000);
    // Ended early: fires at the next tick with the 10 s it ran.
    ASSERT_EQ(timers->ExpireTimer(L"12-3-1"), 1);
    // The service sends from its own thread and waits for this one.
    std::thread service([timers] { timers->Tick(); });
    ASSERT_TRUE(WaitUntil([&] { return main->GetLinkageRecordCount() > 0; }, 5000));
    service.join();
    const auto record = main->GetLastLinkageRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->deviceId, 12);
    EXPECT_EQ(record->channel, 3);
    EXPECT_EQ(record->seconds, 10);
    EXPECT_EQ(record->stop, 1);
    EXPECT_EQ(record->alarmType, 0);
}

TEST_F(AppFlowTest, CancellingTheLoginEndsWithoutShowingTheMainWindow)
{
    const bool started = RunFlow([](CDlgLogin& login) { login.OnBtnExit(); });
    EXPECT_FALSE(started);
    ASSERT_NE(m_app->GetMainWindow(), nullptr);
    EXPECT_TRUE(m_app->GetMainWindow()->IsQuitSignalled());
    EXPECT_FALSE(m_app->GetMainWindow()->IsShown());
    ASSERT_TRUE(WaitMainWindowGone());
    m_app->ExitInstance();
    EXPECT_TRUE(m_relaunches.programs.empty());
}

TEST_F(AppFlowTest, WebAddressCarriesTheSessionOfTheLoginAndItsLogLineDoesNot)
{
    ASSERT_TRUE(RunFlow(&FillAndSend));
    char session[65] = {};
    ASSERT_EQ(SVRLINK_GetSession(session, sizeof(session)), 0);
    const std::string sessionText(session);
    ASSERT_FALSE(sessionText.empty());
    // The program's log at level 1, where the address is logged.
    TempFolder logs("tarvenor-web-log");
    std::ofstream(logs.File("LOG.INI")) << "[LOG]\r\nLEVEL=1\r\n";
    CLogWriter log(logs.Path() + "/", logs.Path() + "/Log/");
    m_app->SetLogWriter(&log);
    const std::wstring url = m_app->GetWebUrlSession(true);
    m_app->SetLogWriter(nullptr);
    EXPECT_NE(url.find(L"userSession=" + std::wstring(sessionText.begin(), sessionText.end()) + L"&ctype=1"),
              std::wstring::npos);

    const std::string logPath = log.CurrentFilePath();
    ASSERT_FALSE(logPath.empty()) << "nothing was logged";
    std::ifstream logFile(logPath);
    const std::string written((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("GetWebUrlSession["), std::string::npos) << written;
    EXPECT_NE(written.find("userSession=***&ctype=1&lang="), std::string::npos) << written;
    EXPECT_EQ(written.find(sessionText), std::string::npos) << "the session id is in the log: " << written;
}

TEST_F(AppFlowTest, EscAndEnterReachADialogOnlyWhenItsPopupAskedForThem)
{
    ASSERT_TRUE(RunFlow(&FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    // A dialog with a cancel and a default button, as the program's popups have.
    auto* dialog = new wxDialog(main, wxID_ANY, "popup");
    auto* cancel = new wxButton(dialog, wxID_CANCEL, "Cancel", wxPoint(10, 10));
    auto* ok = new wxButton(dialog, wxID_OK, "OK", wxPoint(100, 10));
    ok->SetDefault();
    int ended = 0;
    dialog->Bind(wxEVT_BUTTON, [&ended](wxCommandEvent& e) { ++ended; e.Skip(false); });
    (void)cancel;
    dialog->Show();
    ok->SetFocus();
    Pump(100);
    wxUIActionSimulator keys;
    keys.Char(WXK_ESCAPE);
    keys.Char(WXK_RETURN);
    Pump(200);
    EXPECT_EQ(ended, 0);

    // Registered for both keys: they reach the dialog.
    CAppUiContext::GetInstance()->BeginModalPopup(dialog, true, true);
    keys.Char(WXK_ESCAPE);
    Pump(200);
    EXPECT_EQ(ended, 1);
    keys.Char(WXK_RETURN);
    Pump(200);
    EXPECT_EQ(ended, 2);
    CAppUiContext::GetInstance()->EndModalPopup(dialog);
    EXPECT_EQ(m_app->m_bAllowEnter, 0);
    EXPECT_EQ(m_app->m_bAllowEsc, 0);
    dialog->Destroy();
    // Esc never closed the main window either.
    EXPECT_TRUE(m_main);
    EXPECT_FALSE(main->IsClosing());
}

TEST_F(AppFlowTest, DeviceNoticesNobodyTakesAndServerMessagesAreFreedOnce)
{
    ASSERT_TRUE(RunFlow(&FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    static int freed = 0;
    freed = 0;
    struct CountingDelete {
        void operator()(mainmsg::RecordCopy* copy) const
        {
            ++freed;
            delete copy;
        }
    };
    const auto makeCopy = [](uint32_t kind) {
        std::unique_ptr<mainmsg::RecordCopy, CountingDelete> copy(new mainmsg::RecordCopy);
        copy->kind = kind;
        return wnd::MessagePayload::Adopt(std::move(copy));
    };
    const uint32_t kinds[] = {mainmsg::NOTIFY_ALARM, mainmsg::NOTIFY_RELATION_CHANGE, mainmsg::NOTIFY_ALARM_132,
                              mainmsg::NOTIFY_PLATFORM_RECORD, 0x9999u};

    // The receiver frees what nobody takes while it handles the message, not
    // the window layer afterwards: handed to the handler directly, the copy
    // is gone when the handler returns.
    for (uint32_t kind : kinds) {
        const int before = freed;
        wnd::MessagePayload payload = makeCopy(kind);
        main->HandleMessage(mainmsg::UM_DEVICE_NOTIFY, kind, 0, payload);
        EXPECT_TRUE(payload.IsEmpty()) << std::hex << kind;
        EXPECT_EQ(freed, before + 1) << std::hex << kind;
    }
    int released = 0;
    // A server message of a kind the main window does not show.
    _tagMngCmdMsg unshown{};
    unshown.nKind = 0;
    {
        wnd::MessagePayload message = wnd::MessagePayload::Handle(&unshown, [&released](void*) { ++released; });
        main->HandleMessage(mainmsg::UM_SERVER_MSG, 0, 0, message);
        EXPECT_TRUE(message.IsEmpty());
        EXPECT_EQ(released, 1);
    }

    // Posted as the subscription and the library do: each freed once.
    freed = 0;
    released = 0;
    for (uint32_t kind : kinds)
        ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::UM_DEVICE_NOTIFY, kind, 0, makeCopy(kind)));
    ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::UM_SERVER_MSG, 0, 0,
                          wnd::MessagePayload::Handle(&unshown, [&released](void*) { ++released; })));
    ASSERT_TRUE(WaitUntil([&] { return freed == 5 && released == 1; }, 20000));
    Pump(50);
    EXPECT_EQ(freed, 5);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(m_main);
}

TEST_F(AppFlowTest, AccountKindOfTheUserInformationBecomesTheUserType)
{
    // The user-information reply with account kind 2 (section 4, after the
    // client functions, privileges, map configuration and users).
    std::vector<uint8_t> reply(4);
    const uint32_t mask = sim::kUserConfigAllSections;
    std::memcpy(reply.data(), &mask, 4);
    const size_t sections = reply.size();
    for (size_t size : kDownUserConfigSectionSize)
        reply.resize(reply.size() + size, 0);
    size_t accountKindAt = sections;
    for (int section = 0; section < 4; ++section)
        accountKindAt += kDownUserConfigSectionSize[section];
    const int32_t accountKind = 2;
    std::memcpy(reply.data() + accountKindAt, &accountKind, sizeof accountKind);
    m_sim->Downloads().SetReply(kDownTypeConfig, kDownCmdUserConfig, sim::DownloadReply{.payload = reply});

    EXPECT_EQ(m_app->m_nUserType, 0);
    ASSERT_TRUE(RunFlow(&FillAndSend));
    EXPECT_EQ(m_app->m_nUserType, 2);
    // Not a test server: no hot key for the customisation tool.
    EXPECT_FALSE(CHotKeyMgr::GetInstance()->FindItem(mainmsg::kHotKeyCustomisationTool).has_value());
}

TEST_F(AppFlowTest, CtrlF1OpensTheCustomisationToolOnlyAfterALoginToATestServer)
{
    // "dev" is a test alias, here for the loopback server.
    std::ofstream(m_folder.File("aliases.ini")) << "[TEST_ALIAS]\r\nAlias0=dev\r\nAddress0=127.0.0.1\r\n";
    CMgrAppInfo* appInfo = CStaticObject<CMgrAppInfo>::GetInstance();
    // The test-server answer is kept for the process from its first login:
    // this one is the first, as in a program just started.
    const CMgrAppInfo before = *appInfo;
    *appInfo = CMgrAppInfo();
    appInfo->SetAliasFile(platform::Utf8ToWide(m_folder.File("aliases.ini")));
    const bool started = RunFlow([](CDlgLogin& login) {
        login.GetUserCombo()->SetWindowText("demo");
        login.GetPasswordEdit()->ChangeValue("demo");
        login.GetServerCombo()->SetWindowText("dev");
        login.OnBtnLogin();
    });
    ASSERT_TRUE(started) << "login result " << m_loginResult;
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_EQ(main->GetCustomisationToolRequests(), 0);

    // Real keys, while a control of the main window has the focus (its pages
    // are not built yet: a button stands in for them).
    auto* control = new wxButton(main, wxID_ANY, "page", wxPoint(40, 40));
    main->Raise();
    control->SetFocus();
    ASSERT_TRUE(WaitUntil([main, control] { return main->IsActive() && wxWindow::FindFocus() == control; }, 5000));
    wxUIActionSimulator keys;
    keys.Char(WXK_F1);
    Pump(200);
    EXPECT_EQ(main->GetCustomisationToolRequests(), 0) << "F1 alone is no hot key";
    keys.Char(WXK_F1, wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([main] { return main->GetCustomisationToolRequests() == 1; }, 5000));
    keys.Char(WXK_F1, wxMOD_CONTROL | wxMOD_SHIFT);
    Pump(200);
    EXPECT_EQ(main->GetCustomisationToolRequests(), 1) << "Ctrl+Shift+F1 is another key";

    // The same record answers the system's report of the hot key.
    ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::WM_HOTKEY, mainmsg::kHotKeyCustomisationTool, 0));
    ASSERT_TRUE(WaitUntil([main] { return main->GetCustomisationToolRequests() == 2; }, 5000));
    // An id without a record (4098 is the top bar's full-screen key).
    constexpr int32_t kNoRecord = 4199;
    ASSERT_FALSE(CHotKeyMgr::GetInstance()->FindItem(kNoRecord).has_value());
    ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::WM_HOTKEY, kNoRecord, 0));
    Pump(100);
    EXPECT_EQ(main->GetCustomisationToolRequests(), 2);

    // At the end the application drops every hot key.
    main->SetConfirmExitAsk([] { return 1; });
    main->Close();
    ASSERT_TRUE(WaitMainWindowGone());
    m_app->TearDown();
    EXPECT_FALSE(CHotKeyMgr::GetInstance()->FindItem(mainmsg::kHotKeyCustomisationTool).has_value());
    *appInfo = before;
}

TEST_F(AppFlowTest, VoiceCallRequestsAndCheckPostRecordsReachTheMainWindow)
{
    ASSERT_TRUE(RunFlow(&FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();

    // A device prompt's OK asks for a voice call to its device: the camera
    // pane turns to its voice page, which calls that device by talkback.
    CDlgPaneCam* cam = main->GetPaneCam();
    ASSERT_NE(cam, nullptr);
    auto* voice = dynamic_cast<CDlgVoIP*>(cam->GetPage(camera_tabs_rules::kVoice));
    ASSERT_NE(voice, nullptr);
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO("10002");
    ASSERT_NE(device, 0);
    const int deviceId = COMMONDEV_GetDevInt(device, DEV_INT_ID);
    ASSERT_NE(voice->GetDeviceId(), deviceId);
    ASSERT_TRUE(main->PostStartVoipCall(deviceId));
    ASSERT_TRUE(WaitUntil([&] { return voice->GetDeviceId() == deviceId; }, 5000));
    EXPECT_EQ(cam->GetSelectedTab(), camera_tabs_rules::kVoice);
    EXPECT_EQ(voice->GetMode(), voip_rules::kTalkback);
    EXPECT_FALSE(voice->IsFromCell());
    voice->EndCall();
    // A device the model lacks calls no one.
    ASSERT_TRUE(main->PostStartVoipCall(987654));
    ASSERT_TRUE(WaitUntil([main] { return main->GetVoipCallRequests() == 2; }, 5000));
    EXPECT_EQ(voice->GetDeviceId(), deviceId);

    // An alarm record for the check-post prompt: its 748 bytes start a zeroed
    // 1008-byte entry, and the copy is freed by the handler; a short record
    // is dropped, freed all the same.
    std::vector<uint8_t> alarm(800);
    for (size_t i = 0; i < alarm.size(); ++i)
        alarm[i] = static_cast<uint8_t>(i * 7 + 1);
    CCheckPostList* checkPosts = CCheckPostList::GetInstance();
    checkPosts->RemoveAll();
    // The program's answer window (the JT808 panel) runs modally: out of the way here.
    SetCheckPostAnswerWindow(nullptr);
    wnd::MessagePayload record = mainmsg::MakeRecordPayload(0, alarm.data(), alarm.size());
    main->HandleMessage(mainmsg::UM_ALARM_RECORD, 0, 0, record);
    EXPECT_TRUE(record.IsEmpty());
    ASSERT_EQ(main->GetCheckPostEntries(), 1);
    // Filed in the check-post list, unanswered; without an answer window none stays open.
    ASSERT_EQ(checkPosts->GetCount(), 1);
    EXPECT_EQ(std::memcmp(checkPosts->GetAt(0), alarm.data(), 748), 0);
    EXPECT_EQ(checkPosts->GetAt(0)->AnswerTime, 0u);
    EXPECT_TRUE(checkPosts->HasUnanswered());
    EXPECT_EQ(main->GetOpenCheckPostAnswers(), 0);
    const std::vector<uint8_t>& entry = main->GetLastCheckPostEntry();
    ASSERT_EQ(entry.size(), 1008u);
    EXPECT_TRUE(std::equal(alarm.begin(), alarm.begin() + 748, entry.begin()));
    EXPECT_TRUE(std::all_of(entry.begin() + 748, entry.end(), [](uint8_t b) { return b == 0; }));

    wnd::MessagePayload shortRecord = mainmsg::MakeRecordPayload(0, alarm.data(), 100);
    main->HandleMessage(mainmsg::UM_ALARM_RECORD, 0, 0, shortRecord);
    EXPECT_TRUE(shortRecord.IsEmpty());
    EXPECT_EQ(main->GetCheckPostEntries(), 1);

    // With an answer window: it runs for the new row while counted open and
    // answers through the list.
    struct Answering : ICheckPostAnswerWindow {
        CMelbrantDlg* main = nullptr;
        int index = -1, queryId = 0, openWhileRunning = 0;
        void RunAnswer(wxWindow*, const _tagCheckPostRecord&, int row, int id, const std::string&,
                       const std::string&) override
        {
            index = row;
            queryId = id;
            openWhileRunning = main->GetOpenCheckPostAnswers();
            CCheckPostList::GetInstance()->SetAnswer(row, "on duty");
        }
    } answering;
    answering.main = main;
    SetCheckPostAnswerWindow(&answering);
    ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::UM_ALARM_RECORD, 0, 0,
                          mainmsg::MakeRecordPayload(0, alarm.data(), 748)));
    ASSERT_TRUE(WaitUntil([main] { return main->GetCheckPostEntries() == 2; }, 5000));
    SetCheckPostAnswerWindow(nullptr);
    EXPECT_EQ(checkPosts->GetCount(), 2);
    EXPECT_EQ(answering.index, 1);
    int32_t queryId = 0;
    std::memcpy(&queryId, alarm.data() + 152, sizeof queryId);
    EXPECT_EQ(answering.queryId, queryId);
    EXPECT_EQ(answering.openWhileRunning, 1);
    EXPECT_EQ(main->GetOpenCheckPostAnswers(), 0);
    EXPECT_EQ(std::string(checkPosts->GetAt(1)->szAnswer), "on duty");
    EXPECT_NE(checkPosts->GetAt(1)->AnswerTime, 0u);
    checkPosts->RemoveAll();
}

// The work area gives the event pane the main window's windows and the map
// container the picture grid: the alarm list menu's alarm classes and alarm
// query open over the main window.
TEST_F(AppFlowTest, TheEventPaneOpensTheAlarmWindowsOverTheMainWindowAndTheMapContainerHoldsThePictureGrid)
{
    ASSERT_TRUE(RunFlow(&AppFlowTest::FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetMapContainer(), nullptr);
    EXPECT_NE(dynamic_cast<CDlgMultiPicture*>(main->GetMapContainer()->GetMultiPicture()), nullptr);

    CDlgPaneEvent* events = main->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(main->FindAlarmClassify(), nullptr);
    ASSERT_EQ(FindAlarmQueryWindow(), nullptr);
    ASSERT_TRUE(wnd::Post(events->GetTargetId(), mainmsg::WM_COMMAND, 33371, 0));
    ASSERT_TRUE(wnd::Post(events->GetTargetId(), mainmsg::WM_COMMAND, 32806, 0));
    ASSERT_TRUE(WaitUntil([main] {
        return main->FindAlarmClassify() && main->FindAlarmClassify()->IsShown() && FindAlarmQueryWindow();
    }, 5000));
    EXPECT_EQ(wxGetTopLevelParent(FindAlarmQueryWindow()->GetParent()), main);

    main->SetConfirmExitAsk([] { return 1; });
    main->Close();
    ASSERT_TRUE(WaitMainWindowGone());
    m_app->ExitInstance();
}

} // namespace
