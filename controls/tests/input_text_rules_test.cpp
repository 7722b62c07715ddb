// The rules of the small inputs apart from their windows: the number edit's
// filter and tidying, the browse filter, and the marquee.
#include "controls/inputs/edit_browse_ctrl.h"
#include "controls/inputs/num_text.h"
#include "controls/inputs/scroll_marquee.h"

#include <gtest/gtest.h>

TEST(InputNumText, TypedCharacters)
{
    // Character 8 is backspace and must pass, or typed digits could not be deleted. A point passes
    // only in decimal mode and only while the text has none; it may also come first, since tidying
    // later turns "." into "0" and ".5" into "0.5".
    struct Case {
        int ch;
        bool decimal;
        const char* text;
        bool accepted;
    } cases[] = {
        {'0', false, "", true},   {'9', false, "12", true},  {8, false, "12", true},
        {'.', false, "12", false}, {'.', true, "12", true},   {'.', true, "1.2", false},
        {'.', true, "", true},     {'-', true, "", false},    {'a', true, "", false},
        {',', true, "1", false},   {' ', false, "", false},   {22, false, "", false},  // Ctrl+V
        {0x0660, false, "", false},  // a digit of another script
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumEditAcceptsChar(c.ch, c.decimal, c.text), c.accepted) << c.ch << " in " << c.text;
}

TEST(InputNumText, TidyingOnLosingTheFocus)
{
    // Leading zeros go, but one digit stays before the point. Trailing zeros go only after a
    // point, so "100" keeps its own while "0012.3400" becomes "12.34". An empty text stays empty
    // and does not turn into 0.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"007", "7"},     {"000", "0"},   {"0", "0"},       {"0.50", "0.5"}, {"10.0", "10"},
        {"5.", "5"},      {".", "0"},     {".5", "0.5"},    {"100", "100"},  {"0012.3400", "12.34"},
        {"000.000", "0"}, {"", ""},       {"120.05", "120.05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeNumText(c.in), wxString(c.out)) << c.in;
}

TEST(InputBrowseFilter, PairsBecomeTheToolkitWildcard)
{
    // The closing "||" is dropped and "*.*" becomes "*", because a toolkit pattern with a dot in
    // it can miss file names that have none. An empty filter gives "*" as well.
    EXPECT_EQ(BrowseFilterToWildcard("All Files (*.*)|*.*||"), "All Files (*.*)|*");
    EXPECT_EQ(BrowseFilterToWildcard("Firmware (*.bin)|*.bin|All Files (*.*)|*.*||"),
              "Firmware (*.bin)|*.bin|All Files (*.*)|*");
    EXPECT_EQ(BrowseFilterToWildcard("Pictures|*.jpg;*.bmp||"), "Pictures|*.jpg;*.bmp");
    EXPECT_EQ(BrowseFilterToWildcard(""), "*");
}

TEST(InputScrollMarquee, NarrowTextStandsStillWideTextRunsAndRepeats)
{
    CScrollMarquee narrow;
    narrow.SetText("OK");
    for (int i = 0; i < 5; ++i)
        narrow.Tick(20, 100);
    EXPECT_EQ(narrow.GetShownText(), "OK");
    EXPECT_EQ(narrow.GetOffset(), 0);
    EXPECT_EQ(narrow.TextPositions(0, 100, 20), std::vector<int>{0});

    CScrollMarquee wide;
    wide.SetText("long");
    EXPECT_EQ(wide.GetShownText(), "");  // until the next tick
    std::vector<int> offsets;
    // The first tick both takes over the new text and moves it, so the first offset is 2. After
    // 10, the text's width, the jump back by 10 + 8 and the usual step of 2 give 10 - 18 + 2 = -6.
    for (int i = 0; i < 7; ++i) {
        wide.Tick(10, 5);
        offsets.push_back(wide.GetOffset());
    }
    // Past the text's width it comes back 8 pixels early.
    EXPECT_EQ(offsets, (std::vector<int>{2, 4, 6, 8, 10, -6, -4}));

    // A new text restarts from 0 at the next tick.
    wide.SetText("other");
    wide.Tick(10, 5);
    EXPECT_EQ(wide.GetShownText(), "other");
    EXPECT_EQ(wide.GetOffset(), 2);
}

TEST(InputScrollMarquee, WideTextIsFollowedByASecondCopyAfterTheGap)
{
    CScrollMarquee m;
    m.SetText("x");
    // Offsets step by 2: tick to 20, then to 140, then to 150.
    for (int i = 0; i < 10; ++i)
        m.Tick(150, 100);
    ASSERT_EQ(m.GetOffset(), 20);
    // The second copy would start at -20 + 150 + 8 = 138, beyond the 100-pixel window, so it is
    // left out.
    EXPECT_EQ(m.TextPositions(0, 100, 150), std::vector<int>{-20});
    for (int i = 0; i < 60; ++i)
        m.Tick(150, 100);
    ASSERT_EQ(m.GetOffset(), 140);
    // At offset 140 the second copy starts at -140 + 150 + 8 = 18, while 10 pixels of the first
    // are still in view.
    EXPECT_EQ(m.TextPositions(0, 100, 150), (std::vector<int>{-140, 18}));
    for (int i = 0; i < 5; ++i)
        m.Tick(150, 100);
    ASSERT_EQ(m.GetOffset(), 150);
    // The first copy has just left and the second stands at 8. The next tick sets the offset to
    // -6, which draws the text at 6, so the jump back isn't visible.
    EXPECT_EQ(m.TextPositions(0, 100, 150), std::vector<int>{8});
}
