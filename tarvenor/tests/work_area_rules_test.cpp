// The rules of the bottom bar, the camera pane's tabs, the colour pane, the
// validity-analysis pane, the launcher and the About box, without a display.
#include "tarvenor/shell/dialogs/about_dlg_rules.h"
#include "tarvenor/shell/work_area/bottom_bar_rules.h"
#include "tarvenor/app/work_area/camera_tabs_rules.h"
#include "tarvenor/app/work_area/launcher_rules.h"
#include "tarvenor/shell/work_area/validity_rules.h"
#include "tarvenor/shell/work_area/video_color_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace work_area_rules_test {

// ------------------------------------------------------------- bottom bar

using bottom_bar_rules::Inputs;

// Grants a live layout its camera tool, the real-run view and both real rights, with the pane
// expanded. A case then clears just the flags it is about.
Inputs RealTime(int type)
{
    Inputs in;
    in.layoutType = type;
    in.anyCameraTool = true;
    in.paneNavShown = true;
    in.showRealRun = true;
    in.realMapAllowed = true;
    in.realVideoAllowed = true;
    return in;
}

// Layout type 4 with the info list and lost-and-found panels open. validityShown is not set, so
// the camera toggle's "btn_show_down" image in the first track case rests on its default being
// false.
Inputs TrackPage()
{
    Inputs in;
    in.layoutType = 4;
    in.serverLevel = 6;
    in.provincialStandard = true;
    in.trackInfoShown = true;
    in.lostAndFound = true;
    in.trackMapAllowed = true;
    in.lostAndFoundShown = true;
    return in;
}

// One row of the toggle table. Image and tip are compared just for a toggle expected to be shown,
// so "" and 0 beside a false flag are fillers. A tip of 0 beside a true flag is a real
// expectation: on the track page the camera toggle carries its tip as text, not as an id.
struct LookCase {
    const char* name;
    Inputs in;
    bool camShown, eventShown, splitShown;
    std::string camImage, eventImage, splitImage;
    int camTip, eventTip, splitTip;
};

TEST(BottomBarRules, TogglesFollowTheLayoutAndTheRights)
{
    // Clearing the pane and the real run turns the downward images from hide to show. The tip ids
    // run in opposite directions: the camera toggle goes from 19987 down to 19986, the event
    // toggle from 19990 up to 19991. The split image stays, since it follows the layout type here.
    Inputs collapsed = RealTime(0);
    collapsed.paneNavShown = false;
    collapsed.showRealRun = false;
    Inputs noTool = RealTime(2);
    noTool.anyCameraTool = false;
    Inputs noMap = RealTime(3);
    noMap.realMapAllowed = false;
    Inputs noVideo = RealTime(1);
    noVideo.realVideoAllowed = false;
    Inputs trackHidden = TrackPage();
    trackHidden.validityShown = false;
    trackHidden.trackInfoShown = false;
    trackHidden.lostAndFoundShown = false;
    Inputs lowLevel = TrackPage();
    lowLevel.serverLevel = 5;
    lowLevel.lostAndFound = false;
    // Type 6 keeps every right from RealTime and still shows the event toggle alone, so the layout
    // type decides before the rights do.
    Inputs edition18 = RealTime(6);

    const LookCase cases[] = {
        {"type 0 expanded", RealTime(0), true, true, true, "btn_hide_down_normal.jpg", "btn_hide_down_normal.jpg",
         "btn_show_right_normal.jpg", 19987, 19990, 19989},
        {"type 0 collapsed", collapsed, true, true, true, "btn_show_down_normal.jpg", "btn_show_down_normal.jpg",
         "btn_show_right_normal.jpg", 19986, 19991, 19989},
        {"type 2 without a camera tool", noTool, false, true, true, "", "btn_hide_down_normal.jpg",
         "btn_hide_right_normal.jpg", 0, 19990, 19988},
        {"type 3 without the map", noMap, true, true, false, "btn_hide_down_normal.jpg", "btn_hide_down_normal.jpg",
         "", 19987, 19990, 0},
        {"type 1 without video", noVideo, true, true, false, "btn_hide_down_normal.jpg", "btn_hide_down_normal.jpg",
         "", 19987, 19990, 0},
        {"track page, panels shown", TrackPage(), true, true, true, "btn_show_down_normal.jpg",
         "btn_hide_down_normal.jpg", "btn_hide_right_normal.jpg", 0, 19990, 19988},
        {"track page, panels hidden", trackHidden, true, true, true, "btn_show_down_normal.jpg",
         "btn_show_down_normal.jpg", "btn_show_right_normal.jpg", 0, 19991, 19989},
        {"track page, level 5, no lost-and-found", lowLevel, false, true, false, "", "btn_hide_down_normal.jpg", "",
         0, 19990, 0},
        {"record search page", RealTime(5), false, false, false, "", "", "", 0, 0, 0},
        {"page plug-in", RealTime(7), false, false, false, "", "", "", 0, 0, 0},
        {"edition 18 layout", edition18, false, true, false, "", "btn_hide_down_normal.jpg", "", 0, 19990, 0},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cam = bottom_bar_rules::CamPaneButton(c.in);
        const auto event = bottom_bar_rules::EventPaneButton(c.in);
        const auto split = bottom_bar_rules::SplitButton(c.in);
        EXPECT_EQ(cam.shown, c.camShown);
        EXPECT_EQ(event.shown, c.eventShown);
        EXPECT_EQ(split.shown, c.splitShown);
        if (c.camShown) {
            EXPECT_EQ(cam.normal, c.camImage);
            EXPECT_EQ(cam.tipId, c.camTip);
        }
        if (c.eventShown) {
            EXPECT_EQ(event.normal, c.eventImage);
            EXPECT_EQ(event.tipId, c.eventTip);
        }
        if (c.splitShown) {
            EXPECT_EQ(split.normal, c.splitImage);
            EXPECT_EQ(split.tipId, c.splitTip);
        }
    }
}

TEST(BottomBarRules, TrackPageTogglesCarryTheirFixedTipsAndTakeTheFocus)
{
    Inputs in = TrackPage();
    in.validityShown = true;
    const auto shown = bottom_bar_rules::CamPaneButton(in);
    EXPECT_EQ(std::wstring(shown.tipText), L"隐藏有效性分析窗口");
    EXPECT_STREQ(shown.hover, "btn_hide_down_over.jpg");
    EXPECT_TRUE(shown.takesFocus);
    in.validityShown = false;
    EXPECT_EQ(std::wstring(bottom_bar_rules::CamPaneButton(in).tipText), L"显示有效性分析窗口");
    EXPECT_TRUE(bottom_bar_rules::SplitButton(in).takesFocus);
    // Without the playback map the lost-and-found toggle goes.
    in.trackMapAllowed = false;
    EXPECT_FALSE(bottom_bar_rules::SplitButton(in).shown);
    EXPECT_FALSE(bottom_bar_rules::SplitButton(RealTime(0)).takesFocus);
}

// Toggling moves between types two apart, 0 with 2 and 1 with 3, so toggling twice comes back to
// the start. The other types listed have no split partner and give nullopt.
TEST(BottomBarRules, SplitKeepsThePageAndPlacesFollowTheWidth)
{
    const std::pair<int, std::optional<int>> toggles[] = {{0, 2}, {2, 0}, {1, 3}, {3, 1},
                                                          {4, std::nullopt}, {5, std::nullopt}, {7, std::nullopt}};
    for (const auto& [from, to] : toggles)
        EXPECT_EQ(bottom_bar_rules::SplitToggledType(from), to) << from;

    // With a width of 1000 the split toggle stands at 1000 - 50 = 950, the mirror of the camera
    // toggle at 50, and the spare at half the width. The real bottom runs from 70 to 70 + 560 =
    // 630, which leaves 10 before the event toggle at 640.
    const auto places = bottom_bar_rules::PlaceControls(wxRect(0, 0, 1000, 22));
    EXPECT_EQ(places.camPane, wxPoint(50, 5));
    EXPECT_EQ(places.split, wxPoint(950, 5));
    EXPECT_EQ(places.eventPane, wxPoint(640, 5));
    EXPECT_EQ(places.spare, wxPoint(500, 5));
    EXPECT_EQ(places.realBottom, wxRect(70, 0, 560, 22));
    EXPECT_TRUE(bottom_bar_rules::RealBottomShown(false, false));
    EXPECT_FALSE(bottom_bar_rules::RealBottomShown(true, false));
    EXPECT_FALSE(bottom_bar_rules::RealBottomShown(false, true));
}

// ------------------------------------------------------------ camera tabs

using namespace camera_tabs_rules;

Rights AllPages()
{
    Rights rights;
    rights.pageExists.fill(true);
    return rights;
}

// The expected vectors check the order as well as the membership: with a page or a right removed,
// the remaining tabs close up without changing places.
TEST(CameraTabsRules, TabsAreTakenInOrderOnlyWithRightAndPage)
{
    Rights rights = AllPages();
    rights.devStatus = rights.ptz = rights.color = rights.voip = rights.edition11 = rights.edition3 = true;
    Collected all = CollectVisibleTabs(rights, true);
    EXPECT_EQ(all.taken, (std::vector<Tab>{kStatus, kPtz, kColor, kVoice, kCallStatus, kPtzEdition3}));

    rights.pageExists[kPtz] = false; // a tab whose page is missing stays hidden
    rights.edition3 = false;
    Collected some = CollectVisibleTabs(rights, true);
    EXPECT_EQ(some.taken, (std::vector<Tab>{kStatus, kColor, kVoice, kCallStatus}));
    EXPECT_FALSE(some.tabShown[kPtz]);
    EXPECT_FALSE(some.singleSelected);

    Rights none = AllPages();
    EXPECT_TRUE(CollectVisibleTabs(none, true).taken.empty());
}

// With one tab taken there is nothing to switch between, so tabShown is false although the tab is
// in the taken list. Whether a tool exists is told by taken, not by tabShown.
TEST(CameraTabsRules, ASingleToolHasNoTabRowAndItsPageFillsThePane)
{
    Rights rights = AllPages();
    rights.color = true;
    const Collected expanded = CollectVisibleTabs(rights, true);
    ASSERT_EQ(expanded.taken, std::vector<Tab>{kColor});
    EXPECT_FALSE(expanded.tabShown[kColor]);
    EXPECT_TRUE(expanded.singleSelected);
    EXPECT_FALSE(expanded.singlePageHidden);
    const Collected collapsed = CollectVisibleTabs(rights, false);
    EXPECT_FALSE(collapsed.singleSelected);
    EXPECT_TRUE(collapsed.singlePageHidden);

    std::array<wxSize, kTabCount> sizes;
    sizes.fill(wxSize(60, 22));
    const wxRect client(0, 0, 240, 300);
    // Without a tab row the pages start at 0, or at 20 or 13 under one of the two placement flags.
    // The height gives up what the top takes: 20 + 280 and 13 + 287 both make the client's 300, so
    // the bottom edge stays put.
    EXPECT_EQ(PlaceTabs(client, expanded, sizes, 60, false, false).pages, wxRect(0, 0, 240, 300));
    EXPECT_EQ(PlaceTabs(client, expanded, sizes, 60, true, false).pages, wxRect(0, 20, 240, 280));
    EXPECT_EQ(PlaceTabs(client, expanded, sizes, 60, false, true).pages, wxRect(0, 13, 240, 287));
}

TEST(CameraTabsRules, ThreeTabsAreCentredAsAGroup)
{
    Rights rights = AllPages();
    rights.devStatus = rights.color = rights.voip = true;
    const Collected three = CollectVisibleTabs(rights, true);
    std::array<wxSize, kTabCount> sizes;
    sizes.fill(wxSize(50, 20));
    sizes[kStatus] = wxSize(70, 22); // the first shown tab gives every tab its size
    // Three tabs of 70 make 210, so the group starts at (300 - 210) / 2 = 45 and the tabs follow
    // at 115 and 185. The row is 22 high, which puts the pages at 22 and leaves them 200 - 22 =
    // 178.
    const Layout layout = PlaceTabs(wxRect(0, 0, 300, 200), three, sizes, 70, false, false);
    EXPECT_EQ(layout.tabs[kStatus], wxRect(45, 0, 70, 22));
    EXPECT_EQ(layout.tabs[kColor], wxRect(115, 0, 70, 22));
    EXPECT_EQ(layout.tabs[kVoice], wxRect(185, 0, 70, 22));
    EXPECT_EQ(layout.pages, wxRect(0, 22, 300, 178));

    // The edition placements: side by side from a fixed start, own sizes.
    const Layout edition12 = PlaceTabs(wxRect(0, 0, 300, 200), three, sizes, 70, true, false);
    // Here the tabs add their own widths from 38: 38 + 70 = 108, then 108 + 50 = 158. kPtz takes
    // its place although it was not collected, so a hidden tab still holds its slot in this
    // placement.
    EXPECT_EQ(edition12.tabs[kStatus], wxRect(38, 0, 70, 22));
    EXPECT_EQ(edition12.tabs[kPtz], wxRect(108, 0, 50, 20));
    EXPECT_EQ(edition12.tabs[kColor], wxRect(158, 0, 50, 20));
    EXPECT_EQ(edition12.pages.y, 42);
}

// ----------------------------------------------------------- colour pane

using namespace video_color_rules;

// A slider counts from 0 while a row's values may be negative, so the position is the value less
// the row's minimum. For contrast the default 0 gives 0 - (-127) = 127, and the right end at 254
// reads back as 127.
TEST(VideoColorRules, SliderEndsAndDefaults)
{
    struct Case {
        Row row;
        int leftValue, rightValue, defaultPosition;
    } const cases[] = {
        {kBrightness, 0, 255, 128}, {kContrast, -127, 127, 127}, {kHue, -127, 127, 127},
        {kSaturation, 0, 255, 128}, {kExposure, 0, 255, 128},
    };
    const VideoColor defaults = Defaults();
    for (const Case& c : cases) {
        const ColorRow& colorRow = kRows[c.row];
        const int left = SliderPosition(c.row, colorRow.min);
        const int right = SliderPosition(c.row, colorRow.max);
        EXPECT_EQ(left, 0) << c.row;
        EXPECT_EQ(ValueFromSlider(c.row, left), c.leftValue) << c.row;
        EXPECT_EQ(ValueFromSlider(c.row, right), c.rightValue) << c.row;
        EXPECT_EQ(SliderPosition(c.row, Field(defaults, c.row)), c.defaultPosition) << c.row;
    }
    EXPECT_EQ(defaults, (VideoColor{128, 128, 0, 0, 128}));
}

TEST(VideoColorRules, OneRecordInFlightAndTheLatestValuesAfterTheAnswer)
{
    // Offer hands back the record to send, or nothing while an answer is due or the values are
    // already sent. After a refusal the caller offers again once Answered was called, as the test
    // does below.
    SendGate gate;
    VideoColor values = Defaults();
    ASSERT_EQ(gate.Offer(values), values); // first record: defaults differ from the unsent state
    EXPECT_TRUE(gate.IsPending());
    values.contrast = 10;
    EXPECT_FALSE(gate.Offer(values));
    values.contrast = 20;
    values.hue = -5;
    EXPECT_FALSE(gate.Offer(values));
    gate.Answered();
    EXPECT_EQ(gate.Offer(values), values);
    gate.Answered();
    EXPECT_FALSE(gate.Offer(values)); // nothing changed since
    EXPECT_FALSE(gate.IsPending());
}

// --------------------------------------------------------- validity pane

TEST(ValidityRules, ValidTimeInMinutes)
{
    // The text is minutes and the result seconds in 32 bits. The largest value taken is 35791394,
    // since 35791394 * 60 = 2147483640 still fits below 2147483647, while one minute more gives
    // 2147483700. Zero, written as 0 or 000, gives no value, and neither do empty and non-digit
    // texts.
    struct Case {
        const wchar_t* text;
        bool taken;
        int32_t seconds;
    } const cases[] = {
        {L"30", true, 1800},
        {L"60", true, 3600},
        {L"0", false, 0},
        {L"", false, 0},
        {L"abc", false, 0},
        {L"000", false, 0},
        {L"35791394", true, 2147483640},
        // Nine digits fit the box; their seconds do not fit 32 bits.
        {L"35791395", false, 0},
        {L"999999999", false, 0},
    };
    for (const Case& c : cases) {
        const auto time = validity_rules::ParseValidTime(c.text);
        EXPECT_EQ(time.has_value(), c.taken) << std::wstring(c.text).size() << " chars";
        if (time && c.taken) {
            EXPECT_EQ(time->seconds, c.seconds);
        }
    }
}

// Three conditions must hold together, and each false case breaks just one of them. The level is
// enough from 6 upwards, checked at 5 and 6.
TEST(ValidityRules, PaneShowsOnlyWithTheStandardTheLevelAndTheAnalysisHidden)
{
    EXPECT_TRUE(validity_rules::PaneShown(true, false, 6));
    EXPECT_TRUE(validity_rules::PaneShown(true, false, 9));
    EXPECT_FALSE(validity_rules::PaneShown(false, false, 6));
    EXPECT_FALSE(validity_rules::PaneShown(true, true, 6));
    EXPECT_FALSE(validity_rules::PaneShown(true, false, 5));
    EXPECT_FALSE(validity_rules::PaneShown(true, false, -1));
}

// -------------------------------------------------------------- launcher

using namespace launcher_rules;

// Two different effects are kept apart: a missing privilege leaves the button in place but
// disabled, while an edition takes it away.
TEST(LauncherRules, PrivilegesDisableAndEditionsHide)
{
    launcher_rules::Inputs all;
    all.privilege661 = all.alarmShieldAllowed = all.privilege663 = all.privilege664 = true;
    const Launcher full = Decide(all);
    // The loop relies on kFenceAlarm coming after the ordinary buttons in the enumeration. A
    // button added behind it would not be covered here.
    for (int b = 0; b < kFenceAlarm; ++b) {
        EXPECT_TRUE(full.buttons[b].shown) << b;
        EXPECT_TRUE(full.buttons[b].enabled) << b;
    }
    EXPECT_FALSE(full.buttons[kFenceAlarm].shown);

    launcher_rules::Inputs no663 = all;
    no663.privilege663 = false;
    no663.privilege661 = false;
    const Launcher limited = Decide(no663);
    EXPECT_TRUE(limited.buttons[kSystem].shown);
    EXPECT_FALSE(limited.buttons[kSystem].enabled);
    EXPECT_FALSE(limited.buttons[kAlarmLinkage].enabled);
    EXPECT_TRUE(limited.buttons[kRecord].enabled);

    launcher_rules::Inputs edition0 = all;
    edition0.edition0 = true;
    const Launcher zero = Decide(edition0);
    EXPECT_FALSE(zero.buttons[kAlarmShield].shown);
    EXPECT_FALSE(zero.buttons[kWebClient].shown);
    EXPECT_FALSE(zero.webLabelShown);
    EXPECT_TRUE(zero.buttons[kSystem].shown);
}

// The user types on both sides of 1 are tried, which rules out a comparison such as "1 or higher".
TEST(LauncherRules, FenceAlarmsOnlyForUserTypeOneInEdition11)
{
    for (const int userType : {0, 1, 2}) {
        launcher_rules::Inputs in;
        in.edition11 = true;
        in.userType = userType;
        const Launcher decided = Decide(in);
        EXPECT_EQ(decided.buttons[kFenceAlarm].shown, userType == 1) << userType;
        EXPECT_FALSE(decided.buttons[kRecord].shown);
        EXPECT_FALSE(decided.buttons[kWebClient].shown);
        EXPECT_FALSE(decided.webLabelShown);
    }
    launcher_rules::Inputs edition12;
    edition12.edition12 = true;
    const Launcher twelve = Decide(edition12);
    EXPECT_EQ(twelve.captionY, 85);
    EXPECT_FALSE(twelve.captioned[kWebClient]);
    EXPECT_TRUE(twelve.captioned[kRecord]);
    EXPECT_FALSE(twelve.buttons[kWebClient].shown);
}

// -------------------------------------------------------------- About box

TEST(AboutRules, VersionLineAndLogoSquare)
{
    // The first text wins when it is not empty, the second is the fallback, and two empty texts
    // give no line at all.
    EXPECT_EQ(about_rules::VersionText(L"V7.2.1", L"1.0.0.0"), std::wstring(L"V7.2.1"));
    EXPECT_EQ(about_rules::VersionText(L"", L"1.0.0.0"), std::wstring(L"1.0.0.0"));
    EXPECT_EQ(about_rules::VersionText(L"", L""), std::nullopt);
    EXPECT_EQ(about_rules::VersionText(std::wstring(300, L'9'), L"")->size(), 260u);
    // The square of 50 is centred on the line's height: 80 + 20 / 2 - 50 / 2 = 65. Its right edge
    // is at 47 + 50 = 97, which is 3 before the line starts at 100.
    EXPECT_EQ(about_rules::LogoRect(wxRect(100, 80, 200, 20)), wxRect(47, 65, 50, 50));
}

} // namespace work_area_rules_test
