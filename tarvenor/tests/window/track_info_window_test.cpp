// The track info pane as a real window over a track of its own: the point
// list fills and follows the played position, a real click on a row tells
// the control pane the point, a real double click on a gap selects it and
// goes back to the point list, the fuel tab follows the vehicle's device,
// real mouse moves over the curves tip the point the rules name, and the
// bars are painted where the rules put them. Screenshots of both curves and
// the gap list.
#include "base/status_records.h"
#include "base/track_records.h"
#include "controls/base/language.h"
#include "controls/dialogs/window_capture.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/tests/window/wparam_probe.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/info/dlg_pane_track_info.h"
#include "tarvenor/track/info/wnd_track_curves.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace track_info_window_test {

using window_test::Pump;
using window_test::WaitUntil;
using namespace track_info_rules;

// Makes the screenshot folder before handing out a path in it, since a capture can't write into a
// folder that doesn't exist. An existing folder is no error. The name is appended without adding a
// separator.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// The track the pane reads, and what the pane asked of it.
struct FakeTrack {
    // The pane gets pointers into this vector, so filling it again makes the earlier ones invalid.
    std::vector<_VehicleTrack_S> points;
    std::vector<std::pair<int, int>> gaps;
    // Each row the pane asked for, in order, including a row that is out of range.
    std::vector<int> selectedGaps;
    bool fuel = false;
    bool gapTab = true;
    // The tests use 2 for a paused and 0 for a stopped playback.
    int playState = 0;
    // The menu's answer, the entries it was shown with and the exports asked.
    int menuAnswer = 0;
    // One element per menu the pane asked for, so the size also tells how often it asked.
    std::vector<std::vector<MenuEntry>> menus;
    std::vector<std::pair<std::wstring, std::wstring>> exports; // name, title

    // speed in 0.1 km/h, fuel in hundredths of a litre, a point a minute.
    void Fill(int count, const std::function<uint32_t(int)>& speed, const std::function<uint32_t(int)>& fuelOf)
    {
        points.assign(static_cast<size_t>(count), _VehicleTrack_S{});
        for (int i = 0; i < count; ++i) {
            _VehicleTrack_S& p = points[static_cast<size_t>(i)];
            p.nIndex = i;
            // The hour stays between 8 and 19: point 75 gets 09:15, and point 720 starts again at
            // 08:00.
            p.Gps.GpsTime = GpsTimePack(2026, 12, 15, 8 + i / 60 % 12, i % 60, 0);
            // One word holds both values: speed in the low 14 bits, fuel above them. The mask
            // keeps a large speed from spilling into the fuel bits. Speed 100 and fuel 1205 give
            // 1205 * 16384 + 100 = 19742820.
            p.Gps.uiSpeedFuel = (speed(i) & 0x3FFF) | (fuelOf(i) << 14);
            // The track holder test sets this back to 0 for its points without a position.
            p.Gps.uiStatus1 = 1;
        }
    }

    // Builds the callbacks the pane reads its track through. Most capture this object, so it has
    // to outlive the pane. They read the members at the time of the call, so a test can change a
    // member after opening the pane and then post the message that makes the pane ask again.
    CDlgPaneTrackInfo::Environment Environment()
    {
        CDlgPaneTrackInfo::Environment env;
        env.pointCount = [this] { return static_cast<int>(points.size()); };
        // An index outside the track gives null instead of a pointer past the vector.
        env.point = [this](int index) -> const _VehicleTrack_S* {
            return index >= 0 && index < static_cast<int>(points.size()) ? &points[static_cast<size_t>(index)]
                                                                          : nullptr;
        };
        env.gapCount = [this] { return static_cast<int>(gaps.size()); };
        env.pointText = [](int row, int column) {
            // Column 6 carries the row counted from 0, the other columns the number counted from
            // 1: row 4 gives "4" and "point 5".
            return column == 6 ? std::to_wstring(row) : L"point " + std::to_wstring(row + 1);
        };
        env.gapText = [this](int row, int column) {
            // Only the start of a gap is shown: with the gaps {2, 3} and {10, 11}, row 1 gives "2"
            // in column 0 and "from 10" elsewhere. The row isn't checked here, so it has to be one
            // below gapCount.
            return column == 0 ? std::to_wstring(row + 1) : L"from " + std::to_wstring(gaps[static_cast<size_t>(row)].first);
        };
        // The row is recorded before it is checked, so a test also sees a request for a gap that
        // doesn't exist. The answer is 1 for an existing gap and 0 otherwise.
        env.selectGap = [this](int row) {
            selectedGaps.push_back(row);
            return row >= 0 && row < static_cast<int>(gaps.size()) ? 1 : 0;
        };
        env.vehicleId = [] { return 7; };
        env.playState = [this] { return playState; };
        env.fileName = [] { return std::wstring(L"bus 7-20261215.gps"); };
        // Fuel needs both the flag and vehicle 7, the id that vehicleId reports, so a pane asking
        // about another vehicle would get no fuel tab.
        env.hasFuel = [this](int vehicleId) { return vehicleId == 7 && fuel; };
        env.gapTabAllowed = [this] { return gapTab; };
        env.mayPlayRecords = [] { return true; };
        // Writes no file: the name and title are kept for the test, and 1 is returned as long as a
        // list was passed.
        env.exportList = [this](const std::wstring& name, CXListCtrl* list, const std::wstring& title) {
            exports.emplace_back(name, title);
            return list ? 1 : 0;
        };
        // No real menu opens, as that would wait for a user's choice. The entries are recorded and
        // the prepared answer comes back at once, so menuAnswer must be set before the right
        // click.
        env.popupMenu = [this](wxWindow*, const std::vector<MenuEntry>& entries) {
            menus.push_back(entries);
            return menuAnswer;
        };
        return env;
    }
};

// The page as the pane sees it: the control pane is a probe of 0x1603.
class ProbeHost : public ITrackInfoHost {
public:
    wnd::TargetId GetControlPaneTarget() const override { return probe.id; }
    // Fills in the vehicle only and leaves both times as the caller passed them.
    bool GetQueryForm(std::wstring& vehicle, wxDateTime&, wxDateTime&) const override
    {
        ++formsAsked;
        vehicle = L"bus 7";
        return true;
    }
    // Counts the request and returns null, so the pane has to cope with getting no search dialog.
    CDlgRecSearchCondition* ShowRecordPlayback() override
    {
        ++recordPlaybacks;
        return nullptr;
    }

    // Mutable because GetQueryForm is const and still has to count its calls.
    mutable int formsAsked = 0;
    int recordPlaybacks = 0;

    window_test::WParamProbe probe{CDlgPaneTrackInfo::kMsgShowPoint};
};

// A test normally fills m_track, calls Open and then posts the messages that make the pane read
// the track. The track and the host are members of the fixture, so they are still alive when
// TearDown destroys the frame with the pane in it.
class TrackInfoWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a test opens the pane, so that the pane and the texts the tests compare use
        // the same language.
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
    }
    // Opens the pane over m_track. The point list stays empty, even over a filled track, until
    // UM_TRACK_LISTS_CHANGED is posted.
    void Open()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "track info", wxPoint(30, 30), wxSize(640, 260));
        m_pane = new CDlgPaneTrackInfo(m_frame, &m_host, m_track.Environment());
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_pane->IsShownOnScreen(); }, 10000));
        Pump(50);
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        // Lets the postponed deletion of the frame run while the track and host its callbacks
        // point to still exist.
        Pump(30);
    }

    // Sends a message through the queue instead of calling the handler, then runs the event loop
    // so that the pane can act on it before the test goes on.
    void Post(uint32_t msg, WPARAM wParam = 0)
    {
        ASSERT_TRUE(wnd::Post(m_pane->GetTargetId(), msg, wParam));
        Pump(30);
    }

    void ClickButton(wxWindow* button)
    {
        window_test::ClickAt(button);
        Pump(30);
    }

    // Moves the real mouse to a client point of the window.
    void MoveTo(wxWindow* window, wxPoint client)
    {
        wxUIActionSimulator mouse;
        // Stops three pixels to the left first, so the second step is a real movement even if the
        // mouse was already on the target. Without a movement the window would get no event to
        // show a tip for.
        mouse.MouseMove(window->ClientToScreen(client + wxPoint(-3, 0)));
        Pump(30);
        mouse.MouseMove(window->ClientToScreen(client));
        Pump(60);
    }

    // The pane over the program's own track holder.
    void OpenOnTrackHolder()
    {
        // Keeps the default callbacks for the track data and replaces the three that decide on
        // fuel, the gap tab and record playback, so the test doesn't depend on settings or
        // devices.
        CDlgPaneTrackInfo::Environment env = CDlgPaneTrackInfo::DefaultEnvironment();
        env.hasFuel = [](int) { return false; };
        env.gapTabAllowed = [] { return false; };
        env.mayPlayRecords = [] { return false; };
        m_frame = new wxFrame(nullptr, wxID_ANY, "track info", wxPoint(30, 30), wxSize(640, 260));
        m_pane = new CDlgPaneTrackInfo(m_frame, &m_host, std::move(env));
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_pane->IsShownOnScreen(); }, 10000));
        Pump(50);
    }

    FakeTrack m_track;
    ProbeHost m_host;
    wxFrame* m_frame = nullptr;
    // A child of m_frame, destroyed together with it, so it is never deleted on its own.
    CDlgPaneTrackInfo* m_pane = nullptr;
};

TEST_F(TrackInfoWindowTest, PointListFillsAndFollowsThePlayedPoint)
{
    m_track.Fill(200, [](int i) { return static_cast<uint32_t>(i * 5); }, [](int) { return 0u; });
    Open();
    CXListCtrl* list = m_pane->GetPointList();
    EXPECT_EQ(m_pane->GetTab(), kTabPoints);
    EXPECT_TRUE(list->IsShown());
    // The track already has 200 points, but the pane hasn't been told yet.
    EXPECT_EQ(list->GetItemCount(), 0);
    Post(CDlgPaneTrackInfo::UM_TRACK_LISTS_CHANGED);
    EXPECT_EQ(list->GetItemCount(), 200);
    EXPECT_EQ(list->GetItemText(4, 0), L"point 5");

    Post(CDlgPaneTrackInfo::UM_TRACK_POSITION, 150);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 150);
    // Searching on from row 150 finds nothing, so together with the line before it exactly one row
    // is selected.
    EXPECT_EQ(list->GetNextItem(150, LVNI_SELECTED), -1);
    // Row 150 must lie within the visible page: not above the top row, and before the first row
    // below the page.
    EXPECT_LE(list->GetTopIndex(), 150);
    EXPECT_GT(list->GetTopIndex() + list->GetCountPerPage(), 150);
    // Both curves follow the position although the point list is the tab on show.
    EXPECT_EQ(m_pane->GetSpeedCurve()->GetHighestIndex(), 150);
    EXPECT_EQ(m_pane->GetFuelCurve()->GetHighestIndex(), 150);

    // Stopped playback and a cleared track take the curves back to 0; a
    // pause keeps them.
    m_track.playState = 2;
    Post(CDlgPaneTrackInfo::UM_TRACK_PLAY_STATE);
    EXPECT_EQ(m_pane->GetSpeedCurve()->GetHighestIndex(), 150);
    m_track.playState = 0;
    Post(CDlgPaneTrackInfo::UM_TRACK_PLAY_STATE);
    EXPECT_EQ(m_pane->GetSpeedCurve()->GetHighestIndex(), 0);
    // Moves the curves away from 0 again, so that the 0 checked next comes from the cleared
    // message and not from the stop before it.
    Post(CDlgPaneTrackInfo::UM_TRACK_POSITION, 20);
    Post(CDlgPaneTrackInfo::UM_TRACK_CLEARED);
    EXPECT_EQ(m_pane->GetFuelCurve()->GetHighestIndex(), 0);
}

TEST_F(TrackInfoWindowTest, RowClickTellsTheControlPaneThePoint)
{
    m_track.Fill(30, [](int) { return 300u; }, [](int) { return 0u; });
    Open();
    Post(CDlgPaneTrackInfo::UM_TRACK_LISTS_CHANGED);
    CXListCtrl* list = m_pane->GetPointList();
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(3, row, 0));
    window_test::ClickAt(list, wxPoint(40, row.GetTop() + row.GetHeight() / 2));
    ASSERT_TRUE(WaitUntil([&] { return !m_host.probe.results.empty(); }, 5000));
    // Comparing the whole vector also proves that one click sends the point only once.
    EXPECT_EQ(m_host.probe.results, std::vector<int>{3});
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 3);
}

TEST_F(TrackInfoWindowTest, RightClickMenuExportsAndSearchesRecordings)
{
    m_track.Fill(30, [](int) { return 300u; }, [](int) { return 0u; });
    Open();
    // An empty list opens no menu.
    wxUIActionSimulator mouse;
    CXListCtrl* list = m_pane->GetPointList();
    mouse.MouseMove(list->ClientToScreen(wxPoint(40, 60)));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    Pump(100);
    // Nothing can be waited for when no menu is expected, so the test pumps for a fixed time and
    // then looks.
    EXPECT_TRUE(m_track.menus.empty());

    Post(CDlgPaneTrackInfo::UM_TRACK_LISTS_CHANGED);
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(2, row, 0));
    m_track.menuAnswer = CDlgPaneTrackInfo::ID_EXPORT;
    mouse.MouseMove(list->ClientToScreen(wxPoint(40, row.GetTop() + row.GetHeight() / 2)));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return !m_track.exports.empty(); }, 5000));
    ASSERT_EQ(m_track.menus.size(), 1u);
    ASSERT_EQ(m_track.menus[0].size(), 3u);
    EXPECT_EQ(m_track.menus[0][0].command, CDlgPaneTrackInfo::ID_RECORD_PLAYBACK);
    EXPECT_EQ(m_track.menus[0][2].command, CDlgPaneTrackInfo::ID_EXPORT);
    // The export name is the track's file name without its ".gps" ending.
    EXPECT_EQ(m_track.exports[0].first, L"bus 7-20261215");
    EXPECT_EQ(m_track.exports[0].second, CLanguage::GetInstance()->GetString(35017));

    // Another row, far enough away not to make a double click of it.
    m_track.menuAnswer = CDlgPaneTrackInfo::ID_RECORD_PLAYBACK;
    ASSERT_TRUE(list->GetItemRect(6, row, 0));
    mouse.MouseMove(list->ClientToScreen(wxPoint(120, row.GetTop() + row.GetHeight() / 2)));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return m_host.recordPlaybacks == 1; }, 5000));
    // The pane asked the host once for the query form on the way to the record playback.
    EXPECT_EQ(m_host.formsAsked, 1);

    // The control pane's export message takes the same way.
    Post(CDlgPaneTrackInfo::UM_TRACK_EXPORT);
    // The first export came from the menu, the second from this message without a click.
    EXPECT_EQ(m_track.exports.size(), 2u);
}

TEST_F(TrackInfoWindowTest, GapDoubleClickSelectsTheGapAndShowsThePoints)
{
    m_track.Fill(30, [](int) { return 300u; }, [](int) { return 0u; });
    m_track.gaps = {{2, 3}, {10, 11}, {20, 21}};
    Open();
    Post(CDlgPaneTrackInfo::UM_TRACK_LISTS_CHANGED);
    ASSERT_TRUE(m_pane->GetTabButton(kTabGaps)->IsShown());
    ClickButton(m_pane->GetTabButton(kTabGaps));
    ASSERT_TRUE(WaitUntil([&] { return m_pane->GetTab() == kTabGaps; }, 5000));
    CXListCtrl* gaps = m_pane->GetGapList();
    ASSERT_TRUE(WaitUntil([&] { return gaps->IsShownOnScreen(); }, 5000));
    EXPECT_FALSE(m_pane->GetPointList()->IsShown());
    EXPECT_EQ(gaps->GetItemCount(), 3);
    ASSERT_TRUE(CaptureWindowPng(m_frame, Shot("track_info_gaps.png")));

    wxRect row;
    ASSERT_TRUE(gaps->GetItemRect(1, row, 0));
    wxUIActionSimulator mouse;
    mouse.MouseMove(gaps->ClientToScreen(wxPoint(40, row.GetTop() + row.GetHeight() / 2)));
    Pump(40);
    // The double click lands wherever the mouse is, hence the move to the middle of row 1 before
    // it.
    mouse.MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return !m_track.selectedGaps.empty(); }, 5000));
    // Row 1 is the second gap, {10, 11}. Only the last request is compared.
    EXPECT_EQ(m_track.selectedGaps.back(), 1);
    ASSERT_TRUE(WaitUntil([&] { return m_pane->GetTab() == kTabPoints; }, 5000));
    EXPECT_TRUE(m_pane->GetPointList()->IsShown());
    EXPECT_FALSE(gaps->IsShown());
}

TEST_F(TrackInfoWindowTest, GapTabStaysHiddenWithoutTheSetting)
{
    m_track.gapTab = false;
    Open();
    EXPECT_FALSE(m_pane->GetTabButton(kTabGaps)->IsShown());
    // Hiding the button isn't enough: a direct call must be refused as well.
    EXPECT_FALSE(m_pane->ShowTab(kTabGaps));
    // Speed follows points directly, one pixel below.
    EXPECT_EQ(m_pane->GetTabButton(kTabSpeed)->GetPosition().y,
              m_pane->GetTabButton(kTabPoints)->GetRect().GetBottom() + 2);
}

TEST_F(TrackInfoWindowTest, FuelTabFollowsTheVehiclesDevice)
{
    Open();
    wxButton* fuel = m_pane->GetTabButton(kTabFuel);
    EXPECT_FALSE(fuel->IsShown());
    m_track.fuel = true;
    // The pane asks hasFuel again on this message; changing the flag alone shows nothing.
    Post(CDlgPaneTrackInfo::UM_TRACK_VEHICLE);
    ASSERT_TRUE(fuel->IsShown());
    // GetBottom is the last pixel inside the button, so + 2 leaves one pixel free: a bottom of 19
    // puts the next button at 21.
    EXPECT_EQ(fuel->GetPosition().y, m_pane->GetTabButton(kTabSpeed)->GetRect().GetBottom() + 2);
    ClickButton(fuel);
    ASSERT_TRUE(WaitUntil([&] { return m_pane->GetTab() == kTabFuel; }, 5000));
    EXPECT_TRUE(m_pane->GetFuelCurve()->IsShown());

    // The device goes away while its tab is open, so the pane must also leave the fuel curve and
    // return to the points.
    m_track.fuel = false;
    Post(CDlgPaneTrackInfo::UM_TRACK_VEHICLE);
    EXPECT_FALSE(fuel->IsShown());
    EXPECT_EQ(m_pane->GetTab(), kTabPoints);
    EXPECT_FALSE(m_pane->GetFuelCurve()->IsShown());
    EXPECT_TRUE(m_pane->GetPointList()->IsShown());
}

TEST_F(TrackInfoWindowTest, TrackHolderFeedsTheListAndTheCurves)
{
    CTrackPlayData& data = GetTrackPlayData();
    // Both functions capture nothing, so they can stay in the holder after this test has ended.
    data.SetGeneration6Check([] { return true; });
    data.SetSettingReader([](int) { return 0; });
    // Starts from an empty holder, otherwise points left in it would add to the 12 counted below.
    data.Clear();
    // Points without a position: kept in the track with their texts.
    m_track.Fill(12, [](int i) { return static_cast<uint32_t>(100 * i); }, [](int) { return 0u; });
    for (const _VehicleTrack_S& source : m_track.points) {
        // The holder supplies the point to fill. The source is copied into it, and it then goes
        // back through AddPoint.
        _VehicleTrack_S* point = data.TakePoint();
        *point = source;
        point->Gps.uiStatus1 = 0;
        data.AddPoint(point);
    }
    OpenOnTrackHolder();
    Post(CDlgPaneTrackInfo::UM_TRACK_LISTS_CHANGED);
    CXListCtrl* list = m_pane->GetPointList();
    EXPECT_EQ(list->GetItemCount(), 12);
    EXPECT_EQ(list->GetItemText(4, 0), L"5");
    // Column 6 holds the index counted from 0, one less than the number in column 0. The click
    // below reports this same index, 4.
    EXPECT_EQ(list->GetItemText(4, 6), L"4");
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(4, row, 0));
    window_test::ClickAt(list, wxPoint(40, row.GetTop() + row.GetHeight() / 2));
    ASSERT_TRUE(WaitUntil([&] { return !m_host.probe.results.empty(); }, 5000));
    EXPECT_EQ(m_host.probe.results, std::vector<int>{4});
    Post(CDlgPaneTrackInfo::UM_TRACK_POSITION, 11);
    // Position 11 is the last index, so the points 0 to 11 count as played.
    EXPECT_EQ(m_pane->GetSpeedCurve()->CountPoints(), 12);
    // Point 11 was filled with 1100 tenths of a km/h, which makes 110 km/h.
    EXPECT_EQ(m_pane->GetSpeedCurve()->SpeedValue(11), 110);
    data.Clear();
    // Emptying the holder doesn't reach the pane by itself: this message and the next one make it
    // drop its curves and rows.
    Post(CDlgPaneTrackInfo::UM_TRACK_CLEARED);
    Post(CDlgPaneTrackInfo::UM_TRACK_LISTS_CHANGED);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(m_pane->GetSpeedCurve()->CountPoints(), 0);
}

// The plot's pixel of a point a fraction into its slot.
wxPoint PlotPoint(const CurveGeometry& g, int n, double position)
{
    // The plot is split into n equal slots, and 0.5 rounds to the nearest pixel. With a width of
    // 400, 10 points and position 7.3, x is x0 + 292. The height is the middle of the plot.
    return wxPoint(g.x0 + static_cast<int>(position * g.w / n + 0.5), (g.y0 + g.yb) / 2);
}

TEST_F(TrackInfoWindowTest, TipsShowThePointTheRulesName)
{
    // Ten points, speeds 10, 20, ... km/h, fuel 12.05 l, 12.15 l, ...
    m_track.Fill(10, [](int i) { return static_cast<uint32_t>((i + 1) * 100); },
                 [](int i) { return static_cast<uint32_t>(1205 + 10 * i); });
    m_track.fuel = true;
    Open();
    Post(CDlgPaneTrackInfo::UM_TRACK_VEHICLE);
    Post(CDlgPaneTrackInfo::UM_TRACK_PLAY_BEGIN);
    // Index 9 is the last of the ten points, so the whole track counts as played and has tips.
    Post(CDlgPaneTrackInfo::UM_TRACK_POSITION, 9);
    ClickButton(m_pane->GetTabButton(kTabSpeed));
    CWndTrackSpeed* speed = m_pane->GetSpeedCurve();
    ASSERT_TRUE(WaitUntil([&] { return speed->IsShownOnScreen(); }, 5000));
    const CurveGeometry g = speed->GetGeometry();
    // Slots wider than 10 pixels keep the positions 7.3 and 7.6 on different pixels.
    ASSERT_GT(g.w, 100);

    // Both mouse positions on this curve lie in the slot of index 7, yet the rules name point 5 at
    // 7.3 and point 7 at 7.6. The tip is therefore not simply the slot under the mouse.
    MoveTo(speed, PlotPoint(g, 10, 7.3));
    ASSERT_TRUE(WaitUntil([&] { return speed->GetTipPoint() == std::optional<int>(5); }, 5000));
    // Point 5 has (5 + 1) * 100 = 600 tenths, so 60.00 km/h, and was recorded five minutes after
    // 08:00.
    EXPECT_NE(speed->GetTipText(5).find(L"60.00 km/h"), std::wstring::npos);
    EXPECT_NE(speed->GetTipText(5).find(L"2026-12-15 08:05:00"), std::wstring::npos);
    MoveTo(speed, PlotPoint(g, 10, 7.6));
    ASSERT_TRUE(WaitUntil([&] { return speed->GetTipPoint() == std::optional<int>(7); }, 5000));
    ASSERT_TRUE(CaptureWindowPng(m_frame, Shot("track_info_speed.png")));

    ClickButton(m_pane->GetTabButton(kTabFuel));
    CWndTrackYouliang* fuel = m_pane->GetFuelCurve();
    ASSERT_TRUE(WaitUntil([&] { return fuel->IsShownOnScreen(); }, 5000));
    // The last point has the most fuel: 1205 + 10 * 9 = 1295 hundredths, or 12.95 litres.
    EXPECT_EQ(fuel->GetHighestFuel(), 1295);
    EXPECT_EQ(fuel->GetScaleStep(), 2);
    // Uses the geometry read from the speed curve, so this works only while both curves have the
    // same plot area.
    MoveTo(fuel, PlotPoint(g, 10, 0.7));
    ASSERT_TRUE(WaitUntil([&] { return fuel->GetTipPoint() == std::optional<int>(0); }, 5000));
    EXPECT_EQ(fuel->GetTipText(0), L"2026-12-15 08:00:00 12.05" + CLanguage::GetInstance()->GetString(39664));
    // The text can be asked for directly, without the mouse being on that point.
    EXPECT_EQ(fuel->GetTipText(9), L"2026-12-15 08:09:00 12.95" + CLanguage::GetInstance()->GetString(39664));
    ASSERT_TRUE(CaptureWindowPng(m_frame, Shot("track_info_fuel.png")));
}

// Compares one pixel exactly, with no tolerance, against a colour packed as red, green, blue from
// the high byte down: 0x102030 is red 0x10, green 0x20, blue 0x30. The pixel has to lie inside the
// image.
bool IsColour(const wxImage& image, int x, int y, unsigned long rgb)
{
    return image.GetRed(x, y) == ((rgb >> 16) & 0xFF) && image.GetGreen(x, y) == ((rgb >> 8) & 0xFF) &&
           image.GetBlue(x, y) == (rgb & 0xFF);
}

TEST_F(TrackInfoWindowTest, BarsArePaintedWhereTheRulesPutThem)
{
    // Five points of 100 km/h: five bars half the scale high; the third one
    // is the last played.
    m_track.Fill(5, [](int) { return 1000u; }, [](int) { return 0u; });
    Open();
    ClickButton(m_pane->GetTabButton(kTabSpeed));
    CWndTrackSpeed* speed = m_pane->GetSpeedCurve();
    ASSERT_TRUE(WaitUntil([&] { return speed->IsShownOnScreen(); }, 5000));
    // Index 2 is the third point, so the bars 0 to 2 are painted and 3 and 4 are not.
    Post(CDlgPaneTrackInfo::UM_TRACK_POSITION, 2);
    // Keep the mouse out of the plot so no tip covers a bar.
    wxUIActionSimulator().MouseMove(m_frame->GetScreenRect().GetBottomRight() + wxPoint(20, 20));
    speed->Update();
    Pump(100);
    const CurveGeometry g = speed->GetGeometry();
    // Asks for the places up to index 4, although playback stands at 2, so the test also knows
    // where the unplayed bars must be missing.
    const std::vector<Bar> bars = BarPositions(g, 5, 4);
    ASSERT_EQ(bars.size(), 5u);
    const int height = SpeedBarHeight(100, g);
    ASSERT_GT(height, 10);
    wxImage image;
    // Captures again until the first bar shows up, as painting may come later than the message.
    // The last capture stays in image and serves all the checks below.
    ASSERT_TRUE(WaitUntil([&] {
        image = CaptureWindowImage(speed);
        return image.IsOk() && IsColour(image, bars[0].x, g.yb - 1, CWndTrackBackInfo::kBar);
    }, 5000));
    for (int i = 0; i < 3; ++i) {
        const int x = bars[static_cast<size_t>(i)].x;
        EXPECT_TRUE(IsColour(image, x, g.yb - 1, CWndTrackBackInfo::kBar)) << i;
        EXPECT_TRUE(IsColour(image, x, g.yb - height + 1, CWndTrackBackInfo::kBar)) << i;
        // The three checks enclose the bar's height. With yb 200 and a height of 50, rows 199 and
        // 151 are bar and row 148 is not.
        EXPECT_FALSE(IsColour(image, x, g.yb - height - 2, CWndTrackBackInfo::kBar)) << i;
        // Beside the bar: the background.
        EXPECT_TRUE(IsColour(image, x + 3, g.yb - 3, CWndTrackBackInfo::kBackground)) << i;
    }
    // Not yet played: no bar.
    for (int i = 3; i < 5; ++i)
        EXPECT_TRUE(IsColour(image, bars[static_cast<size_t>(i)].x, g.yb - 3, CWndTrackBackInfo::kBackground)) << i;
}

} // namespace track_info_window_test
