// The track page's layout without a display: the scaled left column, the
// editions' columns, the validity-analysis layout, the map and info split,
// the search panel and the page without its map; the vehicle task's range.
#include "tarvenor/track/page/track_page_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <string>

namespace track_page_rules_test {

using namespace track_page_rules;

// The common starting point: expected rectangles below follow from these numbers. The column takes
// 245, one pixel stays free beside it and one at the right edge, so the right part starts at 246
// and is 1200 - 246 - 1 = 953 wide.
Inputs Base()
{
    Inputs in;
    in.client = wxSize(1200, 800);
    in.leftWidthSetting = 245;
    in.dpi = 96;
    in.searchPanelWidth = 340;
    return in;
}

Place At(int x, int y, int w, int h) { return {true, wxRect(x, y, w, h)}; }

// The rectangle is compared only for a pane that should be shown, so a hidden pane may carry any
// leftover rectangle. The text names the pane in a failure message.
void ExpectPlace(const Place& got, const Place& want, const char* what)
{
    EXPECT_EQ(got.shown, want.shown) << what;
    if (want.shown) {
        EXPECT_EQ(got.rect, want.rect) << what;
    }
}

TEST(TrackPageRules, LeftColumnScalesSettingByDpi)
{
    // 245 x 144 / 96 is 367.5, cut down to 367. The map below then starts at 368 and gets 1200 -
    // 368 - 1 = 831.
    EXPECT_EQ(ScaledLeftWidth(245, 144), 367);
    EXPECT_EQ(ScaledLeftWidth(245, 96), 245);
    EXPECT_EQ(ScaledLeftWidth(0, 96), 245);  // unset: the default
    EXPECT_EQ(ScaledLeftWidth(300, 0), 300); // no DPI known: unscaled
    Inputs in = Base();
    in.dpi = 144;
    const Layout layout = Compute(in);
    EXPECT_EQ(layout.column, 367);
    ExpectPlace(layout.control, At(0, 0, 367, 800), "control");
    ExpectPlace(layout.map, At(368, 0, 831, 494), "map");
}

// The cases fill this by position. The six places share one type, so two swapped in a case still
// compile and only show up as a failed comparison.
struct LayoutCase {
    const char* name;
    Inputs in;
    Place header, control, validity, map, info, search;
};

class TrackPageLayout : public ::testing::TestWithParam<LayoutCase> {};

// Runs once for each case of the list below. The checks don't stop at the first failure, so one
// run reports every misplaced pane.
TEST_P(TrackPageLayout, PlacesEveryPane)
{
    const LayoutCase& c = GetParam();
    const Layout layout = Compute(c.in);
    ExpectPlace(layout.header, c.header, "header");
    ExpectPlace(layout.control, c.control, "control");
    ExpectPlace(layout.validity, c.validity, "validity");
    ExpectPlace(layout.map, c.map, "map");
    ExpectPlace(layout.info, c.info, "info");
    ExpectPlace(layout.search, c.search, "search");
}

// Each case changes its own fresh copy of the base, so none depends on another. The parameter is a
// plain function pointer: lambdas passed here must not capture anything.
Inputs With(void (*change)(Inputs&))
{
    Inputs in = Base();
    change(in);
    return in;
}

// The conditions for a validity pane, shared by several cases. Two of those cases then take one
// condition away, the level or the pane itself, to show that the pane disappears and the control
// gets the full height back.
void Validity(Inputs& in)
{
    in.provincialStandard = true;
    in.hasValidityPane = true;
    in.serverLevel = 6;
}

const Place kHidden{};

// Where map and info are both shown they share the height as 494 + 306 = 800. Edition 12 differs:
// its control has a 5 pixel margin, the map starts at 305, and 5 pixels separate map and info,
// leaving 301 for the info.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackPageLayout,
    ::testing::Values(
        LayoutCase{"plain", Base(), kHidden, At(0, 0, 245, 800), kHidden, At(246, 0, 953, 494),
                   At(246, 494, 953, 306), kHidden},
        LayoutCase{"info off: map full height", With([](Inputs& in) { in.showInfo = false; }), kHidden,
                   At(0, 0, 245, 800), kHidden, At(246, 0, 953, 800), kHidden, kHidden},
        LayoutCase{"no map: info fills the right part", With([](Inputs& in) {
                       // Both search panel flags are on here, yet the panel stays hidden, because
                       // it is only placed beside a map.
                       in.showMap = false;
                       in.lostAndFound = in.lostAndFoundShown = true;
                   }),
                   kHidden, At(0, 0, 245, 800), kHidden, kHidden, At(246, 0, 953, 800), kHidden},
        LayoutCase{"search panel at the right edge", With([](Inputs& in) {
                       // The panel takes its 340 pixels off the right part: it starts at 1200 - 1
                       // - 340 = 859, which leaves 859 - 246 = 613 for map and info.
                       in.lostAndFound = in.lostAndFoundShown = true;
                   }),
                   kHidden, At(0, 0, 245, 800), kHidden, At(246, 0, 613, 494), At(246, 494, 613, 306),
                   At(859, 0, 340, 800)},
        LayoutCase{"setting 163 off: no search panel", With([](Inputs& in) { in.lostAndFoundShown = true; }),
                   kHidden, At(0, 0, 245, 800), kHidden, At(246, 0, 953, 494), At(246, 494, 953, 306), kHidden},
        LayoutCase{"toggle off: no search panel", With([](Inputs& in) { in.lostAndFound = true; }), kHidden,
                   At(0, 0, 245, 800), kHidden, At(246, 0, 953, 494), At(246, 494, 953, 306), kHidden},
        LayoutCase{"edition 12", With([](Inputs& in) { in.edition12 = true; }), kHidden, At(5, 5, 290, 790),
                   kHidden, At(305, 0, 892, 494), At(305, 499, 892, 301), kHidden},
        LayoutCase{"edition 18 with its header", With([](Inputs& in) {
                       // This edition has a column of 285. The header takes the top 50 pixels, so
                       // the control starts below it with 750.
                       in.edition18 = true;
                       in.hasHeader = true;
                   }),
                   At(0, 0, 285, 50), At(0, 50, 285, 750), kHidden, At(286, 0, 913, 494), At(286, 494, 913, 306),
                   kHidden},
        LayoutCase{"validity analysis shown", With([](Inputs& in) {
                       // With both flags set the analysis decides: the pane gets 204 pixels and
                       // the control 800 - 204 = 596. The top bar flag alone, in the next case,
                       // gives only 22. With neither, the pane still counts as shown, but with
                       // height 0 at the bottom edge.
                       Validity(in);
                       in.validityAnalysisShown = true;
                       in.topBarFlag = true;
                   }),
                   kHidden, At(0, 0, 245, 596), At(0, 596, 245, 204), At(246, 0, 953, 494), At(246, 494, 953, 306),
                   kHidden},
        LayoutCase{"top bar flag", With([](Inputs& in) {
                       Validity(in);
                       in.topBarFlag = true;
                   }),
                   kHidden, At(0, 0, 245, 778), At(0, 778, 245, 22), At(246, 0, 953, 494), At(246, 494, 953, 306),
                   kHidden},
        LayoutCase{"validity pane at the bottom", With(&Validity), kHidden, At(0, 0, 245, 800), At(0, 800, 245, 0),
                   At(246, 0, 953, 494), At(246, 494, 953, 306), kHidden},
        LayoutCase{"level 5: no validity pane", With([](Inputs& in) {
                       Validity(in);
                       in.serverLevel = 5;
                       in.validityAnalysisShown = true;
                   }),
                   kHidden, At(0, 0, 245, 800), kHidden, At(246, 0, 953, 494), At(246, 494, 953, 306), kHidden},
        LayoutCase{"no validity pane made", With([](Inputs& in) {
                       Validity(in);
                       in.hasValidityPane = false;
                       in.validityAnalysisShown = true;
                   }),
                   kHidden, At(0, 0, 245, 800), kHidden, At(246, 0, 953, 494), At(246, 494, 953, 306), kHidden}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so case names must still differ after the replacement. "top bar flag" becomes
        // "top_bar_flag".
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Packs from the low bits up: year since 2000, month, day, hour, minute, second. The year has 6
// bits, so it must lie between 2000 and 2063. Seconds sit highest, so raw words don't sort by
// time: 8:00:05 packs larger than 9:30:00 of the same day.
_tagGPSTime Packed(int year, int month, int day, int hour, int minute, int second)
{
    return _tagGPSTime(static_cast<uint32_t>((year - 2000) | (month << 6) | (day << 10) | (hour << 15) |
                                             (minute << 20) | (second << 26)));
}

// Both argument orders must give the earlier time first, with the packed words themselves
// unchanged.
TEST(TrackPageRules, ReversedTaskQueriesTheSameRange)
{
    const _tagGPSTime early = Packed(2026, 12, 15, 8, 0, 0);
    const _tagGPSTime late = Packed(2026, 12, 15, 9, 30, 5);
    const auto forward = OrderTaskTimes(early, late);
    const auto reversed = OrderTaskTimes(late, early);
    EXPECT_EQ(forward.first.uiValue, early.uiValue);
    EXPECT_EQ(forward.second.uiValue, late.uiValue);
    EXPECT_EQ(reversed.first.uiValue, early.uiValue);
    EXPECT_EQ(reversed.second.uiValue, late.uiValue);

    const auto begin = GpsTimeToCalendar(early);
    const auto end = GpsTimeToCalendar(late);
    // Must stop the test here on failure, since the next lines dereference both results.
    ASSERT_TRUE(begin && end);
    // One and a half hours and five seconds: 5400 + 5.
    EXPECT_EQ(*end - *begin, 5405);
    std::tm local{};
    const time_t value = static_cast<time_t>(*begin);
    localtime_r(&value, &local);
    // Read back in the machine's own zone, so a conversion that took the packed fields as UTC
    // would fail wherever the local offset isn't zero.
    EXPECT_EQ(local.tm_hour, 8);
    EXPECT_EQ(local.tm_mday, 15);
    // A zero word has month 0 and day 0, which is no date, so the result is empty and not some
    // early time.
    EXPECT_FALSE(GpsTimeToCalendar(_tagGPSTime(0)));
}

} // namespace track_page_rules_test
