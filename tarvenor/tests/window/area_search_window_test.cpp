// The in-area vehicle search windows as real windows against an in-process
// platform-sim (its in-fence query answers passages from the routes): the
// real-time search (a circle from the first numbers, a one-point polygon),
// the history search (begin equal to end, passages with and without exit),
// the multi-area chain (only pass-through areas, a start area only, an empty
// area ending it), driven by real clicks, with screenshots of both windows.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/layout_checks.h"
#include "tarvenor/fleet/areas/area_list_ctrl.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_multi.h"
#include "tarvenor/fleet/pickers/dlg_dev_tree.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/loopback_login.h"
#include "base/query_records.h"
#include "tools/platform-sim/query_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

namespace area_search_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// `name` is appended as it stands, so the folder string has to bring its own trailing separator.
// The folder is created first because the capture that follows writes straight into it.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// Moves the real pointer to the middle of the client area and clicks there, so the window has to
// be on screen and uncovered at that point. The click goes out only after the pointer is reported
// at the target or the wait has run out. The effect arrives through the event loop, which is why
// callers wait for a visible result afterwards.
void ClickAt(wxWindow* window)
{
    const wxPoint screen = window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    WaitUntil([&] { return wxGetMousePosition() == screen; }, 5000);
    sim.MouseClick();
    Pump(60);
}

// Longitudes and latitudes are comma-separated lists paired by position, so "113.8995,113.9055"
// with "22.4995,22.5005" gives two corners. The zeroed struct and the copies of size minus one
// keep each text terminated; longer text is cut. The radius is split into 16-bit halves: 1000
// gives low 1000 and high 0, 70000 would give low 4464 and high 1.
_tagGPSMapMarker MarkerOf(int kind, const char* lngs, const char* lats, uint32_t radius = 0)
{
    _tagGPSMapMarker m{};
    m.nID = 7;
    m.nType = kind;
    std::strncpy(m.szName, "yard", sizeof(m.szName) - 1);
    std::strncpy(m.szJingDu, lngs, sizeof(m.szJingDu) - 1);
    std::strncpy(m.szWeiDu, lats, sizeof(m.szWeiDu) - 1);
    m.usRadiusLow = static_cast<uint16_t>(radius & 0xFFFF);
    m.usRadiusHigh = static_cast<uint16_t>(radius >> 16);
    return m;
}

// Vehicle 1's route (origin 113.9, 22.5) holds this rectangle for its first
// six steps, each 80th minute from midnight; the others drive elsewhere.
_tagGPSMapMarker Yard() { return MarkerOf(MAP_MARKER_RECTANGLE, "113.8995,113.9055", "22.4995,22.5005"); }

// The fields are set by position: the 0 after the month is the day of the week (Sunday) and the 5
// after it is the day, so each time lies on 2024-05-05, the date the expected rows show.
SYSTEMTIME At(int hour, int minute, int second = 0)
{
    return SYSTEMTIME{2024, 5, 0, 5, uint16_t(hour), uint16_t(minute), uint16_t(second), 0};
}

// Each test runs in its own logged-in session with the simulator's fleet loaded into the client's
// model, so vehicle ids 1 to 4 mean the same on both sides.
class AreaSearchWindowTest : public loopback_login::LoopbackLoginTest {
protected:
    AreaSearchWindowTest() : LoopbackLoginTest(4) {}
    // The base class comes first because the model is loaded from its running simulator. The theme
    // is set before its image folder is asked for, and the parent frame is made last, when model
    // and skin are in place for the windows under test.
    void SetUp() override
    {
        LoopbackLoginTest::SetUp();
        device_tree_env::StartSession(L"operator");
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        ASSERT_TRUE(fleet_test::LoadModel(sim.GetFleet()));
        // Message tips are answered with 1 at once and their text kept, so no modal box stops a
        // test that drives the windows from the same thread.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_tips.push_back(text);
            return 1;
        });
        m_frame = new wxFrame(nullptr, wxID_ANY, "area search", wxPoint(20, 20), wxSize(200, 100));
        m_frame->Show();
        Pump(30);
    }
    // The responders go first: they hold references to this fixture and to locals of the test
    // body, which have ended by now. The frame is deleted only when events are pumped, so that
    // happens before the model and the theme it may still use are taken away.
    void TearDown() override
    {
        SetMsgTipResponder({});
        SetPopupMenuResponder({});
        m_frame->Destroy();
        Pump(30);
        fleet_test::ClearModel();
        SetActiveTheme(nullptr);
        LoopbackLoginTest::TearDown();
    }
    // `index` counts the simulator's vehicles from 0, while the lists show ids from 1, so index 3
    // appears as id 4. Positions are in millionths of a degree: 113901000 is 113.901. A `status1`
    // of 0 stands for a vehicle without a valid position.
    void Place(int index, int32_t lng, int32_t lat, uint32_t status1 = fleet_test::kValid)
    {
        const std::string device = sim.GetFleet().Vehicles().at(static_cast<size_t>(index)).deviceId;
        _GPSVehicleState st = fleet_test::Running(device, lng, lat, status1);
        ASSERT_EQ(COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&st, &st.Gps), 1);
    }
    // Ids are returned in row order, so comparing the result checks the sorting as well as the set
    // of vehicles found.
    static std::vector<int> Ids(CXListCtrl* list)
    {
        std::vector<int> ids;
        for (int i = 0; i < list->GetItemCount(); ++i)
            ids.push_back(list->GetItemId(i));
        return ids;
    }
    // Expected captions and tips are looked up by id in the language table the windows use, so the
    // tests don't depend on the wording.
    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

    wxFrame* m_frame = nullptr;
    std::vector<std::wstring> m_tips;
};

TEST_F(AreaSearchWindowTest, RealTimeSearchOfACircleAndAOnePointPolygon)
{
    // Vehicles are placed before the window gets its marker, since the marker alone starts the
    // search. With radius 1000 around the first position, ids 1 and 4 are left: id 2 is too far
    // away, and id 3 is near enough but has no valid position.
    Place(0, 113900000, 22500000);
    Place(1, 113950000, 22500000);     // 5 km east
    Place(2, 113900500, 22500500, 0);  // inside, but no valid position
    Place(3, 113901000, 22501000);     // 150 m north-east
    auto* dlg = new CDlgDevSearchFence(m_frame);
    dlg->Show();
    // Only the first number of each list is the centre.
    dlg->SetSearchMarker(MarkerOf(MAP_MARKER_CIRCLE, "113.9,120", "22.5,30", 1000), 0);
    Pump(50);
    EXPECT_EQ(dlg->GetMode(), CDlgDevSearchFence::MODE_REALTIME);
    EXPECT_TRUE(dlg->GetRealTimeList()->IsShown());
    EXPECT_FALSE(dlg->GetHistoryList()->IsShown());
    EXPECT_FALSE(dlg->GetDeviceTree()->IsShown());
    EXPECT_TRUE(dlg->GetShowOnMapButton()->IsShown()) << "not a saved marker yet";
    ASSERT_EQ(Ids(dlg->GetRealTimeList()), (std::vector<int>{1, 4}));
    // Column 0 is the running row number, not the vehicle: the second row shows 2 although its id
    // is 4.
    EXPECT_EQ(dlg->GetRealTimeList()->GetItemText(1, 0).ToStdWstring(), L"2");
    EXPECT_EQ(dlg->GetRealTimeList()->GetItemText(1, 4).ToStdWstring(), L"113.901000,22.501000");
    const std::string path = Shot("dev_search_fence_realtime.png");
    ASSERT_TRUE(CaptureWindowPng(dlg, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));

    // The same window is reused, so a count of 0 also shows that the two earlier rows were
    // cleared. Vehicle 1 stands exactly on the single point and is still not listed.
    dlg->SetSearchMarker(MarkerOf(MAP_MARKER_POLYGON, "113.9", "22.5"), 1);
    Pump(30);
    EXPECT_EQ(dlg->GetRealTimeList()->GetItemCount(), 0) << "one point makes no area";
    EXPECT_FALSE(dlg->GetShowOnMapButton()->IsShown());
    dlg->Destroy();
}

TEST_F(AreaSearchWindowTest, HistorySearchListsPassagesFromTheServer)
{
    auto* dlg = new CDlgDevSearchFence(m_frame);
    dlg->Show();
    dlg->SetSearchMarker(Yard(), 1);
    Pump(50);
    ClickAt(dlg->GetHistoryRadio());
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetMode() == CDlgDevSearchFence::MODE_HISTORY; }, 5000));
    EXPECT_TRUE(dlg->GetDeviceTree()->IsShown());
    EXPECT_TRUE(dlg->GetHistoryList()->IsShown());
    std::set<int> checked;
    dlg->GetDeviceTree()->GetCheckedVehicles(checked);
    EXPECT_EQ(checked, (std::set<int>{1, 2, 3, 4})) << "the root starts checked";

    // Begin equal to end: refused, nothing asked.
    const size_t asked = sim.Queries().Served(kQueryCmdTrackInFence) + sim.Queries().Served(kQueryCmdTrackInFence808);
    // The count taken just before is compared only at the end of the test, where a query sent by
    // this refused search would show up as one too many.
    dlg->SetTimeRange(At(0, 0), At(0, 0));
    ClickAt(dlg->GetSearchButton());
    ASSERT_TRUE(WaitUntil([&] { return !m_tips.empty(); }, 5000));
    EXPECT_EQ(m_tips.back(), Text(27029));
    EXPECT_FALSE(dlg->IsSearching());

    // Rows are listed in the order expected on screen. An empty exit time means the vehicle was
    // still inside when the searched range ended.
    struct Run {
        const char* name;
        _tagGPSMapMarker marker;
        SYSTEMTIME begin, end;
        std::vector<std::vector<std::wstring>> rows; // entry time, exit time
    };
    // In the yard the vehicle is inside from 00:00 to 00:05 and first outside at 00:06, then again
    // from 01:20 to 01:26; the next round at 02:40 is past the end. Ending at 00:03 cuts the first
    // passage before its exit. The circle holds the vehicle at 00:40 only, so the exit is one
    // minute later.
    const std::vector<Run> runs = {
        {"two passages", Yard(), At(0, 0), At(2, 0),
         {{L"2024-05-05 00:00:00", L"2024-05-05 00:06:00"}, {L"2024-05-05 01:20:00", L"2024-05-05 01:26:00"}}},
        {"no exit before the end", Yard(), At(0, 0), At(0, 3), {{L"2024-05-05 00:00:00", L""}}},
        {"circle from the first numbers", MarkerOf(MAP_MARKER_CIRCLE, "113.92,1", "22.52,2", 100), At(0, 0),
         At(1, 0), {{L"2024-05-05 00:40:00", L"2024-05-05 00:41:00"}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        dlg->SetSearchMarker(run.marker, 1);
        // The mode is chosen again after each marker, so a run doesn't rely on the mode that
        // setting a marker leaves behind.
        dlg->SelectMode(CDlgDevSearchFence::MODE_HISTORY);
        dlg->SetTimeRange(run.begin, run.end);
        ClickAt(dlg->GetSearchButton());
        // Answers reach the window as posted messages, so the wait has to hand them out itself
        // while it polls. It asks for the row count too, because the checks below index the rows
        // directly.
        ASSERT_TRUE(WaitUntil([&] {
            wnd::DispatchPendingMessages();
            return !dlg->IsSearching() && dlg->GetHistoryList()->GetItemCount() == static_cast<int>(run.rows.size());
        }));
        for (size_t i = 0; i < run.rows.size(); ++i) {
            CXListCtrl* list = dlg->GetHistoryList();
            // All four vehicles are checked in the tree, yet each passage belongs to vehicle 1,
            // the only one whose route crosses these areas. Column 3 is the entry time and 5 the
            // exit time; column 6 is filled only when there is an exit.
            EXPECT_EQ(list->GetItemId(static_cast<int>(i)), 1);
            EXPECT_EQ(list->GetItemText(static_cast<int>(i), 1).ToStdWstring(), L"V10001(10001)");
            EXPECT_EQ(list->GetItemText(static_cast<int>(i), 3).ToStdWstring(), run.rows[i][0]);
            EXPECT_EQ(list->GetItemText(static_cast<int>(i), 5).ToStdWstring(), run.rows[i][1]);
            EXPECT_EQ(list->GetItemText(static_cast<int>(i), 6).empty(), run.rows[i][1].empty());
        }
        EXPECT_EQ(dlg->GetSearchButton()->GetButtonText().ToStdWstring(), Text(27009));
    }
    // Either of the two commands may carry a search, so their sum is compared: one query for each
    // run and none for the refused range.
    EXPECT_EQ(sim.Queries().Served(kQueryCmdTrackInFence) + sim.Queries().Served(kQueryCmdTrackInFence808),
              asked + runs.size());
    EXPECT_TRUE(dlg->GetHistoryRadio()->IsEnabled());
    const std::string path = Shot("dev_search_fence_history.png");
    ASSERT_TRUE(CaptureWindowPng(dlg, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));
    dlg->Destroy();
}

TEST_F(AreaSearchWindowTest, MultiAreaChainAndItsResultMenu)
{
    auto* frame = new CFrameDevSearchFenceMulti(m_frame);
    CDlgDevSearchFenceMulti* panel = frame->GetPanel();
    // This panel has no tree of its own in the test; the callback supplies the ids of the vehicles
    // to search.
    panel->SetVehicleSource([] { return std::vector<int32_t>{1, 2, 3, 4}; });
    frame->Show();
    ASSERT_TRUE(WaitUntil([&] { return frame->IsShownOnScreen(); }, 5000));
    Pump(50);
    // At its narrowest width, as the track page shows it, no row's pickers run
    // under its add button.
    frame->SetClientSize(wxSize(CDlgDevSearchFenceMulti::kMinWidth, 560));
    // The new size takes effect through the window system, so the layout is judged only once the
    // panel has really reached the narrow width.
    ASSERT_TRUE(WaitUntil([&] { return panel->GetClientSize().x == CDlgDevSearchFenceMulti::kMinWidth; }, 5000));
    EXPECT_TRUE(layout_checks::LaidOutCleanly(panel));
    auto searchDone = [&](int rows) {
        return WaitUntil([&] {
            wnd::DispatchPendingMessages();
            return !panel->IsSearching() && panel->GetResultList()->GetItemCount() == rows;
        });
    };

    // Only pass-through areas: 69127 and no search.
    ClickAt(panel->FindWindow(CDlgDevSearchFenceMulti::IDC_ADD_PASS));
    // AddArea is given no kind: the add button clicked just before decides whether the yard
    // becomes a pass-through, start or end area.
    panel->AddArea(Yard());
    ClickAt(panel->GetSearchButton());
    ASSERT_TRUE(WaitUntil([&] { return !m_tips.empty(); }, 5000));
    EXPECT_EQ(m_tips.back(), Text(69127));
    EXPECT_FALSE(panel->IsSearching());
    // Without this the pass-through area would stay in the chain and the next search would no
    // longer have a start area only.
    panel->Areas().RemoveAll();

    // A start area only: its time plus and minus the span (10 minutes), over all vehicles.
    panel->SetAreaTimes(At(0, 3), At(0, 40));
    ClickAt(panel->FindWindow(CDlgDevSearchFenceMulti::IDC_ADD_START));
    panel->AddArea(Yard());
    ClickAt(panel->GetSearchButton());
    ASSERT_TRUE(searchDone(1));
    EXPECT_EQ(panel->Areas().GetFoundRows().GetIdAt(0), 1);
    // 00:03 minus 10 minutes crosses midnight to 23:53 of the day before, and plus 10 gives 00:13.
    // Vehicle 1 is in the yard from 00:00, so it is the one row found.
    EXPECT_EQ(panel->GetSearchBegin().wHour, 23);
    EXPECT_EQ(panel->GetSearchBegin().wMinute, 53);
    EXPECT_EQ(panel->GetSearchEnd().wMinute, 13);

    // The result menu of a row: track playback and export.
    std::vector<int> offered;
    // Returning 0 picks no command, so the menu's entries are recorded without starting playback
    // or an export.
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        for (const PopupMenuItem& item : items)
            offered.push_back(item.command);
        return 0;
    });
    wxRect row;
    ASSERT_TRUE(panel->GetResultList()->GetItemRect(0, row, LVIR_BOUNDS));
    wxUIActionSimulator mouse;
    // The row rectangle is in the list's own coordinates and has to be turned into screen ones.
    // The point lies inside the row at half its height, so the right click hits that row and not
    // the empty part of the list.
    mouse.MouseMove(panel->GetResultList()->ClientToScreen(row.GetPosition() + wxPoint(20, row.height / 2)));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return !offered.empty(); }, 5000));
    EXPECT_EQ(offered, (std::vector<int>{CDlgDevSearchFenceMulti::kCmdTrackPlayback, CDlgDevSearchFenceMulti::kCmdExport}));
    const std::string path = Shot("dev_search_fence_multi.png");
    ASSERT_TRUE(CaptureWindowPng(frame, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));

    // An end area the vehicle is not in (00:30 to 00:50) ends the chain empty.
    ClickAt(panel->FindWindow(CDlgDevSearchFenceMulti::IDC_ADD_END));
    panel->AddArea(Yard());
    const size_t asked = sim.Queries().Served(kQueryCmdTrackInFence) + sim.Queries().Served(kQueryCmdTrackInFence808);
    ClickAt(panel->GetSearchButton());
    // The start area stays in the chain, so this search sends two queries, one for each area.
    // Waiting for the count first keeps the idle state before the click from passing as a finished
    // search.
    ASSERT_TRUE(WaitUntil([&] {
        wnd::DispatchPendingMessages();
        return sim.Queries().Served(kQueryCmdTrackInFence) + sim.Queries().Served(kQueryCmdTrackInFence808) ==
                   asked + 2 &&
               !panel->IsSearching();
    }));
    // The count rises on the server's side, so the last answer may still be on its way to the
    // window; it is delivered before the list is read.
    Pump(50);
    wnd::DispatchPendingMessages();
    EXPECT_EQ(panel->GetResultList()->GetItemCount(), 0);
    // Vehicle 1 leaves the yard at 00:06 and is back at 01:20, so nothing matches the end area.
    // The row found by the earlier search has to be gone as well.
    EXPECT_TRUE(panel->Areas().GetFoundSet().empty());
    frame->Destroy();
}

} // namespace area_search_window_test
