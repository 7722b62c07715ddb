// The track holder drawing on a real map: what reaches the map's track store
// (points drawn, bridges, markers, selection) for the draw batch settings,
// invalid runs, playback steps and a chosen point, and the info pane's
// messages.
#include "components/libmapview/api/component.h"
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/mapview_map.h"
#include "controls/base/language.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/program_paths.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/track/data/track_play_data.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace track_play_map_window_test {

// Keeps the numbered messages it gets.
struct PaneLog : wnd::IMessageTarget {
    // Registration gives the log the id that the track data sends to, and the destructor withdraws
    // it, so no message is delivered to a log that is gone.
    PaneLog() : id(wnd::RegisterTarget(this)) {}
    ~PaneLog() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM, wnd::MessagePayload&) override
    {
        received.emplace_back(msg, static_cast<int>(wParam));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    wnd::TargetId id;
    std::vector<std::pair<uint32_t, int>> received;
};

// A plain aggregate, so a test spells out only the leading fields it cares about: {0.0003, false}
// is an invalid point of D1, moving, timed by its index. Reordering the fields would silently
// change those lists.
struct PointShape {
    double north = 0; // degrees north of 22.5
    bool valid = true;
    const char* device = "D1";
    bool parked = false;
    int seconds = -1; // after 10:00:00; -1: the point's index
};

// The frame and the map are made once and shared by the tests, while the track data, its settings
// and the two pane logs are new for each test. The logs are declared before m_data, so they are
// destroyed after it and stay registered for as long as it exists.
class TrackPlayMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The parked marker's status is compared with English text, so the language is chosen
        // before any test runs.
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(fleet_test::SourceRoot() + "/dist/Language/english").wstring());
        mapview::SetRegionFolder(fleet_test::SourceRoot() + "/dist/AdministrativeRegion/");
        const std::string folder = platform::UserConfigDir() + "Map/";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before the map library starts.
        std::ofstream(folder + "map.ini") << "[Tiles]\nUrl=\n";
        ASSERT_EQ(MAP_Initialize(), 0);
        s_frame = new wxFrame(nullptr, wxID_ANY, "track", wxPoint(20, 20), wxSize(600, 400));
        auto* host = new wxPanel(s_frame, wxID_ANY);
        s_frame->Show();
        // The map is created in this panel, so it waits until the panel is on the screen and has a
        // width.
        ASSERT_TRUE(window_test::WaitUntil([&] { return host->IsShownOnScreen() && host->GetClientSize().x > 0; }));
        ASSERT_EQ(MAP_InitMap(1, host, 12, L"113.900000", L"22.500000", 0, L"default", 0, L"0,1,3", &s_map), 0);
        ASSERT_TRUE(window_test::WaitUntil([] { return MAP_IsLoadComplete(s_map) == 0; }));
    }

    static void TearDownTestSuite()
    {
        // This also runs when the suite's set-up stopped early, hence the checks for a missing map
        // and frame. The map goes before the library it belongs to and the window it was created
        // in.
        if (s_map)
            MAP_FreeMap(s_map);
        s_map = 0;
        MAP_UnInitialize();
        if (s_frame)
            s_frame->Destroy();
        s_frame = nullptr;
        // A frame's Destroy only queues the deletion; running the event loop carries it out.
        window_test::Pump(20);
    }

    void SetUp() override
    {
        // A failed assertion in the suite's set-up leaves s_map at 0, and each test then stops
        // here instead of working on no map.
        ASSERT_NE(s_map, 0);
        m_settings = {{INI_ID_TRACK_DRAW_POINT_COUNT, 1000}};
        // A setting that a test has not put into m_settings reads as 0. The reader looks it up at
        // each call, so a test may change a value between plays.
        m_data.SetSettingReader([this](int id) {
            const auto it = m_settings.find(id);
            return it != m_settings.end() ? it->second : 0;
        });
        m_data.SetGeneration6Check([] { return false; });
        m_data.SetMapTypes(1, 1);
        // Clearing m_mapShown makes the track data see no map while the shared one stays alive and
        // can still be inspected.
        m_data.SetMapProvider([this] { return m_mapShown ? s_map : 0L; });
        m_data.SetPaneTargets(m_info.id, m_control.id);
    }

    void TearDown() override
    {
        // The map outlives the test, so tracks left here would still be in its store during the
        // next one.
        m_data.DeleteMapTracks();
        window_test::Pump(10);
    }

    void Add(const PointShape& shape)
    {
        // Taken before the point is added, so it is the new point's index and its default time in
        // seconds.
        const int i = m_data.GetPointCount();
        _VehicleTrack_S* p = m_data.TakePoint();
        std::snprintf(p->szDevIDNO, sizeof p->szDevIDNO, "%s", shape.device);
        // Millionths of a degree: north 0.0001 gives 22500100. Rounding matters, since the product
        // may fall just below the whole number and a plain cast would lose a unit.
        p->Gps.nLatitude = static_cast<int32_t>(std::lround((22.5 + shape.north) * 1000000));
        p->Gps.nLongitude = 113900000;
        // Bit 0 marks a valid position and bit 13 a parked vehicle.
        p->Gps.uiStatus1 = (shape.valid ? 1u : 0u) | (shape.parked ? 1u << 13 : 0u);
        p->Gps.uiMileage = 0;
        const int t = shape.seconds >= 0 ? shape.seconds : i;
        // Hours are not carried into the next day, so seconds must stay below 50400. For example,
        // 30600 becomes 18:30:00.
        p->Gps.GpsTime.uiValue = GpsTimePack(2024, 5, 17, 10 + t / 3600, t / 60 % 60, t % 60);
        // Copied once the position, status and time are filled in, so the raw record agrees with
        // the other.
        p->GpsRaw = p->Gps;
        m_data.AddPoint(p);
    }
    // n points 11 m apart, one a second.
    void AddLine(int n)
    {
        // The latitude follows the total point count and not i, so a second call continues the
        // line where the earlier points ended.
        for (int i = 0; i < n; ++i)
            Add({0.0001 * m_data.GetPointCount()});
    }

    void PlayFrom(int index, int mode = CTrackPlayData::kPlayModeNormal)
    {
        m_data.SetPlayState(CTrackPlayData::kPlayPlaying);
        m_data.SetPlayMode(mode);
        m_data.FirstTrack();
        // Set after FirstTrack, so the step runs for the requested index whatever position that
        // call leaves.
        m_data.SetCurrentIndex(index);
        m_data.Step();
    }
    void StepTo(int index)
    {
        // Jumps straight to the index; the points between get no step of their own. The play state
        // and mode stay as PlayFrom set them.
        m_data.SetCurrentIndex(index);
        m_data.Step();
    }

    // Returns a copy made under the lock, so checks need not hold it. The copy does not follow
    // later steps and must be read again after each. An unknown handle gives an empty track.
    static mapview::Track Read(long handle)
    {
        const auto state = mapview::Component::Get().FindMap(s_map);
        if (!state)
            return {};
        std::lock_guard<std::mutex> guard(state->shapesLock);
        const auto it = state->tracks.All().find(handle);
        return it != state->tracks.All().end() ? it->second : mapview::Track{};
    }
    static size_t TrackCount()
    {
        // Counts the whole map's tracks, not just this holder's, so tests compare the count before
        // and after.
        const auto state = mapview::Component::Get().FindMap(s_map);
        std::lock_guard<std::mutex> guard(state->shapesLock);
        return state->tracks.All().size();
    }
    mapview::Track Line() const { return Read(m_data.GetMapTrack()); }

    static inline wxFrame* s_frame = nullptr;
    static inline long s_map = 0;
    std::map<int, int> m_settings;
    bool m_mapShown = true;
    PaneLog m_info;
    PaneLog m_control;
    CTrackPlayData m_data;
};

TEST_F(TrackPlayMapTest, TheLineIsDrawnInBatchesAheadOfTheMarker)
{
    // A batch of one point: the line reaches one point past the marker.
    m_settings[INI_ID_TRACK_DRAW_POINT_COUNT] = 1;
    AddLine(20);
    PlayFrom(0);
    ASSERT_NE(m_data.GetMapTrack(), 0);
    EXPECT_EQ(Line().drawn.size(), 2u);
    EXPECT_TRUE(Line().pending.empty());
    StepTo(1);
    // The marker at point 1 is still within the drawn part, so nothing is added. At point 2 it
    // reaches the cursor, and points 2 and 3 follow.
    EXPECT_EQ(Line().drawn.size(), 2u);
    StepTo(2);
    EXPECT_EQ(Line().drawn.size(), 4u);
    StepTo(10); // a jump: the batch reaches the marker
    EXPECT_EQ(Line().drawn.size(), 11u);
    m_data.DeleteMapTracks();
    EXPECT_EQ(m_data.GetMapTrack(), 0);
    EXPECT_EQ(m_data.GetDrawCursor(), 0);

    // 10000: nearly all of a longer track at the first step.
    m_data.Clear();
    m_settings[INI_ID_TRACK_DRAW_POINT_COUNT] = 10000;
    AddLine(10050);
    PlayFrom(0);
    // Point 0 plus the batch of 10000; the last 49 points wait for a later step.
    EXPECT_EQ(Line().drawn.size(), 10001u);
    EXPECT_EQ(m_data.GetDrawCursor(), 10001);
}

TEST_F(TrackPlayMapTest, DriftAndInvalidPointsAreLeftOutOfTheLine)
{
    m_settings[INI_ID_TRACK_DRAW_POINT_COUNT] = 10000;
    Add({0.0000});
    Add({0.0001});
    Add({0.0500}); // 5.5 km in a second: drift
    Add({0.0002});
    Add({0.0003, false});
    Add({0.0004});
    ASSERT_EQ(m_data.GetPoint(2)->nDrift, 1);
    PlayFrom(0);
    // Points 0, 1, 3 and 5 remain of the six: 2 is drift and 4 is invalid.
    EXPECT_EQ(Line().drawn.size(), 4u);
    EXPECT_EQ(Line().markers.count(2), 0u);
    StepTo(2);
    EXPECT_EQ(Line().markers.at(CTrackPlayData::kMovingMarkerId).placed, false) << "the drift point moves no marker";

    // Without a map nothing is created and nothing breaks.
    m_data.DeleteMapTracks();
    m_mapShown = false;
    const size_t tracks = TrackCount();
    PlayFrom(0);
    EXPECT_EQ(m_data.GetMapTrack(), 0);
    EXPECT_EQ(TrackCount(), tracks);
}

TEST_F(TrackPlayMapTest, AnotherDeviceTakesOverAfterALongInvalidRunAndAgainOnReplay)
{
    m_settings[INI_ID_TRACK_DRAW_POINT_COUNT] = 10000;
    Add({0.0000, true, "D1", false, 0});
    Add({0.0001, false, "D1", false, 1});     // D1's invalid run begins
    Add({0.0002, true, "D2", false, 30600});  // 8.5 hours later: D2 takes over
    Add({0.0003, true, "D1", false, 30601});  // no longer drawn
    PlayFrom(0);
    // Only points 0 and 2 are drawn: point 1 is invalid, and point 3 belongs to the device that
    // was replaced.
    EXPECT_EQ(Line().drawn.size(), 2u);
    m_data.DeleteMapTracks();
    PlayFrom(0);
    EXPECT_EQ(Line().drawn.size(), 2u) << "a replay chooses the devices as the first play did";
}

TEST_F(TrackPlayMapTest, FiveHundredRedBridgesAtMost)
{
    m_settings[INI_ID_TRACK_DRAW_POINT_COUNT] = 10000;
    m_settings[INI_ID_IS_ENABLE_TRACKBACK_INVALID_POINT] = 1;
    // 501 runs of invalid points between valid ones.
    for (int run = 0; run < 501; ++run) {
        Add({0.001 * run});
        Add({0.001 * run + 0.0005, false});
        Add({0.001 * run + 0.0006, false});
    }
    Add({0.001 * 501});
    PlayFrom(0);
    int bridges = 0;
    for (int i = 0; i < CTrackPlayData::kMaxGapSegments; ++i) {
        const mapview::Track segment = Read(m_data.GetGapSegmentTrack(i));
        ASSERT_NE(m_data.GetGapSegmentTrack(i), 0) << i;
        EXPECT_EQ(segment.colour, (mapview::Rgb{0xFF, 0, 0})) << i;
        // The segment tracks exist and are red whether used or not, so a bridge is counted by its
        // two end points.
        if (segment.drawn.size() == 2)
            ++bridges;
    }
    EXPECT_EQ(bridges, 500);
    EXPECT_EQ(m_data.GetNextGapSegment(), 500);
    // The first bridge joins the last valid point before the run to the first after it.
    const mapview::Track first = Read(m_data.GetGapSegmentTrack(0));
    const mapview::Track line = Line();
    ASSERT_GE(line.drawn.size(), 2u);
    // All points share one longitude, so y alone tells them apart. The line leaves out the invalid
    // points, which makes its second entry the valid point after the first run.
    EXPECT_EQ(first.drawn[0].y, line.drawn[0].y);
    EXPECT_EQ(first.drawn[1].y, line.drawn[1].y);

    const size_t tracks = TrackCount();
    m_data.DeleteMapTracks();
    // The 500 segment tracks and the line itself.
    EXPECT_EQ(TrackCount(), tracks - 501);
}

TEST_F(TrackPlayMapTest, StepsPlaceFixedAndMovingMarkersAndTellTheInfoPane)
{
    AddLine(3);
    Add({0.0003, true, "D1", true}); // parked
    AddLine(2);
    m_data.SetPointMarkers(true);
    PlayFrom(0);
    mapview::Track line = Line();
    ASSERT_EQ(line.markers.count(0), 1u);
    EXPECT_EQ(line.markers.at(0).image, 5);
    EXPECT_EQ(line.markers.at(0).kind, 5);
    EXPECT_TRUE(line.markers.at(0).fixed);
    EXPECT_EQ(line.selected, 0) << "the start point's marker is selected";
    EXPECT_FALSE(line.markers.at(CTrackPlayData::kMovingMarkerId).placed);

    StepTo(1);
    line = Line();
    // Refers into the local copy, so it is good only until line is read again.
    const mapview::TrackMarker& moving = line.markers.at(CTrackPlayData::kMovingMarkerId);
    EXPECT_TRUE(moving.placed);
    EXPECT_NEAR(moving.lat, 22.5001, 1e-6);
    EXPECT_FALSE(moving.fixed);
    ASSERT_EQ(line.markers.count(1), 1u) << "a marker of its own with the per-point switch";
    EXPECT_TRUE(line.markers.at(1).fixed);

    StepTo(3);
    line = Line();
    ASSERT_EQ(line.markers.count(3), 1u);
    EXPECT_EQ(line.markers.at(3).image, 4);
    EXPECT_EQ(line.markers.at(3).kind, 4);
    EXPECT_NE(line.markers.at(3).status.find(L"Parked for 0 seconds"), std::wstring::npos);
    EXPECT_NEAR(line.markers.at(CTrackPlayData::kMovingMarkerId).lat, 22.5001, 1e-6) << "the moving marker stays";

    StepTo(5);
    EXPECT_EQ(Line().markers.at(5).image, 6);

    // The messages arrive through the event loop, so they are waited for. Each step sends one with
    // its index; 2 and 4 were never stepped to.
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_info.received.size() >= 4; }));
    const std::vector<std::pair<uint32_t, int>> expected = {
        {0x1602, 0}, {0x1602, 1}, {0x1602, 3}, {0x1602, 5}};
    EXPECT_EQ(m_info.received, expected);

    // Fast play: only start and end get markers, and the panes hear nothing.
    m_data.DeleteMapTracks();
    m_info.received.clear();
    PlayFrom(3, CTrackPlayData::kPlayModeFast);
    StepTo(4);
    // An absent message cannot be waited for, so the loop runs a while to let a stray one arrive.
    window_test::Pump(30);
    EXPECT_EQ(Line().markers.count(3), 0u);
    EXPECT_EQ(Line().markers.count(4), 0u);
    EXPECT_TRUE(m_info.received.empty());
}

TEST_F(TrackPlayMapTest, AChosenPointShowsTheMainDevicesNearestPoint)
{
    m_data.AddQueryDevice("D1", 2);
    m_data.AddQueryDevice("D2", 2);
    m_data.SetMainDevice("D1");
    Add({0.0000, true, "D1"});
    Add({0.0001, true, "D1"});
    Add({0.0002, true, "D2"});
    Add({0.0003, true, "D2"});
    PlayFrom(0);
    // Point 3 is D2's, so the search goes back past point 2 to D1's point 1, at 22.5001.
    m_data.ShowPointMarker(3);
    const mapview::Track line = Line();
    const mapview::TrackMarker& moving = line.markers.at(CTrackPlayData::kMovingMarkerId);
    ASSERT_TRUE(moving.placed) << "a point of the other device shows the main device's point before it";
    EXPECT_NEAR(moving.lat, 22.5001, 1e-6);
    EXPECT_EQ(line.selected, -1);

    // With four points, 4 is one past the end and -1 is before the start; neither moves the
    // marker.
    m_data.ShowPointMarker(4);
    m_data.ShowPointMarker(-1);
    EXPECT_NEAR(Line().markers.at(CTrackPlayData::kMovingMarkerId).lat, 22.5001, 1e-6);

    // A gap row sends its earlier point to both panes.
    m_data.Clear();
    Add({0.0000});
    Add({0.0001});
    // Moves the second point from 10:00:01 to 12:00:00, a gap of 7200 seconds against the limit of
    // 3600 given below.
    m_data.GetPoint(1)->Gps.GpsTime.uiValue = GpsTimePack(2024, 5, 17, 12, 0, 0);
    m_data.GetPoint(1)->nTime = 0;
    m_data.AnalyseGaps(3600);
    m_info.received.clear();
    ASSERT_EQ(m_data.SelectGap(0), 1);
    ASSERT_TRUE(window_test::WaitUntil([&] { return !m_info.received.empty() && !m_control.received.empty(); }));
    EXPECT_EQ(m_info.received.back(), (std::pair<uint32_t, int>{0x1602, 0}));
    EXPECT_EQ(m_control.received.back(), (std::pair<uint32_t, int>{0x1603, 0}));
}

} // namespace track_play_map_window_test
