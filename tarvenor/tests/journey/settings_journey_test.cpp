// The system settings: what a save changes shows at once.
#include "tarvenor/tests/journey/operator_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace journey;

class SettingsJourney : public JourneyTest {};

// The event pane's row of tabs, below the map.
constexpr ScreenRect kEventTabs = kBottomTabs;
const std::string kCheckPostTab = "Check-posts";

// The parameters page's switch of the platform menu.
const std::string kPlatformMenuSwitch = "Show the platform menu";

// More > System: the launcher's button of the system settings, below the
// title of its group (which reads the same).
constexpr ScreenRect kLauncherButtons{800, 515, 210, 90};

// The settings window's title bar stands this far above its first page's caption.
constexpr int kTitleAbovePages = 28;

// On the demo's generation-7 server, ticking "Show the platform menu" on the
// parameters page and saving adds the check-post tab to the event pane.
TEST_F(SettingsJourney, PlatformMenuSwitchAddsTheCheckPostTab)
{
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.TextInStrips("Events", kEventTabs)) << "the event pane's tabs";
    EXPECT_FALSE(Text().Find(Shot(kEventTabs), kCheckPostTab)) << "no check-post tab before the save";

    ASSERT_TRUE(screen.OpenPage("More"));
    ASSERT_TRUE(screen.ClickTextInStrips("System", kLauncherButtons)) << "the launcher of the other settings";
    ASSERT_TRUE(screen.ClickText(kPlatformMenuSwitch)) << "the parameters page";
    const auto pages = WaitForText("Parameters");
    ASSERT_TRUE(pages) << "the settings window's list of pages";
    ASSERT_TRUE(screen.ClickText("Save"));
    const auto saved = WaitForText("Saved.");
    ASSERT_TRUE(saved) << "the save's notice";
    ASSERT_TRUE(screen.ClickTextInStrips("OK", {saved->x - 200, saved->y + 30, 400, 70}));

    // The settings window, dragged up by its title bar, uncovers the event pane's tabs.
    Input().Drag(pages->x, pages->y - kTitleAbovePages, pages->x, pages->y - kTitleAbovePages - 300);
    EXPECT_TRUE(screen.TextInStrips(kCheckPostTab, kEventTabs)) << "the check-post tab after the save";
}

} // namespace
