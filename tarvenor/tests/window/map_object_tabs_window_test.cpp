// The event pane's marker and region tabs as real windows over the loopback
// platform server, beside a real-time map and a track map: marker rows
// shown and hidden on both maps, Delete with and without Shift, a late
// deletion reply, F5 reloading the marker table, sorting twice, region rows
// shown and hidden, and the region menu on empty space. Screenshots of both
// tabs land in build/screenshots/.
#include "controls/gallery/gallery_shots.h"
#include "controls/dialogs/dlg_loading.h"
#include "base/download_records.h"
#include "components/libmapview/api/component.h"
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/tiles/tile_settings.h"
#include "controls/dialogs/window_capture.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "controls/skin/theme_source.h"
#include "platform/code_page.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/program_paths.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/app/wiring/wire_events.h"
#include "tarvenor/fleet/event_pane/event_pane_host.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/fleet/mapobj/map_object_tabs.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/window/map_tiles_env.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace map_object_tabs_window_test {

using namespace mappane;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Fills a zeroed record, so unset fields are 0 and the copied texts stay terminated. Areas give
// their corners as two comma-separated lists of equal length. The copies check no length: every
// text must fit its field.
_tagGPSMapMarker Marker(int id, int kind, const char* name, const char* longitudes, const char* latitudes)
{
    _tagGPSMapMarker m{};
    m.nID = id;
    m.nType = kind;
    std::strcpy(m.szName, name);
    std::strcpy(m.szJingDu, longitudes);
    std::strcpy(m.szWeiDu, latitudes);
    std::strcpy(m.szColor, "FF0000");
    // Circles alone get a radius; the other kinds describe their shape by their points.
    m.usRadiusLow = kind == MAP_MARKER_CIRCLE ? 400 : 0;
    return m;
}

// The operator's markers: one of each listed kind and one of kind 9.
const _tagGPSMapMarker kMarkers[] = {
    Marker(11, MAP_MARKER_POINT, "Depot", "113.950000", "22.550000"),
    Marker(12, MAP_MARKER_RECTANGLE, "Yard", "113.940000,113.960000", "22.540000,22.560000"),
    Marker(13, MAP_MARKER_POLYGON, "Harbour", "113.930000,113.950000,113.940000", "22.530000,22.530000,22.550000"),
    Marker(14, MAP_MARKER_CIRCLE, "Airport", "113.970000", "22.570000"),
    Marker(15, 9, "Hidden kind", "113.900000", "22.500000"),
};

// Each test gets its own simulated server, login, maps and pane, but the marker data, marker store
// and regions are singletons that outlive it. SetUp therefore puts them in a known state and
// TearDown empties them.
class MapObjectTabsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        // Without tiles cached by an earlier run, the maps have to fetch theirs from the loopback
        // server.
        std::filesystem::remove_all(mapview::TileCacheFolder());
        m_sim = std::make_unique<sim::PlatformSim>(sim::SimOptions{.vehicles = 2});
        ASSERT_TRUE(m_sim->Start());
        // The server's marker table: two areas.
        m_sim->Downloads().SetProvider(kDownTypeConfig, kDownCmdMapTab, [](const _tagNetHead&,
                                                                           const std::vector<uint8_t>&) {
            // The reply is a head with the record count, followed by the records without gaps. The
            // count set in the head has to match this table.
            const _tagGPSMapMarker table[] = {
                Marker(21, MAP_MARKER_POLYGON, "Server area", "113.91,113.92,113.93", "22.51,22.52,22.51"),
                Marker(22, MAP_MARKER_POINT, "Server point", "113.95", "22.55"),
            };
            _tagDownMapTabRet head{};
            head.uiTables = 2;
            sim::DownloadReply reply;
            // The head is copied first and the records are appended behind it. Of each record
            // kDownMapTabSize bytes are sent, not sizeof, so that constant may not be larger than
            // the struct.
            reply.payload.resize(sizeof head);
            std::memcpy(reply.payload.data(), &head, sizeof head);
            for (const _tagGPSMapMarker& m : table) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(&m);
                reply.payload.insert(reply.payload.end(), bytes, bytes + kDownMapTabSize);
            }
            return reply;
        });
        // The model is loaded from the simulated fleet before the login, so both describe the same
        // vehicles.
        ASSERT_TRUE(fleet_test::LoadModel(m_sim->GetFleet()));
        login_test_env::StartServerLibrary();
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(*m_sim, m_codes, 2));

        // The map and its tiles from the loopback server, the operator's
        // rights, markers and two chosen regions.
        ASSERT_NO_FATAL_FAILURE(map_tiles_env::StartMapOnLoopbackTiles(m_sim->DirectoryPort()));
        CConfigPelquinINI* store = CStaticObject<CConfigPelquinINI>::GetInstance();
        store->UpdateIniInt(INI_ID_MAP_MAPTYPE, 1);
        store->UpdateIniInt(INI_ID_MAPMARKER_B_MARKER, 0);
        _tagClientFunction functions{};
        // Sets every function switch to 1, so no missing right hides a tab or a menu entry from
        // the tests.
        std::memset(functions.bySwitch, 1, sizeof functions.bySwitch);
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
        CSvrConfig::GetInstance()->SetFlags(1); // map markers on
        map_tiles_env::AdministratorMapAt(13);
        CAdministrativeRegion::Sources sources;
        sources.folder = std::filesystem::path(fleet_test::SourceRoot() + "/dist/AdministrativeRegion/").wstring();
        sources.language = L"english";
        sources.englishShown = true;
        Regions()->Init(sources);
        ASSERT_TRUE(Regions()->IsInitSuc());
        Regions()->AddSelID(9001);
        // The region test uses row 0 and GetSelData(0), so at least one region must be chosen.
        ASSERT_GT(Regions()->GetSelIDCount(), 0);
        // The marker data is shared by the tests, and one of them hides the lines; each test
        // starts with nothing hidden.
        Data()->SetHiddenKinds(0);
        // The theme's colours, as the program loads them at start-up.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));

        m_frame = new wxFrame(nullptr, wxID_ANY, "map objects", wxPoint(20, 20), wxSize(1100, 760));
        m_real = new CDlgPaneMap(m_frame, kModeRealtime);
        m_real->SetSize(0, 0, 540, 500);
        m_track = new CDlgPaneMap(m_frame, kModeTrack);
        m_track->SetSize(550, 0, 540, 500);
        m_pane = CreateBottomEventPane(m_frame, wiring::ProgramEventPaneSources());
        ASSERT_NE(m_pane, nullptr);
        // The host gives map targets through callbacks, asked when needed, and notes window
        // requests instead of opening a window. It is set before BuildPane, so the tabs have their
        // maps from the first load on.
        CMapObjectTabs::Host host;
        host.realtimeMap = [this] { return m_real->GetTargetId(); };
        host.trackMap = [this] { return m_track->GetTargetId(); };
        host.generation7 = [] { return true; };
        host.openWindow = [this](int command, int id) { m_opened.emplace_back(command, id); };
        Tabs()->SetHost(host);
        // Records the message and answers 1 at once, so no box blocks the test. The deletion
        // without Shift relies on this answer to get past its question.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int type) {
            m_tips.emplace_back(text, type);
            return 1;
        });
        // Records the entries and answers 0; the tests look at what a menu offers and choose
        // nothing from it.
        SetPopupMenuResponder([this](const std::vector<PopupMenuItem>& items) {
            m_menus.push_back(items);
            return 0;
        });
        m_frame->Show();
        m_frame->Raise();
        m_real->Start();
        m_track->Start();
        ASSERT_TRUE(WaitUntil([&] { return m_real->IsReady() && m_track->IsReady(); }, 20000));
        // The tabs start with the server's marker table.
        m_pane->BuildPane();
        ASSERT_TRUE(m_pane->Tabs().Has(PaneTab::Marker));
        ASSERT_TRUE(m_pane->Tabs().Has(PaneTab::Region));
        // The table arrives asynchronously. The markers are replaced after it is in, since a late
        // table would overwrite them.
        ASSERT_TRUE(WaitUntil([&] { return !Tabs()->IsReloading(); }, 20000));
        EXPECT_EQ(Data()->GetCount(), 2) << "the server's table";
        // Then the test's markers in place of the server's.
        Markers()->DeleteAllMarker();
        for (const _tagGPSMapMarker& m : kMarkers)
            Markers()->AddMapMarker(m);
        // A line has its own record type: its points go into the line's own fields, and the marker
        // inside it gets empty coordinate texts.
        _tagGPSMapLine line{};
        line.marker = Marker(16, MAP_MARKER_LINE, "Ring road", "", "");
        std::strcpy(line.szJingDu, "113.90,113.95,114.00");
        std::strcpy(line.szWeiDu, "22.50,22.55,22.50");
        Markers()->AddMapLine(line);
        // Changing the store does not change the list; a refresh fills it again from the store.
        m_pane->RefreshMarkerList();
        m_pane->SelectTab(PaneTab::Marker);
        ASSERT_TRUE(WaitUntil([&] { return List()->IsShownOnScreen(); }));
    }

    void TearDown() override
    {
        // The responders capture this fixture, so they are removed first.
        SetMsgTipResponder({});
        SetPopupMenuResponder({});
        // TearDown also runs when an assertion ends SetUp early, before the frame exists.
        if (m_frame)
            m_frame->Destroy();
        // The frame's destruction is deferred; the pump completes it while the maps' library and
        // the data behind the lists are still there.
        Pump(30);
        // Forgets the map handles of the listed test markers and of the server's two, so the next
        // test does not take them for drawn. Marker 15 is missing here because its kind is never
        // listed.
        for (int id : {11, 12, 13, 14, 16, 21, 22})
            Data()->RemoveHandle(id, -1);
        Markers()->DeleteAllMarker();
        Regions()->UnInit();
        MAP_UnInitialize();
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        fleet_test::ClearModel();
        // The server goes last, after the library has logged out.
        m_sim.reset();
    }

    static CMapMarkerListData* Data() { return CMapMarkerListData::GetInstance(); }
    static CVMgrMyMapInfomation* Markers() { return CStaticObject<CVMgrMyMapInfomation>::GetInstance(); }
    static CAdministrativeRegion* Regions() { return CStaticObject<CAdministrativeRegion>::GetInstance(); }
    // Goes through the pane, so it may be used only once SetUp has made it.
    CMapObjectTabs* Tabs() const { return m_pane->GetMapObjectTabs(); }
    CXListCtrl* List() const { return Tabs()->GetMarkerList(); }

    // Gives the ids in row order, so it shows both which markers are listed and how they are
    // sorted.
    std::vector<int> ListedIds() const
    {
        std::vector<int> ids;
        for (int row = 0; row < Data()->GetCount(); ++row)
            ids.push_back(Data()->GetIdAt(row));
        return ids;
    }
    // A click in a row's cell, through the display server.
    void ClickCell(CXListCtrl* list, int row, int column)
    {
        wxRect rect;
        ASSERT_TRUE(list->GetSubItemRect(row, column, LVIR_BOUNDS, rect));
        // Clicks at most 30 pixels into the cell: a cell 200 wide is hit at 30, one 20 wide at its
        // middle, 10.
        ClickAt(list, wxPoint(rect.x + std::min(rect.width / 2, 30), rect.y + rect.height / 2));
    }
    void SelectRow(int row)
    {
        // The click goes to the name column because one in column 0 would also show or hide the
        // marker on the maps.
        ClickCell(List(), row, CMapMarkerListData::kColumnName);
        ASSERT_TRUE(WaitUntil([&] { return List()->GetNextItem(-1, LVNI_SELECTED) == row; }));
    }
    void Keys(int key, int modifiers = wxMOD_NONE)
    {
        // Simulated keys go to the window with the focus, so the list takes it first and the pump
        // lets the change arrive.
        List()->SetFocus();
        Pump(30);
        wxUIActionSimulator input;
        input.Char(key, modifiers);
        Pump(60);
    }
    void Shot(wxWindow* window, const char* name)
    {
        // The folder may not exist on a fresh build. The picture is not compared with anything;
        // only saving it is checked.
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        // A picture only: the pointer off the lists and their repaint done.
        wxUIActionSimulator().MouseMove(m_frame->ClientToScreen(wxPoint(5, 5)));
        window->Refresh();
        window->Update();
        Pump(300);
        EXPECT_TRUE(CaptureWindowImage(window).SaveFile(gallery_checks::ScreenshotFolder() + name, wxBITMAP_TYPE_PNG));
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    test_support::LoginCodes m_codes;
    wxFrame* m_frame = nullptr;
    // The frame owns both maps and the pane as child windows, so these pointers are never deleted
    // here.
    CDlgPaneMap* m_real = nullptr;
    CDlgPaneMap* m_track = nullptr;
    CDlgPaneEvent* m_pane = nullptr;
    std::vector<std::pair<int, int>> m_opened;
    // Message text and type in the order shown; a question and the result that follows it are two
    // entries.
    std::vector<std::pair<std::wstring, int>> m_tips;
    std::vector<std::vector<PopupMenuItem>> m_menus;
};

TEST_F(MapObjectTabsWindowTest, MarkerRowsShownAndHiddenOnBothMaps)
{
    EXPECT_EQ(ListedIds(), (std::vector<int>{11, 12, 13, 14, 16})) << "kind 9 is never listed";
    // Rows move when the list is sorted or filled, so the tests look a row up by its marker id.
    const int row = Data()->FindRow(13);
    ClickCell(List(), row, 0);
    // A handle other than 0 means that the marker is drawn on that map. The wait is for the
    // real-time map; by then the track map must have it too.
    ASSERT_TRUE(WaitUntil([&] { return Data()->GetHandle(13, kModeRealtime) != 0; }));
    EXPECT_NE(Data()->GetHandle(13, kModeTrack), 0) << "drawn on the track map too";
    EXPECT_EQ(List()->GetItemDataV(row), 1) << "checked";
    Shot(m_pane, "map_object_tabs_markers.png");

    ClickCell(List(), row, 0);
    ASSERT_TRUE(WaitUntil([&] { return Data()->GetHandle(13, kModeRealtime) == 0; }));
    EXPECT_EQ(Data()->GetHandle(13, kModeTrack), 0);
    EXPECT_EQ(List()->GetItemDataV(row), 0);

    // Drawn on the track map only: a toggle draws it on both again.
    _tagGPSMapMarkerEx* circle = nullptr;
    ASSERT_TRUE(Markers()->FindMapMarkerEx(14, &circle));
    // Send returns after the map has handled the message, so a pointer to this local copy stays
    // valid long enough.
    _tagGPSMapMarkerEx copy = *circle;
    wnd::Send(m_track->GetTargetId(), UM_MAP_COMMAND, kCmdDrawMarker, reinterpret_cast<LPARAM>(&copy));
    // The map itself enters the handle in the shared data, so the tabs know of a marker they did
    // not draw.
    ASSERT_NE(Data()->GetHandle(14, kModeTrack), 0);
    SelectRow(Data()->FindRow(14));
    // Space toggles the selected row. A marker missing from one map counts as not shown, so it is
    // drawn where it is missing and not taken off the other.
    Keys(WXK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return Data()->GetHandle(14, kModeRealtime) != 0; }));
    EXPECT_NE(Data()->GetHandle(14, kModeTrack), 0);

    // Lines hidden by the customisation: gone after the next fill.
    Data()->SetHiddenKinds(1 << MAP_MARKER_LINE);
    m_pane->RefreshMarkerList();
    EXPECT_EQ(ListedIds(), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(List()->GetItemCount(), 4);
}

TEST_F(MapObjectTabsWindowTest, DeleteWithAndWithoutShiftALateReplyAndF5)
{
    // Without Shift: asked, then deleted on the server.
    SelectRow(Data()->FindRow(12));
    Keys(WXK_DELETE);
    // Waiting for the row and for the pending flag makes sure that the reply has been handled
    // before the messages are counted.
    ASSERT_TRUE(WaitUntil([&] { return Data()->FindRow(12) < 0 && !Tabs()->IsDeletePending(); }, 10000));
    // The question comes first and the result second; with Shift, below, the result comes alone.
    ASSERT_EQ(m_tips.size(), 2u);
    EXPECT_EQ(m_tips[0].second, kMsgTipQuestion);
    EXPECT_EQ(m_tips[1].first, CLanguage::GetInstance()->GetString(10031));
    _tagGPSMapMarkerEx* gone = nullptr;
    EXPECT_FALSE(Markers()->FindMapMarkerEx(12, &gone)) << "out of the model";
    // Deleting an area asks the host for command -1 with the marker's id; deleting a point asks
    // for nothing.
    EXPECT_EQ(m_opened, (std::vector<std::pair<int, int>>{{-1, 12}})) << "an area leaves the upload window";
    EXPECT_EQ(m_sim->Commands().Received(6, 23), 1);

    // With Shift: no question; a point stays in the upload window.
    m_tips.clear();
    m_opened.clear();
    SelectRow(Data()->FindRow(11));
    Keys(WXK_DELETE, wxMOD_SHIFT);
    ASSERT_TRUE(WaitUntil([&] { return Data()->FindRow(11) < 0 && !Tabs()->IsDeletePending(); }, 10000));
    ASSERT_EQ(m_tips.size(), 1u) << "only the result";
    EXPECT_TRUE(m_opened.empty());

    // Two deletions in flight, the first answered after the second: both
    // markers go.
    sim::CommandAnswer slow;
    slow.delay = std::chrono::milliseconds(1000);
    // The answers are used in order: the first deletion waits a second and the second is answered
    // at once, so the replies arrive in reverse.
    m_sim->Commands().QueueNext({slow, sim::CommandAnswer{}});
    SelectRow(Data()->FindRow(16));
    Keys(WXK_DELETE, wxMOD_SHIFT);
    // The first deletion must be under way before the selection changes, or the second could take
    // its place.
    ASSERT_TRUE(WaitUntil([&] { return Tabs()->IsDeletePending(); }));
    const int second = Data()->FindRow(14);
    // Row -1 stands for all rows; the old selection is cleared so that the next command applies to
    // marker 14 alone.
    List()->SetItemState(-1, 0, LVIS_SELECTED);
    List()->SetItemState(second, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The marker menu's first command, posted straight to the pane while the first deletion is
    // still waiting.
    wnd::Post(m_pane->GetTargetId(), mainmsg::WM_COMMAND, 32957, 0);
    // The server has now seen one deletion for each of the markers 12, 11, 16 and 14.
    ASSERT_TRUE(WaitUntil([&] { return m_sim->Commands().Received(6, 23) == 4; }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return !Tabs()->IsDeletePending(); }, 10000));
    EXPECT_LT(Data()->FindRow(16), 0) << "the first deletion, answered last";
    EXPECT_LT(Data()->FindRow(14), 0);

    // A server refusal keeps the marker and shows the code's text.
    m_tips.clear();
    sim::CommandAnswer refused;
    refused.result = 5;
    // Unlike the queued answers this one stays set; the last deletion of the test is not affected,
    // as it is made after logging out.
    m_sim->Commands().SetAnswer(6, 23, refused);
    SelectRow(Data()->FindRow(13));
    Keys(WXK_DELETE, wxMOD_SHIFT);
    ASSERT_TRUE(WaitUntil([&] { return !Tabs()->IsDeletePending(); }, 10000));
    ASSERT_EQ(m_tips.size(), 1u);
    EXPECT_EQ(m_tips[0].first, IDIRErrorString(5));
    EXPECT_GE(Data()->FindRow(13), 0);

    // A reply nobody waits for is only released.
    m_tips.clear();
    // Static, so that the release function can count without capturing anything; reset on the next
    // line in case the test is run again in the same process.
    static int released = 0;
    released = 0;
    auto* late = new _tagMngCmdMsg{};
    // Marker 13 is still listed, so its row would vanish if the pane acted on this reply.
    late->nValue[0] = 13;
    // The payload carries the record together with the function that frees it, so it must be
    // released even though no deletion is pending.
    ASSERT_TRUE(wnd::Post(m_pane->GetTargetId(), event_pane::UM_MARKER_DELETED, 0, 0,
                          wnd::MessagePayload::Handle(late, [](void* msg) {
                              ++released;
                              delete static_cast<_tagMngCmdMsg*>(msg);
                          })));
    ASSERT_TRUE(WaitUntil([] { return released == 1; }));
    EXPECT_GE(Data()->FindRow(13), 0);
    EXPECT_TRUE(m_tips.empty());

    // F5: the server's table again.
    Keys(WXK_F5);
    // Right after the key the reload may not have begun, so the flag alone could end the wait too
    // early. Only marker 13 is listed before it, so a count of 2 proves the new table is in.
    ASSERT_TRUE(WaitUntil([&] { return !Tabs()->IsReloading() && Data()->GetCount() == 2; }, 20000));
    EXPECT_EQ(ListedIds(), (std::vector<int>{21, 22}));
    // The list must be usable again and the loading overlay gone once the reload is over.
    EXPECT_TRUE(List()->IsEnabled());
    EXPECT_FALSE(Tabs()->GetLoadingOverlay()->IsShown());

    // Logged out, no deletion can be sent: the operator is told why (the
    // library's code 101, not logged in) and the row stays.
    SVRLINK_LogoutDirSvr();
    m_tips.clear();
    SelectRow(Data()->FindRow(21));
    Keys(WXK_DELETE, wxMOD_SHIFT);
    ASSERT_TRUE(WaitUntil([&] { return !m_tips.empty(); }, 5000)) << "a failed deletion is silent";
    EXPECT_EQ(m_tips[0].first, IDIRErrorString(101));
    // A deletion that could not be sent gets no reply, so it must not leave the pending flag set.
    EXPECT_FALSE(Tabs()->IsDeletePending());
    EXPECT_GE(Data()->FindRow(21), 0);
}

TEST_F(MapObjectTabsWindowTest, SortingTwiceAndTheMenus)
{
    // Clicks near the left edge of a column's header, as an operator does to sort by it.
    auto header = [&](int column) {
        wxRect rect;
        ASSERT_TRUE(List()->GetHeaderCtrl()->GetItemRect(column, rect));
        ClickAt(List()->GetHeaderCtrl(), wxPoint(rect.x + 10, rect.y + rect.height / 2));
    };
    // The name column: ascending, then reversed on the second click.
    header(CMapMarkerListData::kColumnName);
    ASSERT_TRUE(WaitUntil([&] { return Data()->GetSortColumn() == 1; }));
    const std::vector<int> byName{14, 11, 13, 16, 12}; // Airport, Depot, Harbour, Ring road, Yard
    // The first direction is read, not assumed: either order passes as long as the rows match it,
    // and the second click must give the exact reverse.
    const bool firstAscending = Data()->IsSortAscending();
    EXPECT_EQ(ListedIds(), firstAscending ? byName : std::vector<int>(byName.rbegin(), byName.rend()));
    header(CMapMarkerListData::kColumnName);
    ASSERT_TRUE(WaitUntil([&] { return Data()->IsSortAscending() != firstAscending; }));
    EXPECT_EQ(ListedIds(), firstAscending ? std::vector<int>(byName.rbegin(), byName.rend()) : byName);
    EXPECT_FALSE(Data()->Sort(1, Data()->IsSortAscending())) << "the same sort again does nothing";

    // The marker menu over an area row offers the search in it.
    wxRect rect;
    // Marker 13 is a polygon, and its row is looked up because the sorting above has moved it.
    ASSERT_TRUE(List()->GetSubItemRect(Data()->FindRow(13), 1, LVIR_BOUNDS, rect));
    wxUIActionSimulator mouse;
    mouse.MouseMove(List()->ClientToScreen(rect.GetPosition() + wxPoint(5, 5)));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return !m_menus.empty(); }));
    std::vector<int> commands;
    // The latest menu is read; the entry with command 0 has none of its own and is compared like
    // the others to fix the order.
    for (const PopupMenuItem& item : m_menus.back())
        commands.push_back(item.command);
    EXPECT_EQ(commands, (std::vector<int>{32957, 32955, 0, 33331, 33291, 33358}));
}

TEST_F(MapObjectTabsWindowTest, RegionRowsShownAndHiddenAndTheRegionMenu)
{
    m_pane->SelectTab(PaneTab::Region);
    CXListCtrl* regions = Tabs()->GetRegionList();
    ASSERT_TRUE(WaitUntil([&] { return regions->IsShownOnScreen(); }));
    ASSERT_EQ(regions->GetItemCount(), Regions()->GetSelIDCount());
    // Row 0 of the list and index 0 of the chosen regions are taken as the same region, which the
    // checks on the maps confirm.
    const _tagAdministrativeRegions* region = Regions()->GetSelData(0);
    ASSERT_TRUE(region);
    // Asks the map itself whether it shows the region, so the checks do not rest on the list's own
    // check mark.
    auto shown = [&](CDlgPaneMap* map) {
        return wnd::Send(map->GetTargetId(), UM_MAP_COMMAND, kCmdIsRegionShown, reinterpret_cast<LPARAM>(region)) != 0;
    };
    ClickCell(regions, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return shown(m_real); }));
    EXPECT_TRUE(shown(m_track));
    EXPECT_EQ(regions->GetItemDataV(0), 1);
    Shot(m_pane, "map_object_tabs_regions.png");
    ClickCell(regions, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !shown(m_real); }));
    EXPECT_FALSE(shown(m_track));

    // Right click below the rows: the picker, and the export since a row is selected.
    wxUIActionSimulator mouse;
    // Six pixels above the lower edge of the list, which is empty space as long as the few region
    // rows do not reach down there.
    mouse.MouseMove(regions->ClientToScreen(wxPoint(40, regions->GetClientSize().y - 6)));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return !m_menus.empty(); }));
    std::vector<int> commands;
    for (const PopupMenuItem& item : m_menus.back())
        commands.push_back(item.command);
    // Row 0 is still selected from the two clicks above.
    EXPECT_EQ(commands, (std::vector<int>{33300, 33291}));
}

} // namespace map_object_tabs_window_test
