// The track page as a real window: its panes placed at 144 DPI (a 367-pixel
// column) and after the layout toggles, the map's drawn area turning the
// search panel on, and vehicle tasks posted to it: reversed times query the
// same range, an unknown device shows text 39621 and queries nothing.
#include "controls/base/language.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_multi.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/work_area/dlg_validity_analysis_control.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/loopback_login.h"
#include "tarvenor/tests/window/map_tiles_env.h"
#include "tarvenor/track/control/dlg_pane_track_back_control.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/file_gps.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/sliders/slider_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/cx_text_button.h"
#include "controls/dialogs/dlg_msg_tip_base.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "components/libmapview/mapview_map.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "platform/tick_clock.h"
#include "testsupport/temp_folder.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/records/search_page/dlg_rec_search_info.h"
#include "controls/lists/x_list_ctrl.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace track_page_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// One call that reached the startQuery hook set in OpenPage. The hook stores the arguments and
// answers true, so a test can check the vehicle and the range without running a real track query.
struct QueryCall {
    int vehicleId;
    SYSTEMTIME begin;
    SYSTEMTIME end;
};

// Compares times as text, which leaves out the weekday and milliseconds of SYSTEMTIME and makes a
// failed check readable: 2026, 12, 14, 8, 5, 0 becomes "2026-12-14 08:05:00".
std::string Text(const SYSTEMTIME& t)
{
    // Six 16-bit fields take at most five digits each, so with five separators and the terminator
    // the text needs 36 bytes at worst.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

// Runs the page in a plain frame, without a login. Queries and message tips go to hooks that
// record them in m_queries and m_notices. The layout toggles live in a program-wide object, so
// SetUp saves them and TearDown puts them back; otherwise one test's toggles would leak into the
// next.
class TrackPageWindowTest : public fleet_test::FleetTest {
protected:
    // A sixth-generation fleet: a vehicle is found by its terminal's number.
    TrackPageWindowTest() : FleetTest(4, 1, false) {}

    void SetUp() override
    {
        fleet_test::FleetTest::SetUp();
        CLayoutMgr& layout = Layout();
        // Saved before a test can flip anything; TearDown compares the current toggles with these
        // three values.
        m_saved[0] = layout.IsShowTrackInfo();
        m_saved[1] = layout.IsShowTrackLostAndFound();
        m_saved[2] = layout.IsShowTrackValidityAnalysis();
        _tagClientFunction functions{};
        functions.bySwitch[4] = 1; // track
        functions.bySwitch[5] = 1; // map
        layout.SetClientFunction(&functions);
        Setting(INI_ID_LOST_AND_FOUND, 1);
        // Returns 1 in place of a user's answer, so a tip only adds its text to m_notices. The
        // lambda holds this, which is why TearDown clears it before the fixture dies.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_notices.push_back(text);
            return 1;
        });
        // Wide enough for the page's client area to pass the 1000 pixels OpenPage waits for.
        m_frame = new wxFrame(nullptr, wxID_ANY, "track page", wxPoint(20, 20), wxSize(1300, 800));
        m_frame->Show();
    }

    void TearDown() override
    {
        // Destroy on a top-level window only schedules the deletion. The Pump after it lets the
        // frame and the page inside it really go while the hooks and layout they may use are still
        // in place. The frame is null if SetUp stopped early.
        if (m_frame)
            m_frame->Destroy();
        Pump(20);
        SetMsgTipResponder({});
        CLayoutMgr& layout = Layout();
        // The setters take no value and flip the toggle, so each is called only when the state
        // differs from the saved one. Saved 0 and now 1 gives one flip; a call without the check
        // would spoil an untouched toggle. Comparing with != 0 treats every nonzero value as on.
        if ((layout.IsShowTrackInfo() != 0) != (m_saved[0] != 0))
            layout.SetShowTrackInfo();
        if ((layout.IsShowTrackLostAndFound() != 0) != (m_saved[1] != 0))
            layout.SetShowTrackLostAndFound();
        if ((layout.IsShowTrackValidityAnalysis() != 0) != (m_saved[2] != 0))
            layout.SetShowTrackValidityAnalysis();
        const _tagClientFunction none{};
        layout.SetClientFunction(&none);
        fleet_test::FleetTest::TearDown();
    }

    static CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }

    // The page filling the frame; the program's layout inputs at the given DPI.
    CDlgPaneTrackNew* OpenPage(int dpi)
    {
        // Starts from the program's own environment and replaces just two hooks, so the rest of
        // the page behaves as in the program.
        CDlgPaneTrackNew::Environment env = CDlgPaneTrackNew::DefaultEnvironment();
        // dpi is captured by value because the page keeps calling this after OpenPage has
        // returned. The program's inputs are read afresh on each call, so a toggle or setting
        // changed in between counts at the next LayoutPanes; only the DPI is forced.
        env.layoutInputs = [dpi] {
            track_page_rules::Inputs in = CDlgPaneTrackNew::ProgramLayoutInputs();
            in.dpi = dpi;
            return in;
        };
        env.startQuery = [this](CDlgPaneTrackNew&, int vehicleId, const SYSTEMTIME& begin, const SYSTEMTIME& end) {
            m_queries.push_back({vehicleId, begin, end});
            return true;
        };
        auto* page = new CDlgPaneTrackNew(m_frame, std::move(env));
        // A wxFrame with exactly one child stretches it over its client area on a size event. A
        // second child in the frame would end that, and the page would need its size set by hand.
        m_frame->SendSizeEvent();
        // EXPECT, since a fatal gtest assertion cannot be used in a function that returns a value.
        // On a timeout the test is marked failed but the caller still gets the page.
        EXPECT_TRUE(WaitUntil([&] { return page->IsShownOnScreen() && page->GetClientSize().x > 1000; }));
        return page;
    }

    // The pane's rectangle relative to the page.
    static wxRect RectIn(const wxWindow* page, const wxWindow* pane)
    {
        // Goes through screen coordinates, so the result is right even for a pane that is not a
        // direct child of the page.
        return wxRect(page->ScreenToClient(pane->GetScreenPosition()), pane->GetSize());
    }

    // Sends the task as a posted message, so the page handles it only when events are pumped;
    // callers must wait for the effect. The payload adopts the heap object, and the sender must
    // not touch it afterwards. The two times are passed as given, in either order.
    void PostTask(CDlgPaneTrackNew* page, const std::string& device, uint32_t first, uint32_t second)
    {
        auto task = std::make_unique<TrackVehicleTaskChoice>();
        task->deviceNumber = device;
        task->first = _tagGPSTime(first);
        task->second = _tagGPSTime(second);
        ASSERT_TRUE(wnd::Post(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_TASK_QUERY, 0, 0,
                              wnd::MessagePayload::Adopt(std::move(task))));
    }

    // Owned by wxWidgets and removed with Destroy, never with delete; the windows created in it go
    // with it.
    wxFrame* m_frame = nullptr;
    int m_saved[3] = {};
    std::vector<std::wstring> m_notices;
    std::vector<QueryCall> m_queries;
};

TEST_F(TrackPageWindowTest, PanesAt144DpiAndAfterTheToggles)
{
    CLayoutMgr& layout = Layout();
    // Brings both toggles to a known start, info on and lost-and-found off, whatever state they
    // were in. The setters only flip, hence the checks.
    if (!layout.IsShowTrackInfo())
        layout.SetShowTrackInfo();
    if (layout.IsShowTrackLostAndFound())
        layout.SetShowTrackLostAndFound();
    CDlgPaneTrackNew* page = OpenPage(144);
    ASSERT_NE(page->GetPaneMap(), nullptr);
    ASSERT_NE(page->GetSearchPanel(), nullptr);
    ASSERT_NE(page->GetPaneValidity(), nullptr);
    ASSERT_NE(page->GetLoading(), nullptr);
    EXPECT_EQ(page->GetHeader(), nullptr); // edition 18 only
    const wxSize client = page->GetClientSize();
    CDlgPaneMap* map = page->GetPaneMap();
    EXPECT_EQ(page->GetLastLayout().column, 367);
    ASSERT_TRUE(WaitUntil([&] { return map->IsShownOnScreen(); }));
    // The map starts one pixel right of the 367-pixel column and stops one pixel short of the
    // right edge. In a client area of 1300 x 760 that is a width of 1300 - 1 - 368 = 931 and a
    // height of 760 * 0.618 = 469.68, cut to 469.
    EXPECT_EQ(RectIn(page, map), wxRect(368, 0, client.x - 1 - 368, static_cast<int>(client.y * 0.618)));
    EXPECT_FALSE(page->GetSearchPanel()->IsShown());
    EXPECT_FALSE(page->GetPaneValidity()->IsShown());
    EXPECT_FALSE(page->GetLoading()->IsShown());

    // Info off: the map over the full height.
    layout.SetShowTrackInfo();
    // Flipping the toggle is followed by an explicit layout, which reads the inputs again.
    page->LayoutPanes();
    EXPECT_EQ(RectIn(page, map), wxRect(368, 0, client.x - 1 - 368, client.y));

    // The map reports a drawn area: the lost-and-found toggle goes on and the
    // search panel stands at the right edge, the map left of it.
    ASSERT_EQ(layout.IsShowTrackLostAndFound(), 0);
    // Send returns after the message is handled, so the toggle can be checked at once; only the
    // panel's appearance on screen needs a wait.
    wnd::Send(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_AREA_SEARCH);
    EXPECT_NE(layout.IsShowTrackLostAndFound(), 0);
    CDlgDevSearchFenceMulti* search = page->GetSearchPanel();
    ASSERT_TRUE(WaitUntil([&] { return search->IsShownOnScreen(); }));
    const wxRect searchRect = RectIn(page, search);
    // GetRight is the last pixel inside the rectangle, x + width - 1. For a client width of 1300
    // it is 1298, which leaves the same one free pixel at the right that the map leaves when it
    // stands alone.
    EXPECT_EQ(searchRect.GetRight(), client.x - 2);
    EXPECT_EQ(searchRect.y, 0);
    EXPECT_EQ(searchRect.height, client.y);
    // The map's width ends exactly at the panel's left edge, with no gap or overlap.
    EXPECT_EQ(RectIn(page, map), wxRect(368, 0, searchRect.x - 368, client.y));

    // Setting 163 off: no search panel even with the toggle on.
    Setting(INI_ID_LOST_AND_FOUND, 0);
    // The toggle is still on here, so the setting alone hides the panel and gives the map its
    // width back.
    page->LayoutPanes();
    EXPECT_FALSE(search->IsShown());
    EXPECT_EQ(RectIn(page, map), wxRect(368, 0, client.x - 1 - 368, client.y));

    // The loading overlay follows 0x1607.
    ASSERT_TRUE(wnd::Post(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_LOADING, 1));
    // Waited for before the second post; with both messages posted together the overlay could come
    // and go without the shown state ever being seen. The page's flag and the window itself must
    // agree.
    ASSERT_TRUE(WaitUntil([&] { return page->IsLoadingShown() && page->GetLoading()->IsShown(); }));
    ASSERT_TRUE(wnd::Post(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_LOADING, 0));
    ASSERT_TRUE(WaitUntil([&] { return !page->IsLoadingShown() && !page->GetLoading()->IsShown(); }));
}

TEST_F(TrackPageWindowTest, VehicleTasksQueryTheOrderedRangeOrNameTheUnknownDevice)
{
    CDlgPaneTrackNew* page = OpenPage(96);
    const uint32_t early = GpsTimePack(2026, 12, 14, 8, 5, 0);
    const uint32_t late = GpsTimePack(2026, 12, 14, 17, 45, 30);

    // Forward and reversed: the same vehicle and range.
    PostTask(page, DeviceOf(1), early, late);
    PostTask(page, DeviceOf(1), late, early);
    // Counts queries and notices together, so an unexpected notice ends the wait at once and the
    // next check prints its text instead of running into a timeout.
    ASSERT_TRUE(WaitUntil([&] { return m_queries.size() + m_notices.size() >= 2; }));
    ASSERT_EQ(m_queries.size(), 2u) << (m_notices.empty() ? std::string() : wxString(m_notices[0]).ToStdString());
    // Both calls must match the same begin and end, so the task posted with late first has to
    // arrive swapped.
    for (const QueryCall& call : m_queries) {
        EXPECT_EQ(call.vehicleId, VehicleId(1));
        EXPECT_EQ(Text(call.begin), "2026-12-14 08:05:00");
        EXPECT_EQ(Text(call.end), "2026-12-14 17:45:30");
    }
    EXPECT_TRUE(m_notices.empty());

    // A device number no vehicle holds: text 39621, no query.
    PostTask(page, "NO-SUCH-DEVICE", early, late);
    ASSERT_TRUE(WaitUntil([&] { return !m_notices.empty(); }));
    EXPECT_EQ(m_notices.front(), CLanguage::GetInstance()->GetString(CDlgPaneTrackNew::kTextUnknownDevice));
    EXPECT_FALSE(m_notices.front().empty());
    // Gives a wrongly started query time to arrive; without it the count of 2 could be checked too
    // early.
    Pump(20);
    EXPECT_EQ(m_queries.size(), 2u);

    // A task list without a popup to show it is freed, nothing else happens.
    ASSERT_TRUE(wnd::Post(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_VEHICLE_TASKS, 0, 0,
                          wnd::MessagePayload::Copy(std::vector<uint8_t>(64, 1))));
    // Nothing visible is expected, so there is no condition to wait for: the message is pumped
    // through and both counts must stay as they were.
    Pump(20);
    EXPECT_EQ(m_queries.size(), 2u);
    EXPECT_EQ(m_notices.size(), 1u);
}

// The record list's track playback (33264): offered on a range row, it
// hands on the vehicle of column 2 and the row's begin and end.
TEST_F(TrackPageWindowTest, ARecordRowsTrackPlaybackHandsOnItsVehicleAndRange)
{
    struct Handed {
        std::wstring vehicle;
        SYSTEMTIME begin;
        SYSTEMTIME end;
    };
    std::vector<Handed> handed;
    CDlgRecSearchInfo::Environment env = CDlgRecSearchInfo::DefaultEnvironment();
    // Answers with the same known vehicle for every device number, so the name handed on at the
    // end can only come from this lookup, not from the file's "D7".
    env.device = [](const char*) {
        rec_model::DeviceView device;
        device.known = true;
        device.vehicle.known = true;
        device.vehicle.name = L"Truck 7";
        return device;
    };
    env.trackAllowed = [] { return true; };
    env.trackPlayback = [&handed](const std::wstring& vehicle, const SYSTEMTIME& begin, const SYSTEMTIME& end) {
        handed.push_back({vehicle, begin, end});
    };
    auto* list = new CDlgRecSearchInfo(m_frame, env);
    m_frame->SendSizeEvent();
    SearchFileEntry entry;
    entry.file.iYear = 2026;
    entry.file.iMonth = 12;
    entry.file.iDay = 14;
    // Begin and end are seconds since midnight: 8 * 3600 + 5 * 60 = 29100 is 08:05:00, and 63930
    // is 17:45:30. The playback must join them with the file's date to give full times.
    entry.file.iBegin = 8 * 3600 + 5 * 60;
    entry.file.iEnd = 17 * 3600 + 45 * 60 + 30;
    std::snprintf(entry.file.szDevIDNO, sizeof entry.file.szDevIDNO, "%s", "D7");
    std::snprintf(entry.file.szFile, sizeof entry.file.szFile, "%s", "/rec/a.264");
    entry.fileType = 2;
    entry.location = 1;
    // Sent, not posted, so the row is already counted on the next line.
    wnd::Send(list->GetTargetId(), rec_condition::UM_REC_SEARCH_FILE, 0, 0, wnd::MessagePayload::Copy(entry));
    ASSERT_EQ(list->GetRowCount(), 1);
    list->ShowNewRows();
    bool offered = false;
    // Looks for the command anywhere in the menu, so the order of the items does not matter.
    for (const PopupMenuItem& item : list->BuildRowMenu(0))
        offered = offered || item.command == CDlgRecSearchInfo::ID_TRACK_PLAYBACK;
    EXPECT_TRUE(offered);
    // RunCommand is given no row, so the row to play has to be selected first.
    list->GetFileList()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list->RunCommand(CDlgRecSearchInfo::ID_TRACK_PLAYBACK);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].vehicle, L"Truck 7");
    EXPECT_EQ(Text(handed[0].begin), "2026-12-14 08:05:00");
    EXPECT_EQ(Text(handed[0].end), "2026-12-14 17:45:30");
}

// The whole page after a login to the loopback server, its map on the
// server's tiles: a query from the control pane plays on the manual clock
// and the page is captured half way.
class TrackPagePlayTest : public loopback_login::LoopbackLoginTest {
protected:
    TrackPagePlayTest() : LoopbackLoginTest(2) {}

    // The order matters: the login starts the loopback server, the model is then loaded from that
    // server's fleet, and the map takes its tiles from the server's port. The frame is created
    // last and stays hidden until the test has put its windows in.
    void SetUp() override
    {
        LoopbackLoginTest::SetUp();
        fleet_test::EnsureEnvironment();
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(L"");
        ASSERT_TRUE(fleet_test::LoadModel(sim.GetFleet(), {}, false));
        // Track files go to the fixture's temporary folder, so the test does not touch a user's
        // stored tracks.
        ASSERT_TRUE(CStaticObject<CFileGPS>::GetInstance()->SetTrackFolder(
            std::filesystem::path(m_folder.Path()).wstring(), L"127.0.0.1", L"alice"));
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            tips.push_back(text);
            return 1;
        });
        CConfigPelquinINI* store = CStaticObject<CConfigPelquinINI>::GetInstance();
        // Each old value is remembered before it is overwritten. Auto play is off so that playback
        // starts with the test's own click and not when the query ends.
        for (const auto& [id, value] : {std::pair{INI_ID_TRACK_AUTO_PLAY, 0}, std::pair{INI_ID_MAP_MAPTYPE, 1}}) {
            m_saved.emplace_back(id, store->ReadIniInt(id));
            store->UpdateIniInt(id, value);
        }
        _tagClientFunction functions{};
        functions.bySwitch[4] = 1; // track
        functions.bySwitch[5] = 1; // map
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
        map_tiles_env::AdministratorMapAt(12);
        // A fatal failure inside the helper would only leave the helper; this wrapper stops SetUp
        // too, so m_mapStarted becomes true only after a successful start.
        ASSERT_NO_FATAL_FAILURE(map_tiles_env::StartMapOnLoopbackTiles(sim.DirectoryPort()));
        m_mapStarted = true;
        m_frame = new wxFrame(nullptr, wxID_ANY, "track page", wxPoint(20, 20), wxSize(1280, 800));
    }

    void TearDown() override
    {
        SetMsgTipResponder({});
        if (m_frame)
            m_frame->Destroy();
        // The frame's deletion is pending until events run. It has to finish before
        // MAP_UnInitialize, or the map panes would outlive the map library they draw with.
        Pump(30);
        if (m_mapStarted)
            MAP_UnInitialize();
        // Written back in reverse, so if an id were ever listed twice its oldest value would be
        // the one left.
        for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved)
            CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(saved->first, saved->second);
        const _tagClientFunction none{};
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&none);
        fleet_test::ClearModel();
        LoopbackLoginTest::TearDown();
    }

    TempFolder m_folder{"track-page"};
    wxFrame* m_frame = nullptr;
    bool m_mapStarted = false;
    std::vector<std::wstring> tips;
    // Setting id and the value it had before SetUp changed it.
    std::vector<std::pair<int, int>> m_saved;
};

TEST_F(TrackPagePlayTest, AQueriedTrackPlaysOnThePagesMap)
{
    // The track map follows the real-time map of the work area.
    auto* realtime = new CDlgPaneMap(m_frame, mappane::kModeRealtime);
    realtime->SetSize(0, 0, 200, 150);
    realtime->Start();
    auto* page = new CDlgPaneTrackNew(m_frame);
    m_frame->Show();
    // The frame holds two children here, so wxWidgets does not stretch either of them and the page
    // is sized by hand.
    page->SetSize(m_frame->GetClientSize());
    ASSERT_TRUE(WaitUntil([&] { return page->IsShownOnScreen() && page->GetClientSize().x > 1000; }, 5000));
    page->Start();
    ASSERT_TRUE(WaitUntil([&] { return realtime->IsReady(); }, 15000));
    CDlgPaneMap* map = page->GetPaneMap();
    CDlgPaneTrackBackControl* control = page->GetPaneControl();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(page->GetPaneInfo(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return map->IsReady(); }, 15000));
    CCxTextButton* validityApply = page->GetPaneValidity()->GetApplyButton();
    EXPECT_FALSE(validityApply->IsEnabled()) << "an empty track cannot be played, nor analysed";

    // Vehicle 1 from 08:00 to 08:20 today: a point every 30 s of its route.
    const std::wstring name = COMMONVEHICLE_GetDevStr(COMMONMGRVEHI_FindDvsDeviceByID(1), VEHI_STR_NAME);
    ASSERT_FALSE(name.empty());
    SYSTEMTIME begin{}, end{};
    const wxDateTime today = wxDateTime::Today();
    // Seconds stay zero from the initializer. wxDateTime counts months from 0 and SYSTEMTIME from
    // 1, so December is 11 + 1 = 12.
    begin.wYear = end.wYear = static_cast<uint16_t>(today.GetYear());
    begin.wMonth = end.wMonth = static_cast<uint16_t>(today.GetMonth() + 1);
    begin.wDay = end.wDay = static_cast<uint16_t>(today.GetDay());
    begin.wHour = 8;
    end.wHour = 8;
    end.wMinute = 20;
    page->QueryRange(name, begin, end);
    // Pump(1) runs window events at each check. All three conditions are needed: the query has
    // finished, none is still running, and the loading overlay is gone, since it could otherwise
    // cover the buttons clicked below.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] {
        Pump(1);
        return control->IsQueryFinished() && !control->IsQueryRunning() && !page->IsLoadingShown();
    }));
    const int points = GetTrackPlayData().GetPointCount();
    // 20 minutes at one point per 30 s give about 40 points; at least 20 are asked for, enough for
    // a playback that can be stopped half way.
    ASSERT_GE(points, 20);
    EXPECT_TRUE(tips.empty());
    EXPECT_TRUE(validityApply->IsEnabled()) << "the validity pane follows the play button";

    // Set up before play is clicked, so playback time moves only through Advance and a slow
    // machine cannot run past the middle.
    platform::ScopedManualTicks clock(100000);
    control->GetSpeedSlider()->SetFocus();
    // The End key takes the slider to its last position, where the timer interval is 100. The loop
    // below advances by that same amount, so a changed interval must be changed there too.
    window_test::PressKeys(control->GetSpeedSlider(), {WXK_END});
    ASSERT_TRUE(WaitUntil([&] { return control->GetTimerInterval() == 100; }, 3000));
    window_test::ClickAt(control->GetImageButton(CDlgPaneTrackBackControl::IDC_PLAY));
    // One interval per turn, then a wait until the index has caught up, so no tick is lost by
    // advancing too early. With 41 points it makes 20 turns, 2000 ms on the manual clock.
    for (int index = 1; index <= points / 2; ++index) {
        clock.Advance(100);
        ASSERT_TRUE(WaitUntil([&] { return GetTrackPlayData().GetCurrentIndex() >= index; }, 3000)) << index;
    }
    // The same button pauses a running playback, which keeps the picture still for the capture.
    window_test::ClickAt(control->GetImageButton(CDlgPaneTrackBackControl::IDC_PLAY));
    ASSERT_TRUE(WaitUntil([&] { return control->GetPlayState() == CTrackPlayData::kPlayPaused; }, 3000));
    EXPECT_NE(GetTrackPlayData().GetMapTrack(), 0);
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    Pump(200);
    EXPECT_TRUE(CaptureWindowPng(m_frame, gallery_checks::ScreenshotFolder() + "track_page_mid_play.png"));
}

} // namespace track_page_window_test
