// The main window's frame rules without a display: layouts A/B/C, the
// resize border, the popup tip's geometry, the packed device time and what
// each server message produces.
#include "controls/base/system_time.h"
#include "tarvenor/app/main_window/border_resize.h"
#include "tarvenor/app/main_window/frame_layout_rules.h"
#include "tarvenor/app/main_window/packed_date_time.h"
#include "tarvenor/app/main_window/popup_tip_rules.h"
#include "tarvenor/app/main_window/server_msg_rules.h"

#include <gtest/gtest.h>

namespace main_frame_rules_test {

using namespace frame_layout;

TEST(MainFrameLayout, EditionChoosesLayoutAndTopBarHeight)
{
    // The first flag decides for B whatever the second one says; C needs the second flag without
    // the first.
    EXPECT_EQ(ChooseLayout(false, false), Layout::A);
    EXPECT_EQ(ChooseLayout(true, false), Layout::B);
    EXPECT_EQ(ChooseLayout(true, true), Layout::B);
    EXPECT_EQ(ChooseLayout(false, true), Layout::C);
    struct Case {
        Layout layout;
        bool ed3, ed25, sub0;
        int height;
    };
    // In layout A, ed3 goes before ed25: with every flag set the height is 56, not 54. In layout
    // C, sub0 gives the low bar of 48, and the row without it has 96.
    const Case cases[] = {
        {Layout::A, false, false, false, 68}, {Layout::A, true, false, false, 56}, {Layout::A, false, true, false, 54},
        {Layout::A, true, true, true, 56},    {Layout::C, false, false, true, 48}, {Layout::C, true, false, false, 96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopBarHeight(c.layout, c.ed3, c.ed25, c.sub0), c.height) << c.ed3 << c.ed25 << c.sub0;
}

// The frame keeps one pixel free on each side, hence the width of 998. In layout A the top bar
// covers y 1 to 69 and the bottom bar of 22 starts at 677 and ends at 699, which leaves 677 - 69 =
// 608 for the pages. Layout B puts a further bar of 24 below the top bar, at 81 to 105, and has a
// bottom bar of 29 from 670, so its pages get 670 - 105 = 565.
TEST(MainFrameLayout, PlacesBarsAndPagesPerLayoutAndFullScreen)
{
    const wxRect work(0, 0, 1000, 700);
    struct Case {
        const char* name;
        Layout layout;
        bool full;
        int topHeight;
        Show top;
        wxRect topRect;
        wxRect pages;
        Show bottom;
        wxRect bottomRect;
        // Unchanged is not the same as Hidden: with a normal window, layouts A and C leave this
        // bar as it is, while full screen hides it in the layouts tried here.
        Show real;
        wxRect realRect;
    };
    const Case cases[] = {
        {"A", Layout::A, false, 68, Show::Shown, {1, 1, 998, 68}, {1, 69, 998, 608}, Show::Shown, {1, 677, 998, 22},
         Show::Unchanged, {}},
        {"A edition 3", Layout::A, false, 56, Show::Shown, {1, 1, 998, 56}, {1, 57, 998, 620}, Show::Shown,
         {1, 677, 998, 22}, Show::Unchanged, {}},
        {"A full", Layout::A, true, 68, Show::Hidden, {}, {0, 0, 1000, 700}, Show::Hidden, {}, Show::Hidden, {}},
        {"B", Layout::B, false, 80, Show::Shown, {1, 1, 998, 80}, {1, 105, 998, 565}, Show::Shown, {1, 670, 998, 29},
         Show::Shown, {1, 81, 998, 24}},
        {"B full", Layout::B, true, 80, Show::Hidden, {}, {0, 0, 1000, 700}, Show::Hidden, {}, Show::Hidden, {}},
        {"C sub 0", Layout::C, false, 48, Show::Shown, {1, 1, 998, 48}, {1, 49, 998, 628}, Show::Shown,
         {1, 677, 998, 22}, Show::Unchanged, {}},
        {"C", Layout::C, false, 96, Show::Shown, {1, 1, 998, 96}, {1, 97, 998, 580}, Show::Shown, {1, 677, 998, 22},
         Show::Unchanged, {}},
    };
    for (const Case& c : cases) {
        const FramePlacement p = PlaceFrame(c.layout, work, c.full, c.topHeight);
        EXPECT_EQ(p.topBar.show, c.top) << c.name;
        EXPECT_EQ(p.bottomBar.show, c.bottom) << c.name;
        EXPECT_EQ(p.realBottomBar.show, c.real) << c.name;
        EXPECT_EQ(p.pages, c.pages) << c.name;
        // A rectangle is compared only for a bar that is shown; for a hidden or unchanged one the
        // placement's rectangle carries no promise.
        if (c.top == Show::Shown) {
            EXPECT_EQ(p.topBar.rect, c.topRect) << c.name;
        }
        if (c.bottom == Show::Shown) {
            EXPECT_EQ(p.bottomBar.rect, c.bottomRect) << c.name;
        }
        if (c.real == Show::Shown) {
            EXPECT_EQ(p.realBottomBar.rect, c.realRect) << c.name;
        }
    }
    // A work rectangle away from the origin moves everything with it.
    const FramePlacement moved = PlaceFrame(Layout::A, wxRect(10, 20, 500, 400), false, 68);
    EXPECT_EQ(moved.topBar.rect, wxRect(11, 21, 498, 68));
    // The work area ends at y 420. One pixel of margin and the bottom bar of 22 take 23, so the
    // pages run from 89 to 397.
    EXPECT_EQ(moved.pages, wxRect(11, 89, 498, 420 - 89 - 23));
    EXPECT_EQ(moved.bottomBar.rect, wxRect(11, 397, 498, 22));
}

TEST(MainFrameLayout, RelayoutOnlyWhenIdleShownAndNotEmpty)
{
    // Both flags must be false and both sides of the rectangle non-zero. The refusals each break
    // one condition, so none can hide behind another.
    EXPECT_TRUE(CanRelayout(false, false, wxRect(0, 0, 800, 600)));
    EXPECT_FALSE(CanRelayout(true, false, wxRect(0, 0, 800, 600)));
    EXPECT_FALSE(CanRelayout(false, true, wxRect(0, 0, 800, 600))); // minimised
    EXPECT_FALSE(CanRelayout(false, false, wxRect(0, 0, 0, 600)));
    EXPECT_FALSE(CanRelayout(false, false, wxRect(0, 0, 800, 0)));
}

TEST(MainFrameLayout, ResizeBorderHitTest)
{
    // Client rectangle (100, 100)-(900, 700) in screen coordinates.
    const wxRect client(100, 100, 800, 600);
    struct Case {
        wxPoint point;
        int hit;
    };
    // Each edge has a band on both sides of its line, and a point counts as near at a distance
    // below 20: x 119 is 19 from the left edge and hits, x 120 does not. Being near two adjoining
    // edges makes a corner, as with (890, 719), 10 from the right edge and 19 from the bottom.
    const Case cases[] = {
        {{81, 105}, kHitTopLeft},      // 19 px left of the left edge, 5 below the top
        {{80, 105}, kHitTop},          // 20 px left: no longer near the left edge
        {{80, 400}, kHitNone},
        {{119, 400}, kHitLeft},
        {{120, 400}, kHitNone},
        {{110, 690}, kHitBottomLeft},
        {{890, 110}, kHitTopRight},
        {{919, 400}, kHitRight},
        {{890, 719}, kHitBottomRight},
        {{500, 81}, kHitTop},
        {{500, 700}, kHitBottom},
        {{500, 400}, kHitNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestBorder(client, c.point), c.hit) << c.point.x << "," << c.point.y;
}

TEST(MainFrameLayout, BorderDragMovesTheEdgesOfItsHitAndKeepsTheMinimum)
{
    const wxRect start(100, 100, 800, 600);
    struct Case {
        int edge;
        wxPoint delta;
        wxRect want;
    };
    // A side uses just its own axis of the delta, so the 30 in the first row is ignored, while a
    // corner uses both. Moving the left or top edge changes position and size together: -50 on the
    // left gives x 50 and width 850, and the right edge stays at 900.
    const Case cases[] = {
        {kHitLeft, {-50, 30}, {50, 100, 850, 600}},
        {kHitRight, {40, 30}, {100, 100, 840, 600}},
        {kHitTop, {10, -20}, {100, 80, 800, 620}},
        {kHitBottom, {10, 25}, {100, 100, 800, 625}},
        {kHitTopLeft, {10, 10}, {110, 110, 790, 590}},
        {kHitBottomRight, {-100, -50}, {100, 100, 700, 550}},
        {kHitTopRight, {20, 20}, {100, 120, 820, 580}},
        {kHitBottomLeft, {-20, 20}, {80, 100, 820, 620}},
        // Not smaller than the minimum, the far edge stays.
        {kHitLeft, {790, 0}, {500, 100, 400, 600}},
        {kHitBottom, {0, -700}, {100, 100, 800, 300}},
    };
    // With a minimum of 400 by 300, dragging the left edge by 790 would leave a width of 10. The
    // width becomes 400 and x is worked back from the fixed right edge, 900 - 400 = 500. For the
    // bottom edge the top stays at 100 and the height stops at 300.
    for (const Case& c : cases)
        EXPECT_EQ(border_resize::ResizedRect(start, c.edge, c.delta, wxSize(400, 300)), c.want) << c.edge;
}

TEST(MainFramePopupTip, TabsForALongerTitleItemsAndPlaceNearTheCursor)
{
    using namespace popup_tip;
    // One tab is added for every four characters, or part of four, by which the title is longer. A
    // title of 8 against a text of 4 needs one tab, a title of 9 needs two, and a text that is
    // already longer is returned as it is.
    EXPECT_EQ(PadTextForTitle(L"abcd", L"abc"), L"abcd");
    EXPECT_EQ(PadTextForTitle(L"abcd", L"abcde"), L"abcd\t");
    EXPECT_EQ(PadTextForTitle(L"abcd", L"abcdefgh"), L"abcd\t");
    EXPECT_EQ(PadTextForTitle(L"abcd", L"abcdefghi"), L"abcd\t\t");
    EXPECT_EQ(PadTextForTitle(L"", L"123456789012"), L"\t\t\t");

    // The tip is 20 wider and 30 higher than the text size passed in. The close button starts 2 to
    // the right of the text, at 202, and the title loses the 2 pixels above it, so 40 becomes 38.
    const TipGeometry g = LayoutTip(wxSize(200, 40));
    EXPECT_EQ(g.closeButton, wxRect(202, 6, 16, 16));
    EXPECT_EQ(g.title, wxRect(0, 2, 200, 38));
    EXPECT_EQ(g.size, wxSize(220, 70));
    EXPECT_EQ(LayoutTip(wxSize(100, 10)).title, wxRect(0, 2, 100, 14)); // at least 16 high, from y 2

    const wxRect screen(0, 0, 1920, 1080);
    // The usual place is 25 to the right of the cursor and 70 below it.
    EXPECT_EQ(PlaceNearCursor(wxSize(200, 40), wxPoint(100, 100), screen), wxPoint(125, 170));
    // Too far right: the cursor's x; too low: the cursor's y.
    EXPECT_EQ(PlaceNearCursor(wxSize(200, 40), wxPoint(1700, 1020), screen), wxPoint(1700, 1020));
    // 1689 + 25 + 200 = 1914 stays within the width of 1920 and 1009 + 70 = 1079 is below 1080, so
    // neither coordinate falls back to the cursor.
    EXPECT_EQ(PlaceNearCursor(wxSize(200, 40), wxPoint(1689, 1009), screen), wxPoint(1714, 1079));
}

TEST(MainFramePackedTime, FieldsFromTheirBits)
{
    struct Case {
        uint16_t year, month, day, hour, minute, second;
    };
    // The last row fills the year's six bits: 63 is the largest value they hold, so 2063 is the
    // last year that can be packed.
    const Case cases[] = {{2024, 3, 15, 10, 20, 30}, {2000, 1, 1, 0, 0, 0}, {2063, 12, 31, 23, 59, 59}};
    for (const Case& c : cases) {
        // From the lowest bit up: year since 2000 in 6 bits, month 4, day 5, hour 5, minute 6,
        // second 6, which makes 32. The shifts are done unsigned because seconds from 32 on reach
        // the top bit.
        const uint32_t packed = (c.year - 2000u) | (uint32_t(c.month) << 6) | (uint32_t(c.day) << 10) |
                                (uint32_t(c.hour) << 15) | (uint32_t(c.minute) << 20) | (uint32_t(c.second) << 26);
        // Zeroed first, since the milliseconds and the day of the week are not part of the packed
        // value.
        SYSTEMTIME want{};
        want.wYear = c.year;
        want.wMonth = c.month;
        want.wDay = c.day;
        want.wHour = c.hour;
        want.wMinute = c.minute;
        want.wSecond = c.second;
        EXPECT_EQ(::DecodePackedDateTime(packed), static_cast<int64_t>(SystemTimeToTimeT(want))) << c.year;
    }
    // Two times a known number of seconds apart.
    const uint32_t a = 24 | (3u << 6) | (15u << 10) | (10u << 15) | (20u << 20) | (30u << 26);
    const uint32_t b = 24 | (3u << 6) | (15u << 10) | (11u << 15) | (21u << 20) | (31u << 26);
    // The second time is one hour, one minute and one second later: 3600 + 60 + 1. This checks the
    // decoder without relying on the conversion function used above.
    EXPECT_EQ(::DecodePackedDateTime(b) - ::DecodePackedDateTime(a), 3661);
}

namespace {

server_msg::Texts TestTexts()
{
    server_msg::Texts texts;
    texts.language = [](int id) { return L"T" + std::to_wstring(id); };
    texts.error = [](int code) { return L"E" + std::to_wstring(code); };
    return texts;
}

// Fields not set here keep their defaults. The tests below rely on an entry being available by
// default and on no preview pane being present.
server_msg::Input Known(int type, int result)
{
    server_msg::Input in;
    in.type = type;
    in.result = result;
    in.deviceKnown = true;
    in.vehicleKnown = true;
    in.vehicleName = L"Bus 7";
    return in;
}

} // namespace

TEST(MainFrameServerMsg, ControlResultTextsByCommand)
{
    struct Case {
        int32_t command;
        bool success;
        std::wstring text;
    };
    // Commands 1, 6 and 18 have a separate text for success and for failure. Commands 13 and 15 to
    // 17 join the action's text with a general outcome, T69514 for success or T69515 for failure.
    // For 13 the upper 16 bits carry a value: zero gives T64105, and 1 or 2 gives T64104. Commands
    // 7 and 0 give an empty text.
    const Case cases[] = {
        {1, true, L"T16084"},         {6, true, L"T16089"},          {1, false, L"T16090"},
        {6, false, L"T16095"},        {18, true, L"T16134"},         {18, false, L"T16135"},
        {15, true, L"T64109 T69514"}, {16, false, L"T39079 T69515"}, {17, true, L"T39080 T69514"},
        {13, true, L"T64105 T69514"}, {13 + 0x10000, true, L"T64104 T69514"},
        {13 + 0x20000, false, L"T64104 T69515"}, {7, true, L""},    {0, false, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server_msg::ControlResultText(c.command, c.success, TestTexts()), c.text) << c.command;
}

TEST(MainFrameServerMsg, PopupsAndEntriesPerType)
{
    const server_msg::Texts texts = TestTexts();
    // Type 1: nothing on success; on failure popup of four lines and entry 106.
    server_msg::Input one = Known(1, 0);
    // Longer than 24 characters on purpose: the expected line below is cut after "tha".
    one.text = L"13800000000-and-more-than-24-chars";
    one.extraText = L"hello";
    EXPECT_FALSE(server_msg::Build(one, texts).popup);
    EXPECT_FALSE(server_msg::Build(one, texts).entry);
    // The same input is changed step by step from here on, so each check differs from the one
    // before only in the fields just set.
    one.result = 22;
    server_msg::Outcome out = server_msg::Build(one, texts);
    EXPECT_TRUE(out.popup);
    EXPECT_EQ(out.title, L"T61020");
    EXPECT_EQ(out.lines, (std::vector<std::wstring>{L"T39782:Bus 7", L"T61018:13800000000-and-more-tha", L"T61017hello",
                                                     L"T39629:E22"}));
    EXPECT_EQ(out.seconds, 5);
    EXPECT_TRUE(out.entry);
    EXPECT_EQ(out.entryKind, 106u);
    EXPECT_EQ(out.entryFlag, 0);
    EXPECT_EQ(out.entryText, L"T61020");
    one.vehicleKnown = false;
    EXPECT_FALSE(server_msg::Build(one, texts).entry);

    // Type 3: entry 104 only on failure of a known vehicle.
    EXPECT_FALSE(server_msg::Build(Known(3, 0), texts).entry);
    // The error text is appended straight to the language text, and the vehicle's name does not
    // appear, unlike in the entries of types 4 and 7.
    out = server_msg::Build(Known(3, 5), texts);
    EXPECT_FALSE(out.popup);
    EXPECT_TRUE(out.entry);
    EXPECT_EQ(out.entryKind, 104u);
    EXPECT_EQ(out.entryText, L"T31059E5");

    // Type 4: refused (22) and succeeded, with and without a preview pane.
    server_msg::Input four = Known(4, 22);
    // The command picks the title in the same numbering as the control results: 2 gives T16091 on
    // failure and T16085 on success, each one above the text for command 1.
    four.command = 2;
    out = server_msg::Build(four, texts);
    EXPECT_TRUE(out.popup);
    EXPECT_EQ(out.title, L"T16091");
    EXPECT_EQ(out.lines, (std::vector<std::wstring>{L"T39782:Bus 7", L"T39629:E22"}));
    EXPECT_EQ(out.entryKind, 104u);
    EXPECT_EQ(out.entryFlag, 1);
    EXPECT_EQ(out.entryText, L"Bus 7,T16091");
    four.result = 0;
    out = server_msg::Build(four, texts);
    EXPECT_EQ(out.title, L"T16085");
    EXPECT_EQ(out.lines.size(), 2u); // no preview pane: the error line stays
    EXPECT_EQ(out.entryFlag, 0);
    EXPECT_FALSE(out.closeFlaggedCells);
    // With a preview pane a success drops the error line, leaving the vehicle alone, and asks for
    // the flagged cells to be closed. Without the pane neither happened.
    four.hasPreview = true;
    four.lastControlMode18 = true;
    out = server_msg::Build(four, texts);
    EXPECT_EQ(out.lines, (std::vector<std::wstring>{L"T39782:Bus 7"}));
    EXPECT_TRUE(out.closeFlaggedCells);
    four.deviceKnown = false;
    EXPECT_FALSE(server_msg::Build(four, texts).popup);
    // Put back before the next step, so that the missing entry is due to entryAvailable and not to
    // the unknown device.
    four.deviceKnown = true;
    four.entryAvailable = false;
    EXPECT_FALSE(server_msg::Build(four, texts).entry);

    // Type 6: entry either way, no device needed.
    server_msg::Input six;
    // Left at its defaults apart from the type, so neither a device nor a vehicle is marked as
    // known, and the entry must still be made.
    six.type = 6;
    EXPECT_EQ(server_msg::Build(six, texts).entryText, L"T33036");
    six.result = 3;
    EXPECT_EQ(server_msg::Build(six, texts).entryText, L"T33042E3");
    EXPECT_EQ(server_msg::Build(six, texts).entryKind, 104u);

    // Type 7: result 2 uses 39743; otherwise 31066.
    server_msg::Input seven = Known(7, 2);
    // Appears between two texts in the last line, "T64007:30T64008". With result 0 the popup is
    // one line shorter.
    seven.extraNumber = 30;
    out = server_msg::Build(seven, texts);
    EXPECT_EQ(out.title, L"T39743");
    EXPECT_EQ(out.lines, (std::vector<std::wstring>{L"T64004:T64005", L"T39629:E2", L"T39782:Bus 7", L"T64007:30T64008"}));
    EXPECT_EQ(out.entryKind, 104u);
    EXPECT_EQ(out.entryFlag, 1);
    EXPECT_EQ(out.entryText, L"Bus 7,T39743");
    seven.result = 0;
    out = server_msg::Build(seven, texts);
    EXPECT_EQ(out.title, L"T31066");
    EXPECT_EQ(out.lines.front(), L"T64004:T64006");
    EXPECT_EQ(out.lines.size(), 3u);

    // Types not handled produce nothing.
    for (int type : {0, 2, 5, 8, 34}) {
        // Result 22 with a known device and vehicle makes types 1 and 4 produce output, so silence
        // here comes from the type alone.
        const server_msg::Outcome none = server_msg::Build(Known(type, 22), texts);
        EXPECT_FALSE(none.popup || none.entry) << type;
    }
}

} // namespace main_frame_rules_test
