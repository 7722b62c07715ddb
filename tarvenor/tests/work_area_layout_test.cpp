// The work area's placement rules without a display: each layout type, the
// event height, the side column, the second monitor, full screen, the
// event-pane drag and the navigation container's split.
#include "tarvenor/app/work_area/work_area_layout.h"

#include <gtest/gtest.h>

namespace work_area_layout_test {

using namespace work_area_layout;
using Action = Slot::Action;

// Starting point for the layout cases: one 1920 x 1080 monitor and a 1600 x 800 client at the
// origin. Every field not set here keeps its default from Inputs, and the expected rectangles rely
// on those defaults, such as the left width of 245 and the event share of 25 %. Changing a default
// therefore shifts the numbers in most tests below.
Inputs Base(int type)
{
    Inputs in;
    in.client = wxRect(0, 0, 1600, 800);
    in.layoutType = type;
    in.monitors = {wxRect(0, 0, 1920, 1080)};
    return in;
}

// Expected slot for a pane that is placed. topLevel is passed as true just for the pane that moves
// to the second monitor; panes inside the client leave it false.
Slot At(int x, int y, int w, int h, bool topLevel = false)
{
    Slot slot;
    slot.action = Action::Place;
    slot.rect = wxRect(x, y, w, h);
    slot.topLevel = topLevel;
    return slot;
}

// Expected slot for a pane that must be hidden. The rectangle is left at its default because only
// the action is set.
Slot Hide()
{
    Slot slot;
    slot.action = Action::Hide;
    return slot;
}

// One row of the table below. The rows are filled by position, so the order of the members, and of
// the five slots in particular, must match the initialisers. Swapping preview and map here would
// still compile and silently exchange the expectations.
struct LayoutCase {
    const char* name;
    Inputs in;
    Slot control, preview, map, event, setup;
    Content main;
    int viewMode;
};

// Client 1600 x 800, left width 245: content from 246; event 25 % = 200;
// side column (1600 - 246) / 4 = 338.
TEST(WorkAreaLayout, EachTypePlacesTheSlots)
{
    Inputs narrow = Base(2);
    narrow.client = wxRect(0, 0, 900, 600);
    Inputs narrow18 = Base(3);
    narrow18.client = wxRect(0, 0, 900, 600);
    narrow18.edition18 = true;
    Inputs noRun = Base(1);
    // With the event pane hidden, the map takes its 200 pixels too and becomes 800 high instead of
    // 600.
    noRun.showRealRun = false;
    Inputs setup18 = Base(6);
    setup18.edition18 = true;
    Inputs noVideo = Base(5);
    // Type 5 without live video is expected to give the same slots, main content and view mode as
    // type 2.
    noVideo.showRealVideo = false;
    Inputs ed12 = Base(0);
    // This edition has a left column of 300 and content from 305, so the content is 1600 - 305 =
    // 1295 wide. The event pane gets 40 % of 800 = 320, which leaves 480 above it.
    ed12.edition12 = true;
    ed12.eventPercent = 40;
    Inputs offset = Base(1);
    // A client that does not start at the origin shows that its position is added to each slot:
    // content starts at 10 + 200 + 1 = 211 and is 1000 - 201 = 799 wide. The event pane is 500 / 4
    // = 125 high and starts at 50 + 375 = 425.
    offset.client = wxRect(10, 50, 1000, 500);
    offset.leftWidth = 200;

    const LayoutCase cases[] = {
        {"type 0", Base(0), At(0, 0, 245, 800), At(246, 0, 1354, 600), Hide(), At(246, 600, 1354, 200), Hide(),
         Content::Preview, 0},
        {"type 1", Base(1), At(0, 0, 245, 800), Hide(), At(246, 0, 1354, 600), At(246, 600, 1354, 200), Hide(),
         Content::Map, -1},
        {"type 2", Base(2), At(0, 0, 245, 800), At(246, 0, 1016, 600), At(1262, 0, 338, 800),
         At(246, 600, 1016, 200), Hide(), Content::Preview, 0},
        {"type 3", Base(3), At(0, 0, 245, 800), At(1262, 0, 338, 800), At(246, 0, 1016, 600),
         At(246, 600, 1016, 200), Hide(), Content::Map, 1},
        // (900 - 246) / 4 = 163, raised to 284 (310 with edition 18, whose column is 285 wide).
        {"narrow type 2", narrow, At(0, 0, 245, 600), At(246, 0, 370, 450), At(616, 0, 284, 600),
         At(246, 450, 370, 150), Hide(), Content::Preview, 0},
        {"narrow type 3, edition 18", narrow18, At(0, 0, 285, 600), At(590, 0, 310, 600), At(286, 0, 304, 450),
         At(286, 450, 304, 150), Hide(), Content::Map, 1},
        {"setting 114 off", noRun, At(0, 0, 245, 800), Hide(), At(246, 0, 1354, 800), Hide(), Hide(), Content::Map,
         -1},
        {"type 6, edition 18", setup18, At(0, 0, 285, 800), Hide(), Hide(), At(286, 600, 1314, 200),
         At(286, 0, 1314, 600), Content::Setup, -1},
        {"type 6 without edition 18", Base(6), At(0, 0, 245, 800), Slot{}, Slot{}, At(246, 600, 1354, 200), Hide(),
         Content::None, -1},
        {"type 5 without live video", noVideo, At(0, 0, 245, 800), At(246, 0, 1016, 600), At(1262, 0, 338, 800),
         At(246, 600, 1016, 200), Hide(), Content::Preview, 0},
        {"edition 12, 40 %", ed12, At(0, 0, 300, 800), At(305, 0, 1295, 480), Hide(), At(305, 480, 1295, 320),
         Hide(), Content::Preview, 0},
        {"offset client", offset, At(10, 50, 200, 500), Hide(), At(211, 50, 799, 375), At(211, 425, 799, 125),
         Hide(), Content::Map, -1},
    };
    for (const LayoutCase& c : cases) {
        // Names the row in each failure message. The checks are EXPECT, not ASSERT, so one wrong
        // slot does not hide the others.
        SCOPED_TRACE(c.name);
        const Result r = Layout(c.in);
        EXPECT_TRUE(r.placed);
        EXPECT_EQ(r.control, c.control);
        EXPECT_EQ(r.preview, c.preview);
        EXPECT_EQ(r.map, c.map);
        EXPECT_EQ(r.event, c.event);
        EXPECT_EQ(r.setup, c.setup);
        EXPECT_EQ(r.main, c.main);
        EXPECT_EQ(r.viewMode, c.viewMode);
    }
}

TEST(WorkAreaLayout, EventLimitsAndEdition18Helpers)
{
    Inputs in = Base(6);
    in.edition18 = true;
    in.eventPercent = 40; // edition 18's settings page keeps a quarter
    const Result r = Layout(in);
    EXPECT_EQ(r.event.rect.height, 200);
    // The limits are a quarter and a half of the 800 pixel client, and do not follow the 40 %
    // asked for above, which would be 320.
    EXPECT_EQ(r.eventMinHeight, 200);
    EXPECT_EQ(r.eventMaxHeight, 400);
    EXPECT_TRUE(r.expandDevPane);
    EXPECT_TRUE(r.restoreCamPane);
    EXPECT_FALSE(Layout(Base(1)).restoreCamPane);
}

TEST(WorkAreaLayout, WithoutMapContainerNothingIsPlacedButAMissingPreviewIsNoObstacle)
{
    Inputs noMap = Base(0);
    // A missing map container stops the whole layout, even for type 0, which would hide the map
    // anyway.
    noMap.hasMap = false;
    const Result none = Layout(noMap);
    EXPECT_FALSE(none.placed);
    EXPECT_EQ(none.control.action, Action::Keep);

    Inputs noPreview = Base(3);
    // Type 3 puts the preview in the side column. Without a preview the map still gets 1016 and
    // not 1354, so the column's 338 pixels stay reserved.
    noPreview.hasPreview = false;
    const Result r = Layout(noPreview);
    EXPECT_TRUE(r.placed);
    EXPECT_EQ(r.map, At(246, 0, 1016, 600));
}

TEST(WorkAreaLayout, SecondMonitorTakesTheOtherPane)
{
    const wxRect second(1920, 100, 1280, 1024);
    Inputs in = Base(0);
    in.monitors = {wxRect(0, 0, 1920, 1080), second};
    // The four insets are left, top, right and bottom. They turn the second monitor into x 1920 +
    // 10, y 100 + 20, width 1280 - 10 - 30 = 1240 and height 1024 - 20 - 40 = 964. Four different
    // values make a mixed-up order show.
    in.deflate[0] = 10;
    in.deflate[1] = 20;
    in.deflate[2] = 30;
    in.deflate[3] = 40;
    const Slot away = At(1930, 120, 1240, 964, true);
    Result r = Layout(in);
    EXPECT_EQ(r.map, away);
    EXPECT_EQ(r.preview, At(246, 0, 1354, 600));
    EXPECT_EQ(r.main, Content::Preview);

    // The same inputs are reused from here on, so each step changes only what it names and keeps
    // the monitors and insets. With the preview away there is no side column, and map and event
    // pane both get the full 1354.
    in.layoutType = 3;
    r = Layout(in);
    EXPECT_EQ(r.preview, away);
    EXPECT_EQ(r.map, At(246, 0, 1354, 600));
    EXPECT_EQ(r.event, At(246, 600, 1354, 200));

    // Full screen keeps the other monitor's pane where it is.
    in.fullScreen = true;
    r = Layout(in);
    EXPECT_EQ(r.preview, away);
    EXPECT_EQ(r.map, At(0, 0, 1600, 800));

    in.fullScreen = false;
    // Type 6 has neither pane as main content, so both are left as they are, neither moved nor
    // hidden.
    in.layoutType = 6;
    r = Layout(in);
    EXPECT_EQ(r.preview.action, Action::Keep);
    EXPECT_EQ(r.map.action, Action::Keep);

    // Setting 90 off: one monitor's layout.
    in.layoutType = 0;
    // Both monitors are still listed, so the switch alone brings back the single-monitor result,
    // where type 0 hides the map.
    in.multiScreen = false;
    EXPECT_EQ(Layout(in).map, Hide());
}

TEST(WorkAreaLayout, SecondMonitorRectangle)
{
    const int none[4] = {0, 0, 0, 0};
    // Left and right insets add up to 1400, more than the monitor's width of 1280.
    const int tooMuch[4] = {700, 0, 700, 0};
    const std::vector<wxRect> monitors = {wxRect(1920, 0, 1280, 1024), wxRect(0, 0, 1920, 1080),
                                          wxRect(-800, 0, 800, 600)};
    // The first that is not primary, in enumeration order.
    EXPECT_EQ(SecondMonitorRect(monitors, 0, none), wxRect(0, 0, 1920, 1080));
    EXPECT_EQ(SecondMonitorRect(monitors, 1, none), wxRect(1920, 0, 1280, 1024));
    // Deflated to nothing: the whole monitor.
    EXPECT_EQ(SecondMonitorRect(monitors, 1, tooMuch), wxRect(1920, 0, 1280, 1024));
    // With only the primary monitor there is no second rectangle, and the result tests as false.
    EXPECT_FALSE(SecondMonitorRect({wxRect(0, 0, 1920, 1080)}, 0, none));
}

TEST(WorkAreaLayout, FullScreenShowsOnlyTheMainContent)
{
    // Types 0 and 2 have the preview as main content, 1 and 3 the map. The other pane must be
    // hidden even for types 2 and 3, which normally show it in the side column.
    for (int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        Inputs in = Base(type);
        in.fullScreen = true;
        const Result r = Layout(in);
        EXPECT_EQ(r.control, Hide());
        EXPECT_EQ(r.event, Hide());
        const bool videoMain = type == 0 || type == 2;
        EXPECT_EQ(videoMain ? r.preview : r.map, At(0, 0, 1600, 800));
        EXPECT_EQ(videoMain ? r.map : r.preview, Hide());
    }
    // No main content: full screen changes nothing.
    Inputs other = Base(6);
    other.fullScreen = true;
    EXPECT_EQ(Layout(other).control, At(0, 0, 245, 800));
}

// One drag and its outcome. percent is the event share after the drag, which stays at 25 when
// nothing is stored; contentHeight counts only in rows where resize is true.
struct DragCase {
    const char* name;
    DragInputs in;
    bool resize;
    Content content;
    int contentHeight;
    int percent;
};

// With the default height of 1000, ten pixels of event pane are one per cent, which makes the
// boundary cases easy to read.
DragInputs Drag(int eventHeight, int type = 1, int clientHeight = 1000)
{
    DragInputs in;
    in.eventHeight = eventHeight;
    in.clientHeight = clientHeight;
    in.layoutType = type;
    return in;
}

// The share is a whole number, rounded down: 229 of 1000 counts as 22 % and still resizes, 219 as
// 21 % and does not; 509 counts as 50 %, 510 as 51 %. The content gets what the event pane leaves,
// for example 1000 - 509 = 491. Storing and resizing are separate results: 23 % resizes but keeps
// 25, while type 6 without edition 18 stores 40 and resizes nothing.
TEST(WorkAreaLayout, EventPaneDrag)
{
    DragInputs inLayout = Drag(300);
    inLayout.inLayout = true;
    DragInputs noEvent = Drag(300);
    noEvent.hasEvent = false;
    DragInputs setup18 = Drag(400, 6);
    setup18.edition18 = true;
    const DragCase cases[] = {
        {"23 % resizes without storing", Drag(230), true, Content::Map, 770, 25},
        {"22 % is the lowest", Drag(229), true, Content::Map, 771, 25},
        {"21 % does nothing", Drag(219), false, Content::None, 0, 25},
        {"30 % is stored", Drag(300, 0), true, Content::Preview, 700, 30},
        {"50 % is stored", Drag(509, 2), true, Content::Preview, 491, 50},
        {"51 % does nothing", Drag(510), false, Content::None, 0, 25},
        {"the stored percentage does nothing", Drag(259), false, Content::None, 0, 25},
        {"type 3 resizes the map", Drag(400, 3), true, Content::Map, 600, 40},
        {"type 6 with edition 18: the settings page", setup18, true, Content::Setup, 600, 40},
        {"type 6 otherwise: stored, nothing resized", Drag(400, 6), false, Content::None, 0, 40},
        {"while laying out", inLayout, false, Content::None, 0, 25},
        {"no event pane", noEvent, false, Content::None, 0, 25},
        {"work area 0 pixels high", Drag(300, 1, 0), false, Content::None, 0, 25},
        {"work area of negative height", Drag(300, 1, -5), false, Content::None, 0, 25},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DragResult r = EventPaneDrag(c.in);
        EXPECT_EQ(r.resize, c.resize);
        EXPECT_EQ(r.content, c.content);
        // Rows without a resize carry 0 as a filler, so the height is not compared there.
        if (c.resize) {
            EXPECT_EQ(r.contentHeight, c.contentHeight);
        }
        EXPECT_EQ(r.eventPercent, c.percent);
    }
}

struct NavCase {
    const char* name;
    NavInputs in;
    wxRect dev, cam;
    bool showCam;
};

// tools is cumulative: 1 turns on devStatus, 2 adds ptz and 3 adds colour. The container is 243 x
// 700 in every case.
NavInputs Nav(bool expanded, int tools)
{
    NavInputs in;
    in.client = wxRect(0, 0, 243, 700);
    in.expanded = expanded;
    in.devStatus = tools >= 1;
    in.ptz = tools >= 2;
    in.colour = tools >= 3;
    return in;
}

// In most rows the two parts stack to exactly 700, such as 496 + 204. Edition 12 differs: it is
// inset 6 pixels at each side, giving 243 - 12 = 231, the lower part starts 6 pixels above the end
// of the upper one, and it ends at 472 + 222 = 694. When collapsed, the lower part still gets a
// rectangle, 21 pixels high with tools, although showCam is false.
TEST(WorkAreaLayout, NavigationContainerSplit)
{
    NavInputs one12 = Nav(true, 1);
    one12.edition12 = true;
    NavInputs several18 = Nav(true, 2);
    several18.edition18 = true;
    NavInputs collapsed12 = Nav(false, 2);
    collapsed12.edition12 = true;
    NavInputs collapsed18 = Nav(false, 0);
    collapsed18.edition18 = true;
    NavInputs onlyEdition3 = Nav(true, 0);
    onlyEdition3.edition3 = true;
    const NavCase cases[] = {
        {"several tools", Nav(true, 3), wxRect(0, 0, 243, 496), wxRect(0, 496, 243, 204), true},
        {"one tool: 22 pixels more tree", Nav(true, 1), wxRect(0, 0, 243, 518), wxRect(0, 518, 243, 182), true},
        {"edition 3 alone counts as one", onlyEdition3, wxRect(0, 0, 243, 518), wxRect(0, 518, 243, 182), true},
        {"edition 12", one12, wxRect(6, 0, 231, 478), wxRect(6, 472, 231, 222), true},
        {"edition 18", several18, wxRect(0, 0, 243, 465), wxRect(0, 465, 243, 235), true},
        {"collapsed", Nav(false, 2), wxRect(0, 0, 243, 679), wxRect(0, 679, 243, 21), false},
        {"collapsed without tools", Nav(false, 0), wxRect(0, 0, 243, 700), wxRect(0, 700, 243, 0), false},
        {"collapsed, edition 12", collapsed12, wxRect(6, 0, 231, 659), wxRect(6, 653, 231, 41), false},
        {"collapsed, edition 18", collapsed18, wxRect(0, 0, 243, 666), wxRect(0, 666, 243, 34), false},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NavResult r = NavLayout(c.in);
        EXPECT_EQ(r.dev, c.dev);
        EXPECT_EQ(r.cam, c.cam);
        EXPECT_EQ(r.showCam, c.showCam);
    }
}

} // namespace work_area_layout_test
