// What each background painting paints: which colours, where, in which
// order, recorded by a painter instead of a device context.
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/tests/ui_color_fixture.h"

#include <functional>
#include <sstream>
#include <vector>

namespace ui_color_test {

namespace {

// Every id gets a colour that names it: red = id - 100, green 1, blue 2.
COLORREF Tagged(int id) { return MakeColorRef(id - 100, 1, 2); }

// Turns a tagged colour back into its id: id 126 is stored as red 26, green 1, blue 2 and comes
// out as c126. Other colours are written as numbers, so one that a painting fixes itself shows up
// as 210,210,210 rather than as an id.
std::string ColorName(COLORREF c)
{
    if (ColorRefGreen(c) == 1 && ColorRefBlue(c) == 2)
        return "c" + std::to_string(ColorRefRed(c) + 100);
    return ColorText(c);
}

// kRect, with x 10, y 20, width 100 and height 60, becomes 10,20-110,80.
std::string Box(const wxRect& r)
{
    // left,top-right,bottom with right and bottom outside
    return std::to_string(r.x) + "," + std::to_string(r.y) + "-" + std::to_string(r.x + r.width) + "," +
           std::to_string(r.y + r.height);
}

// Stands in for a drawing surface: each call appends one line of text to steps, in call order.
// Comparing steps with an expected list therefore checks the kind, place, colour and order of the
// painting at once.
class RecordingPainter : public CUIPainter {
public:
    void Fill(const wxRect& rect, COLORREF color) override { Add("fill " + Box(rect) + " " + ColorName(color)); }
    void Gradient(const wxRect& rect, COLORREF top, COLORREF bottom) override
    {
        Add("gradient " + Box(rect) + " " + ColorName(top) + ">" + ColorName(bottom));
    }
    // The end points are recorded exactly as passed, without the outside-edge reading that Box
    // gives to rectangles.
    void Line(const wxPoint& from, const wxPoint& to, COLORREF color) override
    {
        Add("line " + std::to_string(from.x) + "," + std::to_string(from.y) + "-" + std::to_string(to.x) + "," +
            std::to_string(to.y) + " " + ColorName(color));
    }
    void Frame(const wxRect& rect, COLORREF color) override { Add("frame " + Box(rect) + " " + ColorName(color)); }
    // The text is narrowed character by character, so expected titles must stay within ASCII. A
    // missing colour is recorded as the word current, which keeps it distinct from every colour
    // value.
    void Title(const wxRect& rect, const std::wstring& text, std::optional<COLORREF> color) override
    {
        Add("title " + Box(rect) + " '" + std::string(text.begin(), text.end()) + "' " +
            (color ? ColorName(*color) : std::string("current")));
    }
    std::vector<std::string> steps;

private:
    void Add(std::string step) { steps.push_back(std::move(step)); }
};

// Paints with a manager of its own whose colours are replaced by tags, so the results don't depend
// on a scheme or a colour file.
class UIColorPaintTest : public UIColorTest {
protected:
    void SetUp() override
    {
        UIColorTest::SetUp();
        // Covers every id of the table. An id left out would keep an untagged colour, and
        // ColorName could then no longer name it in the recorded steps.
        for (int id = 100; id <= 165; ++id)
            m_ui.SetUIColor(id, Tagged(id));
    }

    void TearDown() override
    {
        CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
        // FullScreen() is used both to enter and to leave the mode, so it may be called only while
        // the mode is on. An unconditional call would switch full screen on for the tests that
        // follow.
        if (layout->IsFullScreen())
            layout->FullScreen();
        UIColorTest::TearDown();
    }

    // Runs one painting against a new painter, so no steps carry over between calls. The manager
    // is passed as const, which means that painting must not need to change it.
    std::vector<std::string> Paint(const std::function<void(const CUIManager&, CUIPainter&)>& draw) const
    {
        RecordingPainter painter;
        draw(m_ui, painter);
        return painter.steps;
    }

    CUIManager m_ui;
};

using Steps = std::vector<std::string>;

// A rectangle that does not start at the origin: left 10, top 20, right 110, bottom 80.
const wxRect kRect(10, 20, 100, 60);
// A client rectangle.
const wxRect kClient(0, 0, 100, 40);

} // namespace

// Each case names a painting, runs it and lists its complete output. A missing, extra or reordered
// step fails the case just as a wrong colour does.
TEST_F(UIColorPaintTest, Backgrounds)
{
    // The lambdas in the table take auto parameters and get their types from the signature of
    // draw. The name only labels a failure, and variants of one method add their arguments to it.
    struct PaintCase {
        const char* name;
        std::function<void(const CUIManager&, CUIPainter&)> draw;
        Steps expected;
    };
    // Edges follow from the rectangle. In kRect, the view's title band is 25 high, from 20 to 45,
    // and its line at 44 is the band's last row, while DrawDlgResSearch puts its line at 45, just
    // below the band. The track-back control is inset by 1 at the sides and 5 at top and bottom,
    // giving 11,25-109,75. In kClient, the top tag draws one line at 39, the last row, and one at
    // 40, the first row outside.
    const PaintCase cases[] = {
        {"DrawDlgOVX", [](auto& ui, auto& p) { ui.DrawDlgOVX(p, kRect); }, {"gradient 10,20-110,80 c101>c101"}},
        {"DrawDlgTopTag", [](auto& ui, auto& p) { ui.DrawDlgTopTag(p, kClient); },
         {"gradient 0,0-100,40 c102>c103", "line 0,39-100,39 c104", "line 0,40-100,40 c105"}},
        {"DrawDlgPaneNav", [](auto& ui, auto& p) { ui.DrawDlgPaneNav(p, kClient); }, {"fill 0,0-100,40 c106"}},
        {"DrawDlgPaneDev", [](auto& ui, auto& p) { ui.DrawDlgPaneDev(p, kClient); },
         {"fill 0,0-100,40 c108", "frame 0,0-100,40 c107"}},
        {"DrawPaneChannelGroup", [](auto& ui, auto& p) { ui.DrawPaneChannelGroup(p, kClient); },
         {"fill 0,0-100,40 c109"}},
        {"DrawDlgPaneMyMapInfo", [](auto& ui, auto& p) { ui.DrawDlgPaneMyMapInfo(p, kRect); },
         {"line 10,20-110,20 c110", "gradient 10,21-110,52 c111>c112"}},
        {"DrawDlgPaneCam", [](auto& ui, auto& p) { ui.DrawDlgPaneCam(p, kRect); },
         {"fill 10,20-110,80 c113", "line 10,21-110,21 c114"}},
        {"DrawDlgBottom", [](auto& ui, auto& p) { ui.DrawDlgBottom(p, kRect); },
         {"gradient 10,20-110,80 c115>c116", "line 10,20-110,20 c117"}},
        {"DrawDlgPaneEvent", [](auto& ui, auto& p) { ui.DrawDlgPaneEvent(p, kClient); }, {"fill 0,0-100,40 c118"}},
        {"DrawDlgPaneView", [](auto& ui, auto& p) { ui.DrawDlgPaneView(p, kRect, 0, L"Cameras"); },
         {"fill 10,20-110,80 c119", "gradient 10,20-110,45 c120>c121", "title 10,20-110,45 'Cameras' current",
          "line 10,44-110,44 c122"}},
        {"DrawDlgPaneView empty title", [](auto& ui, auto& p) { ui.DrawDlgPaneView(p, kRect, 0, L""); },
         {"fill 10,20-110,80 c119", "gradient 10,20-110,45 c120>c121", "line 10,44-110,44 c122"}},
        {"DrawDlgPaneView no title", [](auto& ui, auto& p) { ui.DrawDlgPaneView(p, kRect, 1, L"Cameras"); },
         {"fill 10,20-110,80 c119"}},
        {"DrawPVFramWnd", [](auto& ui, auto& p) { ui.DrawPVFramWnd(p, kClient); }, {"fill 0,0-100,40 c123"}},
        {"DrawPVTitleWnd 1 1", [](auto& ui, auto& p) { ui.DrawPVTitleWnd(p, kClient, 1, 1); }, {"fill 0,0-100,40 c126"}},
        {"DrawPVTitleWnd 0 1", [](auto& ui, auto& p) { ui.DrawPVTitleWnd(p, kClient, 0, 1); }, {"fill 0,0-100,40 c127"}},
        {"DrawPVTitleWnd 1 0", [](auto& ui, auto& p) { ui.DrawPVTitleWnd(p, kClient, 1, 0); }, {"fill 0,0-100,40 c124"}},
        {"DrawPVTitleWnd 0 0", [](auto& ui, auto& p) { ui.DrawPVTitleWnd(p, kClient, 0, 0); }, {"fill 0,0-100,40 c125"}},
        {"DrawPVViewWnd 1 1", [](auto& ui, auto& p) { ui.DrawPVViewWnd(p, kClient, 1, 1); }, {"fill 0,0-100,40 c130"}},
        {"DrawPVViewWnd 0 1", [](auto& ui, auto& p) { ui.DrawPVViewWnd(p, kClient, 0, 1); }, {"fill 0,0-100,40 c131"}},
        {"DrawPVViewWnd 1 0", [](auto& ui, auto& p) { ui.DrawPVViewWnd(p, kClient, 1, 0); }, {"fill 0,0-100,40 c128"}},
        {"DrawPVViewWnd 0 0", [](auto& ui, auto& p) { ui.DrawPVViewWnd(p, kClient, 0, 0); }, {"fill 0,0-100,40 c129"}},
        {"DrawPaneTrackBackControl", [](auto& ui, auto& p) { ui.DrawPaneTrackBackControl(p, kRect); },
         {"fill 10,20-110,80 c101", "gradient 11,25-109,75 c132>c133"}},
        {"DrawPaneTrackBackControlTitle 0", [](auto& ui, auto& p) { ui.DrawPaneTrackBackControlTitle(p, kRect, 0); },
         {"gradient 10,20-110,80 c134>c135"}},
        {"DrawPaneTrackBackControlTitle 1", [](auto& ui, auto& p) { ui.DrawPaneTrackBackControlTitle(p, kRect, 1); },
         {"gradient 10,20-110,80 c136>c137"}},
        {"DrawDlgRecSearch", [](auto& ui, auto& p) { ui.DrawDlgRecSearch(p, kClient); }, {"fill 0,0-100,40 c147"}},
        {"DrawDlgResSearch", [](auto& ui, auto& p) { ui.DrawDlgResSearch(p, kRect); },
         {"fill 10,20-110,80 c143", "gradient 10,20-110,45 c144>c145", "line 10,45-110,45 c146",
          "line 10,20-110,20 c146", "line 11,20-11,80 c146"}},
        {"DrawDlgRecPlaybackControlBK", [](auto& ui, auto& p) { ui.DrawDlgRecPlaybackControlBK(p, kClient); },
         {"fill 0,0-100,40 c149"}},
        {"DrawDlgRecSearchInfoBK", [](auto& ui, auto& p) { ui.DrawDlgRecSearchInfoBK(p, kClient); },
         {"fill 0,0-100,40 c148", "frame 0,0-100,40 210,210,210"}},
        {"DrawWndRecordInfoBK", [](auto& ui, auto& p) { ui.DrawWndRecordInfoBK(p, kClient); }, {"fill 0,0-100,40 c148"}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every painting that
    // differs.
    for (const PaintCase& c : cases)
        EXPECT_EQ(Paint(c.draw), c.expected) << c.name;
}

// The same call outside full screen gives four steps; here the band, title and line must all drop
// out. The mode is left on at the end and TearDown switches it off.
TEST_F(UIColorPaintTest, PaneViewInFullScreenPaintsTheFillOnly)
{
    CStaticObject<CLayoutMgr>::GetInstance()->FullScreen();
    ASSERT_TRUE(CStaticObject<CLayoutMgr>::GetInstance()->IsFullScreen());
    EXPECT_EQ(Paint([](auto& ui, auto& p) { ui.DrawDlgPaneView(p, kRect, 0, L"Cameras"); }),
              Steps{"fill 10,20-110,80 c119"});
}

TEST_F(UIColorPaintTest, PaneViewTitleIsWhiteUnderEdition18WithSubBit0)
{
    // Paints afresh on every call, so an edition change made between two calls shows in the next
    // result without rebuilding m_ui.
    const auto title = [this] {
        const Steps steps = Paint([](auto& ui, auto& p) { ui.DrawDlgPaneView(p, kRect, 0, L"T"); });
        // A titled view paints fill, gradient, title and line, so the title is step 2. The size
        // check keeps the index in range and turns a missing title into a readable mismatch.
        return steps.size() == 4 ? steps[2] : std::string("no title");
    };
    // The three checks show that both conditions are needed: the edition alone keeps the current
    // colour, edition and sub bit together give white, and the sub bit alone gives the current
    // colour again.
    SetEdition(18, true);
    EXPECT_EQ(title(), "title 10,20-110,45 'T' current");
    SetSubEdition(0, true);
    EXPECT_EQ(title(), "title 10,20-110,45 'T' 255,255,255");
    SetEdition(18, false);
    EXPECT_EQ(title(), "title 10,20-110,45 'T' current");
}

} // namespace ui_color_test
