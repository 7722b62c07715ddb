// The system settings: what a save changes shows at once.
#include "tarvenor/tests/journey/operator_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class SettingsJourney : public JourneyTest {};

// The event pane's row of tabs, below the map.
constexpr ScreenRect kEventTabs = kBottomTabs;
const std::string kCheckPostTab = "Check-posts";

// The parameters page's switch of the platform menu.
const std::string kPlatformMenuSwitch = "Show the platform menu";

// More > System: the row of the launcher's button captions that holds the
// system settings' one, below the title of its group (which reads the same).
constexpr ScreenRect kLauncherCaptions{800, 565, 210, 40};
constexpr ScreenRect kLauncherTitle{795, 335, 120, 30};

// The settings window, centred on the screen: its list of pages, the
// parameters page's switches, its Save button, and the notice a save shows
// over it. Reading these parts alone keeps a loaded machine's OCR short.
constexpr ScreenRect kSettingsPages{480, 240, 140, 60};
constexpr ScreenRect kParameterSwitches{620, 530, 500, 250};
constexpr ScreenRect kSaveButton{1280, 780, 180, 70};
constexpr ScreenRect kNotice{800, 440, 330, 200};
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
    // A loaded machine may take a while to show the launcher: its title first.
    ASSERT_TRUE(WaitForText("More", kLauncherTitle, 60s)) << "the launcher of the other settings";
    ASSERT_TRUE(screen.ClickTextInStrips("System", kLauncherCaptions)) << "the launcher's system button";
    ASSERT_TRUE(screen.ClickText(kPlatformMenuSwitch, kParameterSwitches)) << "the parameters page";
    const auto pages = WaitForText("Parameters", kSettingsPages);
    ASSERT_TRUE(pages) << "the settings window's list of pages";
    ASSERT_TRUE(screen.ClickText("Save", kSaveButton));
    const auto saved = WaitForText("Saved.", kNotice);
    ASSERT_TRUE(saved) << "the save's notice";
    ASSERT_TRUE(screen.ClickTextInStrips("OK", {saved->x - 100, saved->y + 30, 250, 70}));

    // The settings window, dragged up by its title bar, uncovers the event pane's tabs.
    Input().Drag(pages->x, pages->y - kTitleAbovePages, pages->x, pages->y - kTitleAbovePages - 300);
    EXPECT_TRUE(screen.TextInStrips(kCheckPostTab, kEventTabs)) << "the check-post tab after the save";
}

} // namespace
