// The settings container's geometry and decisions: tab ids, stacking, the
// two placements, the hosts' container and Save button places, and what
// selecting a page of each template tells whom.
#include "tarvenor/shell/settings/settings_container_rules.h"

#include <gtest/gtest.h>

namespace settings_container_rules_test {

using namespace settings_container_rules;

TEST(SettingsContainerRules, TabIdsServeTwentyOnePages)
{
    EXPECT_EQ(TabId(0), 61000);
    EXPECT_EQ(TabId(20), 61020);
    EXPECT_EQ(IndexOfTabId(61000), 0);
    EXPECT_EQ(IndexOfTabId(61020), 20);
    // The 22nd tab's id and anything outside the range are not served.
    EXPECT_EQ(IndexOfTabId(61021), std::nullopt);
    EXPECT_EQ(IndexOfTabId(60999), std::nullopt);
    EXPECT_EQ(IndexOfTabId(1051), std::nullopt);
}

TEST(SettingsContainerRules, TabsStackFromTheTopWithoutGap)
{
    EXPECT_TRUE(StackTabs({}).empty());
    const std::vector<wxRect> rects = StackTabs({{120, 32}, {120, 32}, {100, 40}});
    EXPECT_EQ(rects, (std::vector<wxRect>{{0, 0, 120, 32}, {0, 32, 120, 32}, {0, 64, 100, 40}}));
}

TEST(SettingsContainerRules, FillAndPopupPlacements)
{
    const struct {
        const char* name;
        Placement (*layout)(const wxSize&, int);
        wxSize parent;
        int stripWidth;
        Placement expected;
    } cases[] = {
        {"fill", &LayoutFill, {800, 400}, 120, {{0, 0, 800, 400}, {0, 0, 118, 400}, {120, 0, 680, 400}}},
        {"fill without tabs", &LayoutFill, {800, 400}, 0, {{0, 0, 800, 400}, {0, 0, 0, 400}, {0, 0, 800, 400}}},
        // 2 in from left and right, 31 below the top, 2 above the bottom;
        // strip and pages the parent's height less 28.
        {"popup", &LayoutPopup, {700, 500}, 120, {{2, 31, 696, 467}, {0, 0, 118, 472}, {120, 0, 576, 472}}},
        {"popup too small", &LayoutPopup, {3, 20}, 120, {{2, 31, 0, 0}, {0, 0, 118, 0}, {120, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        const Placement p = c.layout(c.parent, c.stripWidth);
        EXPECT_EQ(p.container, c.expected.container) << c.name;
        EXPECT_EQ(p.strip, c.expected.strip) << c.name;
        EXPECT_EQ(p.pages, c.expected.pages) << c.name;
    }
}

TEST(SettingsContainerRules, HostPlacesContainerAndSaveButtons)
{
    // 1 from left and right, 28 below the top, 8 above the bottom.
    EXPECT_EQ(PopupHostContainer({720, 480}), wxRect(1, 28, 718, 444));
    EXPECT_EQ(PopupHostContainer({1, 10}), wxRect(1, 28, 0, 0));
    EXPECT_EQ(SaveButtonPosition({600, 440}, {80, 24}, kPopupSaveRight, kPopupSaveBottom), wxPoint(490, 366));
    EXPECT_EQ(SaveButtonPosition({600, 440}, {80, 24}, kSetupSaveMargin, kSetupSaveMargin), wxPoint(500, 396));
}

TEST(SettingsContainerRules, SelectingAPageTellsByItsTemplate)
{
    EXPECT_EQ(WhenShown(254), OnShown::PostShieldShown);
    EXPECT_EQ(WhenShown(357), OnShown::SendOilShown);
    EXPECT_EQ(WhenShown(398), OnShown::PostVideoShown);
    for (int other : {397, 399, 409, 0})
        EXPECT_EQ(WhenShown(other), OnShown::Nothing) << other;
}

} // namespace settings_container_rules_test
