// The alarm list and the region tab of the event pane: a pushed alarm shown
// in its row and on the map and handled, the sound the operator links to an
// alarm type played when it comes, the demo's regions and the vehicles inside one.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"
#include "testsupport/scoped_env.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class AlarmsJourney : public JourneyTest {};

// The map above the event pane, where the alarm windows and their messages open.
constexpr ScreenRect kAlarmMapArea{260, 70, 1240, 740};
// The event pane's lists under its tabs.
constexpr ScreenRect kEventPaneList{246, 870, 1256, 190};

// The in-area search window, centred over the map: its title and its list.
constexpr ScreenRect kAreaSearchTitle{470, 290, 1000, 30};
constexpr ScreenRect kAreaSearchList{840, 320, 600, 420};

// The tree's label of a device's vehicle in the demo fleet (device 10002:
// "V10002").
std::string VehicleOf(const Json::Value& line) { return "V" + line["device"].asString(); }

// A marker's name on the map: the map is read in overlapping blocks, in
// which its short name stands out better than among the whole map's words.
bool MarkerNameOnMap(JourneyTest& journey, const std::string& name)
{
    constexpr int kBlockWidth = 660, kBlockHeight = 400, kOverlap = 80;
    return Eventually(
        [&] {
            const ScreenImage map = journey.Shot(kAlarmMapArea);
            for (int top = 0; top < map.Height(); top += kBlockHeight - kOverlap)
                for (int left = 0; left < map.Width(); left += kBlockWidth - kOverlap) {
                    const int width = std::min(kBlockWidth, map.Width() - left);
                    const int height = std::min(kBlockHeight, map.Height() - top);
                    if (journey.Text().Find(map.Crop({left, top, width, height}), name))
                        return true;
                }
            return false;
        },
        30s);
}

// The alarm linkage settings window, centred over the program.
constexpr ScreenRect kLinkageWindow{500, 240, 920, 600};
constexpr ScreenRect kLinkageClose{1371, 254, 20, 20};
// Its sound file list, this far left of its Listen button.
constexpr int kSoundListLeftOfListen = 120;

// Whether the sound layer's output holds sound: a tone's samples, not one
// silent value over and over.
bool PlaysSound(const std::string& output)
{
    std::ifstream in(output, std::ios::binary);
    std::vector<unsigned char> bytes(8192);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::sort(bytes.begin(), bytes.end());
    return std::unique(bytes.begin(), bytes.end()) - bytes.begin() > 16;
}

// The vehicle whose alarm the handling window shows ("Vehicle:V10002(10002)";
// the reading may take the V for a small one).
std::optional<std::string> ShownVehicle(JourneyTest& journey)
{
    constexpr std::string_view kLabel = "vehicle:v";
    std::optional<std::string> vehicle;
    Eventually(
        [&] {
            for (const ScreenWord& word : journey.Text().Read(journey.Shot(kAlarmMapArea))) {
                std::string lower = word.text;
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                const size_t open = lower.find('(');
                if (lower.rfind(kLabel, 0) == 0 && open != std::string::npos && open > kLabel.size()) {
                    vehicle = "V" + word.text.substr(kLabel.size(), open - kLabel.size());
                    return true;
                }
            }
            return false;
        },
        30s);
    return vehicle;
}

TEST_F(AlarmsJourney, PushedAlarmIsListedAndItsHandlingWindowHandlesAndConfirmsIt)
{
    // Alarms of a type that the map marks (36, device offline), slow enough
    // that a row stays under the pointer while it is clicked.
    ASSERT_TRUE(StartDemo({"--alarm-every", "6000", "--alarm-type", "36"}));
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.ClickText("Alarms", kBottomTabs));

    // The first alarm the client was sent, in its row and on the map.
    const auto first = Record().WaitFor(Kind("alarm-push"), 30s);
    ASSERT_TRUE(first) << Record().Tail();
    ASSERT_TRUE(WaitForText(VehicleOf(*first), kEventPaneList)) << "no row of the first alarm";
    EXPECT_TRUE(MarkerNameOnMap(*this, "Alarm")) << "no alarm marker on the map";

    // The latest alarm's row, and its handling window opened from the row's menu.
    const std::vector<Json::Value> sent = Record().Matching(Kind("alarm-push"));
    const std::string vehicle = VehicleOf(sent.back());
    const auto row = WaitForText(vehicle, kEventPaneList);
    ASSERT_TRUE(row) << "no row of " << vehicle << "'s alarm";
    Input().RightClick(row->x + 4, row->CentreY());
    // An alarm that came between the look and the click moved the rows: the
    // click took the alarm that was then under the pointer.
    const bool rowsStayed = Record().Count(Kind("alarm-push")) == sent.size();
    ASSERT_TRUE(screen.ClickText("Handle the alarm", {row->x, row->y - 500, 700, 560}));
    const auto shownVehicle = ShownVehicle(*this);
    ASSERT_TRUE(shownVehicle) << "the handling window shows no alarm";
    if (rowsStayed) {
        EXPECT_EQ(*shownVehicle, vehicle) << "the handling window shows another alarm than its row's";
    }
    const std::vector<Json::Value> pushed = Record().Matching(Kind("alarm-push"));
    const auto handled = std::find_if(pushed.rbegin(), pushed.rend(),
                                      [&](const Json::Value& line) { return VehicleOf(line) == *shownVehicle; });
    ASSERT_NE(handled, pushed.rend()) << *shownVehicle << " had no alarm";
    const Json::Value target = *handled;

    // Newer alarms come in above it; the window stays on its alarm.
    const auto newer = Record().WaitFor(Kind("alarm-push"), 30s, pushed.size() + 1);
    ASSERT_TRUE(newer) << Record().Tail();
    ASSERT_TRUE(WaitForText(VehicleOf(*newer), kEventPaneList)) << "the newer alarm's row";
    EXPECT_TRUE(WaitForText("Vehicle:" + *shownVehicle, kAlarmMapArea, 5s)) << "the handling window left its alarm";

    // Its handling form names the alarm by the id the server gave it; the
    // operator marks it handled and the form ends.
    const auto confirm = WaitForText("Confirm the alarm", kAlarmMapArea);
    ASSERT_TRUE(confirm) << "the handling window's buttons";
    // The handling button stands right of the confirmation's; read alone,
    // its caption reads better than among the window's words.
    const ScreenRect handleButton{confirm->Right() + 10, confirm->y - 12, 300, confirm->height + 24};
    ASSERT_TRUE(screen.ClickTextInStrips("Handle the alarm", handleButton));
    ASSERT_TRUE(WaitForText(target["id"].asString(), kAlarmMapArea)) << "the form does not name " << target["id"];
    const auto notHandled = WaitForText("Not handled", kAlarmMapArea);
    ASSERT_TRUE(notHandled) << "the form's buttons";
    ASSERT_TRUE(screen.ClickText("Handled", {0, notHandled->y - 10, notHandled->x, notHandled->height + 20}));
    EXPECT_TRUE(WaitForText("Handling:Handled", kAlarmMapArea)) << "the window marks the alarm handled";

    // The confirmation goes to the server for that alarm's device. The
    // buttons take their captions' widths, so after the handling they may
    // stand elsewhere: find the button again.
    const auto confirmAgain = WaitForText("Confirm the alarm", kAlarmMapArea);
    ASSERT_TRUE(confirmAgain) << "the confirmation button after the handling";
    ASSERT_TRUE(screen.ClickText("Confirm the alarm", {confirmAgain->x - 20, confirmAgain->y - 12,
                                                       confirmAgain->width + 40, confirmAgain->height + 24}));
    const auto command = Record().WaitFor(Kind("http-command", {{"command", 33283}}));
    ASSERT_TRUE(command) << Record().Tail();
    EXPECT_EQ((*command)["device"].asString(), target["device"].asString());
    ASSERT_TRUE(WaitForText("Succeeded", kAlarmMapArea)) << "the confirmation's result";
    Input().Key("Return");
    EXPECT_TRUE(WaitForText("Handling:Handled,Confirmed", kAlarmMapArea)) << "the window marks the alarm confirmed";
}

TEST_F(AlarmsJourney, SoundSetInTheLinkageSettingsStartsWhenTheAlarmComes)
{
    // The sound layer plays to a file here, as it would to a sound card.
    const std::string soundOutput = Folder() + "/alarm-sound.raw";
    ScopedEnv audioDriver("SDL_AUDIODRIVER", "disk");
    ScopedEnv audioFile("SDL_DISKAUDIOFILE", soundOutput.c_str());
    // Alarms of a type the linkage acts on (2, the emergency button).
    ASSERT_TRUE(StartDemo({"--alarm-every", "3000"}));
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.ClickText("Alarms", kBottomTabs));
    ASSERT_TRUE(Record().WaitFor(Kind("alarm-push"), 30s)) << Record().Tail();
    // The newest row of such an alarm (rows keep coming in above it).
    const auto row = WaitForText("Emergency button", kEventPaneList);
    ASSERT_TRUE(row) << "no row of an emergency button alarm";
    EXPECT_FALSE(PlaysSound(soundOutput)) << "a sound played before any was set";

    // The linkage settings of the row's vehicle and alarm type: the sound
    // on, the shipped alarm sound chosen, for every vehicle (the default)
    // and for this one.
    ASSERT_TRUE(screen.ChooseFromMenu(row->x + 4, row->CentreY(), "Alarm linkage settings"));
    const auto setDefault = WaitForText("Set as default", kLinkageWindow, 10s);
    ASSERT_TRUE(setDefault) << "the linkage settings window";
    const auto sound = WaitForText("Sound", kLinkageWindow);
    ASSERT_TRUE(sound) << "the linkage's sound switch";
    Input().Click(sound->CentreX(), sound->CentreY());
    const auto listen = WaitForText("Listen", kLinkageWindow);
    ASSERT_TRUE(listen) << "the sound's buttons";
    // The sound file list stands left of the Listen button; the shipped
    // sound is its one entry, highlighted over the list when it drops down.
    const ScreenRect soundList{listen->x - kSoundListLeftOfListen - 50, listen->y, 100, listen->height};
    const ScreenImage closed = Shot(soundList);
    Input().Click(listen->x - kSoundListLeftOfListen, listen->CentreY());
    ASSERT_TRUE(Eventually([&] { return Shot(soundList).ChangedShare(closed) > 0.2; }, 10s))
        << "the sound file list does not drop down";
    Input().Key("Return");
    // The vehicle's own store is confirmed by a message, which the operator closes.
    Input().Click(setDefault->CentreX(), setDefault->CentreY());
    ASSERT_TRUE(screen.ClickText("OK", {setDefault->x - 400, setDefault->y - 10, 400, setDefault->height + 20}));
    const auto saved = WaitForTextInDialogs("Saved.");
    ASSERT_TRUE(saved) << "the vehicle's linkage was not stored";
    // Its button has the focus once the message shows; Enter closes it.
    // Where its words stood is read, not the window below it.
    const ScreenRect savedPlace{saved->x - 6, saved->y - 6, saved->width + 12, saved->height + 12};
    ASSERT_TRUE(Eventually([&] {
        if (!Text().Find(Shot(savedPlace), "Saved."))
            return true;
        Input().Key("Return");
        return false;
    }, 30s)) << "the message stays";
    Input().Click(kLinkageClose.CentreX(), kLinkageClose.CentreY());
    const ScreenRect setDefaultPlace{setDefault->x - 4, setDefault->y - 4, setDefault->width + 8,
                                     setDefault->height + 8};
    ASSERT_TRUE(Eventually([&] { return !Text().Find(Shot(setDefaultPlace), "Set as default"); }, 30s))
        << "the linkage settings window stays open";

    // The next alarm's sound starts: the sound layer plays the file's samples.
    const size_t before = Record().Count(Kind("alarm-push"));
    ASSERT_TRUE(Record().WaitFor(Kind("alarm-push"), 30s, before + 1)) << Record().Tail();
    EXPECT_TRUE(Eventually([&] { return PlaysSound(soundOutput); }, 20s)) << "no alarm sound was played";
}

TEST_F(AlarmsJourney, RegionTabListsTheDemoRegionsAndTheVehiclesInOne)
{
    ASSERT_TRUE(StartServer());
    // The regions in English, as the demo has them.
    ASSERT_TRUE(SetIniValue(ProgramProcess::UserFolder() + "/config.ini", "CONFIG", "AdministrativeregionShow", "1"));
    ASSERT_TRUE(StartProgram());
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.ClickText("Administrative Regions", kBottomTabs));
    const auto south = WaitForText("South City", kEventPaneList);
    ASSERT_TRUE(south) << "the demo's regions";
    EXPECT_TRUE(WaitForText("North City", kEventPaneList));

    // The row's tip shows at the pointer: it rests on the menu that opened.
    Input().RightClick(south->CentreX(), south->CentreY());
    Input().MoveTo(south->CentreX() + 60, south->CentreY() + 6);
    // The row's tip may still cover the entry's first word.
    ASSERT_TRUE(screen.ClickText("in the area", {south->x, south->y - 300, 600, 400}));
    // The in-area search of that city, its vehicles listed: the demo fleet
    // drives inside it.
    EXPECT_TRUE(WaitForText("Regions(South City)", kAreaSearchTitle)) << "the search's region";
    EXPECT_TRUE(WaitForText(kFirstVehicle, kAreaSearchList)) << "the vehicles inside";
}

} // namespace

