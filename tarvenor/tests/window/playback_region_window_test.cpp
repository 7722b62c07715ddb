// The administrative region picker as a real window, its ticks made by real
// clicks on the tree's check boxes, and the playback track drawn on a real
// record playback map pane from the playback window's message. Screenshots
// of both.
#include "components/libmapview/api/component.h"
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/tiles/tile_settings.h"
#include "components/libmapview/view/map_window.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "controls/skin/theme_source.h"
#include "controls/trees/muti_tree_ctrl.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/tests/region_fixture.h"
#include "platform/program_paths.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/mapobj/dlg_administrative_region.h"
#include "tarvenor/fleet/mapobj/playback_track.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/window/map_tiles_env.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

namespace playback_region_window_test {

using namespace mappane;
using window_test::Pump;
using window_test::WaitUntil;

// Creates the folder before handing out the path, so a capture can write there on a fresh
// checkout. The name is appended as it is, so the folder's path has to end in a separator.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// The event pane's stand-in: counts the resynchronisations it is told of.
class EventPaneRecorder : public wnd::CMessageWindowT<wxPanel> {
public:
    // The handler is registered during construction, so notices are counted as soon as the
    // window's target id can be passed on. It answers the sender with 0.
    explicit EventPaneRecorder(wxWindow* parent) : CMessageWindowT<wxPanel>(parent, wxID_ANY)
    {
        OnMessage(event_pane::UM_EVENT_PANE_START, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
            ++starts;
            return LRESULT(0);
        });
    }
    // A running total that is not reset between clicks; the test compares it with 1, 2, 3 and 4 in
    // turn.
    int starts = 0;
};

// ------------------------------------------------------------ region picker

class RegionPickerWindowTest : public ::testing::Test {
protected:
    // The order matters: the region files are written before the model reads them, and the event
    // pane exists before the dialog, which takes its target id when constructed.
    void SetUp() override
    {
        fleet_test::EnsureEnvironment();
        // The theme's list colours, as the program loads them at start-up.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_folder.WriteTinySet();
        m_regions.Init(m_folder.Sources());
        ASSERT_EQ(m_regions.IsInitSuc(), 1);
        m_frame = new wxFrame(nullptr, wxID_ANY, "events", wxPoint(10, 10), wxSize(200, 120));
        m_events = new EventPaneRecorder(m_frame);
        m_frame->Show();
        m_dialog = new CDlgAdministrativeRegion(m_frame, &m_regions, m_events->GetTargetId());
        m_dialog->Move(60, 60);
        m_dialog->Show();
        // The tests click at real screen positions, so the tree must be on screen before a test
        // body runs.
        ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetTree()->IsShownOnScreen(); }));
        Pump(50);
    }
    // SetUp may stop at a failed assertion before the windows exist, hence the null checks.
    // wxWidgets deletes top-level windows later, from the event loop; pumping here lets that
    // happen while m_regions, which the dialog points to, is still alive.
    void TearDown() override
    {
        if (m_dialog)
            m_dialog->Destroy();
        if (m_frame)
            m_frame->Destroy();
        Pump(20);
    }

    // Searches depth first: an item's text is compared before its children, and its whole subtree
    // before its next sibling. With duplicate texts the uppermost match wins; with no match the
    // result is null.
    HTREEITEM Find(const wxString& text, HTREEITEM from = TVI_ROOT) const
    {
        CMutiTreeCtrl* tree = m_dialog->GetTree();
        for (HTREEITEM item = from ? tree->GetChildItem(from) : tree->GetRootItem(); item;
             item = tree->GetNextSiblingItem(item)) {
            if (tree->GetItemText(item) == text)
                return item;
            if (HTREEITEM found = Find(text, item))
                return found;
        }
        return nullptr;
    }

    // A real click on the item's check box.
    void ClickCheck(HTREEITEM item)
    {
        CMutiTreeCtrl* tree = m_dialog->GetTree();
        // Brings the row into view first, since both the rectangle and the mouse click need it on
        // screen.
        tree->EnsureVisible(item);
        wxRect row;
        ASSERT_TRUE(tree->GetItemRect(item, &row, false));
        // The default position doubles as "not found yet": it keeps the scan below going and is
        // what the assertion after it tests for.
        wxPoint box = wxDefaultPosition;
        // Walks along the row's middle line pixel by pixel until the hit test reports this item's
        // state icon, so no indent or icon width is assumed. The click goes 3 pixels further in,
        // off the box's edge: if the icon is first hit at x = 20, the click lands at x = 23.
        for (int x = row.x; x < row.GetRight() && box == wxDefaultPosition; ++x) {
            unsigned flags = 0;
            const wxPoint at(x, row.y + row.height / 2);
            if (tree->HitTest(at, &flags) == item && (flags & TVHT_ONITEMSTATEICON))
                box = at + wxPoint(3, 0);
        }
        ASSERT_NE(box, wxDefaultPosition) << "no check box";
        window_test::ClickAt(tree, box);
    }

    // Reads column 0 from top to bottom, so comparisons with the result check the order of the
    // rows as well as their ids.
    std::vector<wxString> ListIds() const
    {
        std::vector<wxString> ids;
        for (int row = 0; row < m_dialog->GetList()->GetItemCount(); ++row)
            ids.push_back(m_dialog->GetList()->GetItemText(row, 0));
        return ids;
    }

    // Declared before the model that is loaded from it, so it is destroyed after the model.
    region_test::RegionFolder m_folder;
    CAdministrativeRegion m_regions;
    // The window pointers here are not owning. The event pane is the frame's child and goes with
    // it, so TearDown destroys just the dialog and the frame.
    wxFrame* m_frame = nullptr;
    EventPaneRecorder* m_events = nullptr;
    CDlgAdministrativeRegion* m_dialog = nullptr;
};

TEST_F(RegionPickerWindowTest, TicksByClicksChangeTheListAndTellTheEventPane)
{
    EXPECT_EQ(m_dialog->GetTitle(), "Administrative Regions");
    CXListCtrl* list = m_dialog->GetList();
    EXPECT_EQ(list->GetItemCount(), 0) << "nothing selected";
    EXPECT_EQ(list->GetColumnWidth(0), 55);
    EXPECT_EQ(list->GetColumnWidth(2), 120);
    EXPECT_EQ(list->GetColumnWidth(4), 0);
    // The handle is used again after several ticks, so the test also relies on ticking not
    // rebuilding the tree.
    HTREEITEM reed = Find("Reed City");
    ASSERT_TRUE(reed);

    // Ticking and clearing the same city: the same (empty) list, two notices.
    ClickCheck(reed);
    // Waits for the list and the notice together, because either may still be pending when the
    // click returns.
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 1 && m_events->starts == 1; }));
    EXPECT_EQ(ListIds(), (std::vector<wxString>{"7"}));
    EXPECT_EQ(m_dialog->GetTree()->GetStateImage(reed), 3);
    EXPECT_TRUE(m_regions.IsSelCity(7));
    ClickCheck(reed);
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 0 && m_events->starts == 2; }));
    EXPECT_FALSE(m_regions.IsSelCity(7));

    // A province takes its cities with it; its tick reaches them in the tree.
    HTREEITEM lake = Find("Lake Province");
    ClickCheck(lake);
    // One click selects two cities but raises the count by one, from 2 to 3: the event pane is
    // told once per tick, not once per city.
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 2 && m_events->starts == 3; }));
    EXPECT_EQ(ListIds(), (std::vector<wxString>{"5", "7"}));
    EXPECT_EQ(list->GetItemText(1, 1), "Reed City");
    EXPECT_EQ(list->GetItemText(1, 2), "3.5,4,4");
    EXPECT_EQ(m_dialog->GetTree()->GetStateImage(reed), 3);
    ClickCheck(Find("Stone City"));
    // This single tick adds two rows, 901 and 1101, taking the list from 2 to 4 while the notices
    // go from 3 to 4.
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 4 && m_events->starts == 4; }));
    EXPECT_EQ(ListIds(), (std::vector<wxString>{"5", "7", "901", "1101"}));
    Pump(50);

    const std::string path = Shot("administrative_region_picker.png");
    ASSERT_TRUE(CaptureWindowPng(m_dialog, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));
}

// A picker opened again shows the selection as the model holds it.
TEST_F(RegionPickerWindowTest, TheTreeShowsTheModelsTicksWhenOpened)
{
    // The selection goes straight into the model, without clicks. The fixture's own dialog was
    // built before this, so a second one is needed to see how a picker starts from an existing
    // selection.
    m_regions.AddSelCityID(5);
    m_regions.AddSelID(5);
    auto* again = new CDlgAdministrativeRegion(m_frame, &m_regions, m_events->GetTargetId());
    again->Show();
    ASSERT_TRUE(WaitUntil([&] { return again->GetTree()->IsShownOnScreen(); }));
    CMutiTreeCtrl* tree = again->GetTree();
    HTREEITEM marsh = nullptr;
    // Find searches the fixture's dialog, so this tree is walked by hand: provinces below the root
    // item, cities below those.
    for (HTREEITEM p = tree->GetChildItem(tree->GetRootItem()); p && !marsh; p = tree->GetNextSiblingItem(p))
        for (HTREEITEM c = tree->GetChildItem(p); c; c = tree->GetNextSiblingItem(c))
            if (tree->GetItemText(c) == "Marsh City")
                marsh = c;
    ASSERT_TRUE(marsh);
    EXPECT_EQ(tree->GetStateImage(marsh), 3);
    // City 5 is ticked but its province's other city is not, so the parent shows the state between
    // clear and ticked.
    EXPECT_EQ(tree->GetStateImage(tree->GetParentItem(marsh)), 2) << "partly";
    EXPECT_EQ(again->GetList()->GetItemCount(), 1);
    // TearDown knows nothing of this second dialog, so it is destroyed and pumped away here,
    // before the model goes.
    again->Destroy();
    Pump(20);
}

// ------------------------------------------------------------ playback track

class PlaybackTrackWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        // The switches are copied by value before SetUpSettings replaces them; TearDown puts this
        // copy back.
        _tagClientFunction* current = nullptr;
        CStaticObject<CLayoutMgr>::GetInstance()->GetClientFunction(&current);
        m_savedFunctions = *current;
        // Tiles kept on disk from an earlier run would otherwise be found before the loopback
        // server is asked.
        std::filesystem::remove_all(mapview::TileCacheFolder());
        m_sim = std::make_unique<sim::PlatformSim>(sim::SimOptions{.vehicles = 3});
        ASSERT_TRUE(m_sim->Start());
        ASSERT_TRUE(fleet_test::LoadModel(m_sim->GetFleet()));
        SetUpSettings();
        // A fatal assertion inside a helper ends just that helper; this macro makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(map_tiles_env::StartMapOnLoopbackTiles(m_sim->DirectoryPort()));

        m_frame = new wxFrame(nullptr, wxID_ANY, "record playback", wxPoint(20, 20), wxSize(720, 540));
        m_host = new wnd::CMessageWindowT<wxPanel>(m_frame, wxID_ANY);
        // The playback window's handler of its position message.
        m_host->OnMessage(playback_track::UM_PLAYBACK_GPS, [](WPARAM w, LPARAM l, wnd::MessagePayload& payload) {
            // The track object is a process-wide singleton, so the handler needs no captured
            // state; its return value becomes the message's result.
            return CPlaybackTrack::GetInstance().OnGpsMessage(w, l, payload);
        });
        m_frame->Show();
        // The test lays out its panes from the client size, which must therefore be known by then.
        ASSERT_TRUE(WaitUntil([&] { return m_host->IsShownOnScreen() && m_host->GetClientSize().x > 0; }));
    }

    // Takes things down from the user to the used: the track while its map still exists, then the
    // windows, the map component, the fleet model, and last the simulator whose port the map was
    // started on.
    void TearDown() override
    {
        CPlaybackTrack::GetInstance().DeleteTrack();
        if (m_frame)
            m_frame->Destroy();
        Pump(20);
        EXPECT_EQ(CPlaybackTrack::GetInstance().GetMap(), 0) << "the freed playback map is let go";
        // The expectation above does not stop on failure, so the handle is cleared regardless and
        // cannot reach a later test.
        CPlaybackTrack::GetInstance().SetMap(0);
        MAP_UnInitialize();
        fleet_test::ClearModel();
        // The layout's switches are process-wide: later suites get theirs back.
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&m_savedFunctions);
        m_sim.reset();
    }

    void SetUpSettings()
    {
        CConfigPelquinINI* store = CStaticObject<CConfigPelquinINI>::GetInstance();
        store->UpdateIniInt(INI_ID_MAP_MAPTYPE, 1);
        store->UpdateIniInt(INI_ID_MAPMARKER_B_MARKER, 0);
        store->UpdateIniInt(INI_ID_IS_ENABLE_MAP_GROUP, 0);
        store->UpdateIniInt(INI_ID_MAP_TYPE_COUNT, 0);
        store->UpdateIniInt(INI_ID_LOST_AND_FOUND, 0);
        store->UpdateIniInt(INI_ID_SPEEDUNIT, 0);
        // Value-initialised, so the switches not set below are 0.
        _tagClientFunction functions{};
        functions.bySwitch[5] = 1; // the map
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(3, 0);
        map_tiles_env::AdministratorMapAt(14);
    }

    // The result may be null when the handle has no map; while held, the shared pointer keeps the
    // state alive.
    static std::shared_ptr<mapview::MapState> State(const CDlgPaneMap* pane)
    {
        return mapview::Component::Get().FindMap(pane->GetMapHandle());
    }

    // What the playback map holds of the track: drawn points, the marker.
    struct Seen {
        size_t tracks = 0;
        size_t drawn = 0;
        mapview::TrackMarker marker;
    };
    // Copies what it needs under the lock, so callers can compare at leisure. A pane without map
    // state gives zeros, which reads the same as a map without a track.
    Seen Look(const CDlgPaneMap* pane) const
    {
        Seen seen;
        const auto state = State(pane);
        if (!state)
            return seen;
        std::lock_guard<std::mutex> guard(state->shapesLock);
        seen.tracks = state->tracks.All().size();
        for (const auto& [handle, track] : state->tracks.All()) {
            // Overwritten for each track, so with several tracks the last one counts; the test
            // checks that there is exactly one.
            seen.drawn = track.drawn.size();
            if (const auto it = track.markers.find(playback_track::kVehicleMarkerId); it != track.markers.end())
                seen.marker = it->second;
        }
        return seen;
    }

    // Posted as the playback window posts it (sent at once with `now`).
    void PostPoint(double lng, double lat, uint16_t speed, int32_t unit, uint64_t microseconds, int32_t valid = 1,
                   bool now = false)
    {
        _tagPlaybackGps record{};
        record.nValid = valid;
        record.nSpeedUnit = unit;
        record.usDirection = 45;
        record.usSpeed = speed;
        record.dLongitude = lng;
        record.dLatitude = lat;
        playback_track::GpsPoint point;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        // The record travels as raw bytes, copied here so that the message does not depend on this
        // function's local variable.
        point.record.assign(bytes, bytes + sizeof record);
        point.microseconds = microseconds;
        // Send has run the handler by the time it returns; Post only queues the message, so
        // callers have to wait for its effect.
        if (now)
            wnd::Send(m_host->GetTargetId(), playback_track::UM_PLAYBACK_GPS, 0, 0,
                      wnd::MessagePayload::Copy(std::move(point)));
        else
            ASSERT_TRUE(wnd::Post(m_host->GetTargetId(), playback_track::UM_PLAYBACK_GPS, 0, 0,
                                  wnd::MessagePayload::Copy(std::move(point))));
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    wxFrame* m_frame = nullptr;
    wnd::CMessageWindowT<wxPanel>* m_host = nullptr;
    _tagClientFunction m_savedFunctions{};
};

TEST_F(PlaybackTrackWindowTest, ThePlaybackWindowsPositionsGrowATrackOnThePlaybackMap)
{
    // The playback map follows the track page's map, which follows the real-time map.
    auto* real = new CDlgPaneMap(m_host, kModeRealtime);
    auto* trackPage = new CDlgPaneMap(m_host, kModeTrack);
    auto* playback = new CDlgPaneMap(m_host, kModePlayback);
    const wxSize client = m_host->GetClientSize();
    constexpr int kStrip = 60;
    // The playback map takes the area above a 60-pixel strip that the other two share. A client
    // area of 700 by 500 gives it 700 by 440, and the others 350 by 60 each at y = 440.
    playback->SetSize(0, 0, client.x, client.y - kStrip);
    real->SetSize(0, client.y - kStrip, client.x / 2, kStrip);
    trackPage->SetSize(client.x / 2, client.y - kStrip, client.x / 2, kStrip);
    real->Start();
    trackPage->Start();
    playback->Start();

    const auto& vehicle = m_sim->GetFleet().Vehicles().at(1);
    CPlaybackTrack::GetInstance().SetDevice(1, vehicle.deviceId.c_str());
    // Sent rather than posted, so it is handled before the event loop gets a chance to finish
    // loading the map.
    PostPoint(113.95, 22.55, 1000, 3, 1714564800000000ull, 1, true);
    ASSERT_TRUE(WaitUntil([&] { return m_sim && playback->IsReady(); }, 20000));
    // The early position is dropped, not kept for later; otherwise the count further down would be
    // 13 instead of 12.
    EXPECT_EQ(Look(playback).tracks, 0u) << "a position before the map loaded draws nothing";
    EXPECT_EQ(CPlaybackTrack::GetInstance().GetMap(), playback->GetMapHandle());

    // The record without a position makes the track and its marker, the others grow it.
    PostPoint(113.9440, 22.5440, 0, 0, 1714564800000000ull, 0);
    // Twelve points, one second apart. The i % 3 term adds 0, 0.0001 or 0.0002 to the latitude, so
    // the line zigzags instead of running straight.
    for (int i = 0; i < 12; ++i)
        PostPoint(113.9440 + 0.0010 * i, 22.5440 + 0.0004 * i + 0.0001 * (i % 3), 1000, 3,
                  1714564800000000ull + 1000000ull * i);
    // Thirteen records were posted, but the first has nValid 0 and adds no drawn point.
    ASSERT_TRUE(WaitUntil([&] { return Look(playback).drawn == 12; }));
    const Seen seen = Look(playback);
    EXPECT_EQ(seen.tracks, 1u);
    const long owner = COMMONMGRVEHI_FindVehicleFromDev(vehicle.deviceId.c_str());
    ASSERT_NE(owner, 0);
    EXPECT_EQ(seen.marker.image, COMMONVEHICLE_GetDevInt(owner, VEHI_INT_ICON_TYPE));
    EXPECT_EQ(seen.marker.label, COMMONVEHICLE_GetDevStr(owner, VEHI_STR_NAME));
    // The raw speed of 1000 in unit 3 comes out as 10 times 1.852, the km/h in one knot.
    EXPECT_EQ(seen.marker.speed, L"18.52 km/h");
    // The marker shows the last record: i = 11 lies 11 seconds after the start, 1714564800
    // seconds, which is 12:00:00 UTC on that day.
    EXPECT_EQ(seen.marker.time, L"2024-05-01 12:00:11");
    EXPECT_NE(seen.marker.status.find(L"Speed:</span>18.52 km/h"), std::wstring::npos);
    EXPECT_TRUE(seen.marker.placed);
    // Both counts are unsigned, so a sum of 0 means that neither map has a track.
    EXPECT_EQ(Look(real).tracks + Look(trackPage).tracks, 0u) << "only the playback map";
    Pump(100);

    const std::string path = Shot("playback_track.png");
    ASSERT_TRUE(CaptureWindowPng(m_frame, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));

    // Playback stopped: the track goes; the next position starts a new one.
    CPlaybackTrack::GetInstance().DeleteTrack();
    // Checked without waiting, as DeleteTrack removes the track before it returns.
    EXPECT_EQ(Look(playback).tracks, 0u);
    // This record has a position, nValid being 1 by default, so a track can also start without a
    // positionless record before it.
    PostPoint(113.95, 22.55, 0, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Look(playback).drawn == 1; }));
}

} // namespace playback_region_window_test
