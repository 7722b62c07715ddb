// The map window driven by the real mouse: drags pan, the wheel zooms about
// the pointer, toolbar tools raise their map events, drawings become
// shapes, right clicks ask for the context menu.
#include "components/libmapview/geo/coord_list.h"
#include "components/libmapview/tests/window/map_fixture.h"

namespace map_window_test {

// Feeds real pointer, wheel and key input to an open map and checks the answer in two places: the
// viewport of the map window, and the events the callbacks append to the shared log. Each test
// opens its own map first, since the window, its tools and its viewport are reached through it.
// Input is handled by the event loop, so a test waits for a zoom, a draft or an event count before
// it checks details. Expected coordinates come from sending the same pixel through the current
// viewport and formatting it as text.
class MapInputTest : public MapFixture {
protected:
    // The texts of the place under a client point.
    std::pair<std::wstring, std::wstring> TextsAt(wxPoint p) const
    {
        // Uses the viewport as it is at the call, so the result only fits an event raised while
        // the map had the same centre and zoom.
        double lng = 0, lat = 0;
        WorldToLngLat(Window()->View().ToWorld(p.x, p.y), lng, lat);
        return {FormatDegrees(lng), FormatDegrees(lat)};
    }

    bool WaitForEvents(size_t n) const
    {
        // n counts from the start of the test, because SetUp empties the log. Extra events satisfy
        // the wait too, so a test that forbids them has to compare the size itself.
        return window_test::WaitUntil([&] { return Log().events.size() >= n; }, 10000);
    }
};

TEST_F(MapInputTest, ADragMovesTheMapWithThePointer)
{
    OpenMap(0, 12, L"113.950000", L"22.550000");
    const wxPoint from(400, 320), to(520, 380);
    double lng = 0, lat = 0;
    // The place is noted in degrees before the drag; afterwards the same pixel names another
    // place.
    WorldToLngLat(Window()->View().ToWorld(from.x, from.y), lng, lat);
    const WorldPoint before = Window()->View().centre;

    Drag(from, to);
    ASSERT_TRUE(window_test::WaitUntil([&] { return Window()->ScreenOf(lng, lat) == to; }, 5000))
        << "the place under the pointer moved with it";
    // Pulling the map 120 pixels right and 60 down sends the centre west and north. At zoom 12 the
    // world is 1048576 pixels wide, so 120 pixels are about 0.000114 of it, and the tolerance of
    // 1e-9 is about a thousandth of a pixel.
    const double scale = Window()->View().Scale();
    EXPECT_NEAR(Window()->View().centre.x, before.x - 120 / scale, 1e-9);
    EXPECT_NEAR(Window()->View().centre.y, before.y - 60 / scale, 1e-9);
    EXPECT_GE(Log().clicks, 1) << "the click callback heard the press";
    EXPECT_TRUE(Log().events.empty());
}

TEST_F(MapInputTest, TheWheelZoomsAboutThePointer)
{
    OpenMap(0, 10, L"113.950000", L"22.550000");
    const wxPoint at(300, 250);
    // WheelNotch takes no position and turns the wheel wherever the pointer is, so the pointer has
    // to arrive first.
    PointAt(at);
    double lng = 0, lat = 0;
    WorldToLngLat(Window()->View().ToWorld(at.x, at.y), lng, lat);

    ASSERT_TRUE(WheelNotch(true));
    ASSERT_TRUE(window_test::WaitUntil([&] { return Window()->View().zoom == 11; }, 5000));
    EXPECT_EQ(Window()->ScreenOf(lng, lat), at) << "the place under the pointer stays under it";
    // Two notches in a row go from 11 past the starting zoom of 10 to 9, which checks the fixed
    // point on the way out as well.
    ASSERT_TRUE(WheelNotch(false));
    ASSERT_TRUE(WheelNotch(false));
    ASSERT_TRUE(window_test::WaitUntil([&] { return Window()->View().zoom == 9; }, 5000));
    EXPECT_EQ(Window()->ScreenOf(lng, lat), at);

    // The zoom buttons zoom about the centre.
    Click(Window()->ToolRect(kZoomInButton).GetPosition() + wxPoint(5, 5));
    ASSERT_TRUE(window_test::WaitUntil([&] { return Window()->View().zoom == 10; }, 5000));
}

TEST_F(MapInputTest, ToolbarToolsRaiseTheirEvents)
{
    const long map = OpenMap(0, 10, L"113.950000", L"22.550000");
    for (int tool : {5, 6, 7, 9})
        ASSERT_EQ(MAP_ShowToolbar(map, tool, 1), 0);
    EXPECT_NE(MAP_ShowToolbar(map, 19, 1), 0);
    EXPECT_TRUE(Window()->ToolRect(11).IsEmpty()) << "11 to 18 hold no tool";

    const wxSize size = Window()->GetClientSize();
    const auto centre = TextsAt(wxPoint(size.x / 2, size.y / 2));
    Click(Window()->ToolRect(MAP_EVENT_SAVE_VIEW).GetPosition() + wxPoint(6, 6));
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(Log().events[0].kind, MAP_EVENT_SAVE_VIEW);
    EXPECT_EQ(Log().events[0].first, centre.first);
    EXPECT_EQ(Log().events[0].second, centre.second);
    EXPECT_EQ(Log().events[0].third, L"10");
    EXPECT_EQ(Log().events[0].user, kTargetId);
    EXPECT_TRUE(Log().events[0].mainThread);

    Click(Window()->ToolRect(MAP_EVENT_FULL_SCREEN).GetPosition() + wxPoint(6, 6));
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(Log().events[1].kind, MAP_EVENT_FULL_SCREEN);
    EXPECT_EQ(Log().events[1].first, L"");

    // A tool switched off by its value raises nothing; on again, it does.
    ASSERT_EQ(MAP_ChangeToolbar(map, MAP_EVENT_CONTEXT_MENU, 0), 0);
    Click(Window()->ToolRect(MAP_EVENT_CONTEXT_MENU).GetPosition() + wxPoint(6, 6));
    ASSERT_EQ(MAP_ChangeToolbar(map, MAP_EVENT_CONTEXT_MENU, 1), 0);
    Click(Window()->ToolRect(MAP_EVENT_CONTEXT_MENU).GetPosition() + wxPoint(6, 6));
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(Log().events[2].kind, MAP_EVENT_CONTEXT_MENU);
    // The click on the disabled tool must leave no trace: had it raised an event too, the count
    // would pass three.
    EXPECT_EQ(Log().events.size(), 3u);
}

TEST_F(MapInputTest, DrawingToolsMakeTheirShapes)
{
    const long map = OpenMap(0, 12, L"113.950000", L"22.550000");
    for (int tool : {1, 2, 3, 10})
        MAP_ShowToolbar(map, tool, 1);

    // A rectangle: the tool, then a drag.
    Click(Window()->ToolRect(MAP_EVENT_RECTANGLE).GetPosition() + wxPoint(6, 6));
    // Without this wait the drag could begin before the tool is taken up, and a drag without a
    // tool pans the map.
    ASSERT_TRUE(window_test::WaitUntil([&] { return Window()->Draft().Kind() == MAP_EVENT_RECTANGLE; }, 5000));
    const wxPoint a(300, 400), b(450, 300);
    Drag(a, b);
    ASSERT_TRUE(WaitForEvents(1));
    // The drag starts at the lower left: a has the smaller x (300) and the larger y (400), so it
    // is the south-west corner and its texts lead both lists.
    const auto ta = TextsAt(a), tb = TextsAt(b);
    EXPECT_EQ(Log().events[0].kind, MAP_EVENT_RECTANGLE);
    EXPECT_EQ(Log().events[0].first, ta.first + L"," + tb.first) << "west first";
    EXPECT_EQ(Log().events[0].second, ta.second + L"," + tb.second) << "south first";
    EXPECT_EQ(Log().events[0].third, L"FF0000");
    EXPECT_FALSE(Window()->Draft().Active());

    // A polygon: clicks, ended by a double click.
    Click(Window()->ToolRect(MAP_EVENT_POLYGON).GetPosition() + wxPoint(6, 6));
    const wxPoint p1(200, 200), p2(320, 210), p3(260, 330);
    Click(p1);
    Click(p2);
    PointAt(p3);
    // The double click acts where the pointer is. It adds p3 and ends the shape, and p3 is listed
    // once although the button goes down twice.
    wxUIActionSimulator().MouseDblClick();
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(Log().events[1].kind, MAP_EVENT_POLYGON);
    EXPECT_EQ(Log().events[1].first, TextsAt(p1).first + L"," + TextsAt(p2).first + L"," + TextsAt(p3).first);

    // A point is one click.
    Click(Window()->ToolRect(MAP_EVENT_POINT).GetPosition() + wxPoint(6, 6));
    Click(wxPoint(500, 250));
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(Log().events[2].kind, MAP_EVENT_POINT);
    EXPECT_EQ(Log().events[2].first, TextsAt(wxPoint(500, 250)).first);

    // The search of vehicles in an area draws without its tool shown.
    ASSERT_EQ(MAP_SearchVehicle(map), 0);
    Drag(wxPoint(250, 250), wxPoint(350, 330));
    ASSERT_TRUE(WaitForEvents(4));
    EXPECT_EQ(Log().events[3].kind, MAP_EVENT_SEARCH_AREA);

    // Esc puts a tool down.
    Click(Window()->ToolRect(MAP_EVENT_CIRCLE).GetPosition() + wxPoint(6, 6));
    // The tool must be seen active first, or the last wait could pass before it was ever picked
    // up.
    ASSERT_TRUE(window_test::WaitUntil([&] { return Window()->Draft().Active(); }, 5000));
    wxUIActionSimulator().Char(WXK_ESCAPE);
    ASSERT_TRUE(window_test::WaitUntil([&] { return !Window()->Draft().Active(); }, 5000));
}

TEST_F(MapInputTest, ARightClickOnTheMapAsksForItsMenu)
{
    OpenMap(0, 12, L"113.950000", L"22.550000");
    const wxPoint at(333, 222);
    Click(at, wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(Log().events[0].kind, MAP_EVENT_CONTEXT_MENU);
    EXPECT_EQ(Log().events[0].first, TextsAt(at).first);
    EXPECT_EQ(Log().events[0].second, TextsAt(at).second);
}

} // namespace map_window_test
