// Decisions of the track control pane.
#include "tarvenor/track/control/track_control_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace track_control;

namespace {

// One row of the button table: running, mode, state and points are passed to ComputeButtons, and
// want is the complete answer, all eleven flags. The name is there for the failure message, since
// two unequal structs of flags don't say which row they belong to.
struct ButtonCase {
    const char* name;
    bool running;
    int mode;
    int state;
    int points;
    ButtonStates want;
};

// Fills ButtonStates by position, so the parameters must keep the order in which that struct
// declares its fields. All of them are bool: a swapped pair would still compile and would only
// show up as wrong rows in the table.
ButtonStates Buttons(bool play, bool stop, bool clear, bool exportList, bool mapLine, bool saved, bool search,
                     bool searchIsStop, bool radios, bool sliders, bool speedOption)
{
    return ButtonStates{play, stop, clear, exportList, mapLine, saved, search, searchIsStop, radios, sliders,
                        speedOption};
}

} // namespace

// While a query runs, the search button stays enabled with its stop caption, and only normal mode
// lets the player be used. There a single point is enough for play, and a state other than stopped
// enables play and stop even with 0 points. When idle, fast mode locks the whole pane during
// playback, while normal mode keeps the player, clear, search and the sliders and takes away
// export, map line and saved tracks until playback is paused or stopped.
TEST(TrackControlRulesTest, ButtonTableRowByRow)
{
    // play stop clear export line saved search stopCaption radios sliders speedOption
    const ButtonCase cases[] = {
        {"running fast, playing", true, kModeFast, kPlaying, 50, Buttons(0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0)},
        {"running fast, stopped", true, kModeFast, kStopped, 50, Buttons(0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0)},
        {"running normal, no points", true, kModeNormal, kStopped, 0, Buttons(0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0)},
        {"running normal, points", true, kModeNormal, kStopped, 3, Buttons(1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0)},
        {"running normal, playing", true, kModeNormal, kPlaying, 3, Buttons(1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0)},
        {"running normal, paused", true, kModeNormal, kPaused, 0, Buttons(1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0)},
        {"idle fast, stopped, points", false, kModeFast, kStopped, 4, Buttons(1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0)},
        {"idle fast, stopped, empty", false, kModeFast, kStopped, 0, Buttons(0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0)},
        {"idle fast, playing", false, kModeFast, kPlaying, 4, Buttons(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"idle normal, empty", false, kModeNormal, kStopped, 0, Buttons(0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1)},
        {"idle normal, stopped, points", false, kModeNormal, kStopped, 2, Buttons(1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1)},
        {"idle normal, playing", false, kModeNormal, kPlaying, 2, Buttons(1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1)},
        {"idle normal, paused", false, kModeNormal, kPaused, 2, Buttons(1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1)},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each row
    // that a changed rule affects.
    for (const ButtonCase& c : cases)
        EXPECT_EQ(ComputeButtons(c.running, c.mode, c.state, c.points), c.want) << c.name;
}

// Unit 1 multiplies by 1.6093 and unit 2 by 1.852, and the fraction is dropped, not rounded: 10 in
// unit 2 is 18.52 and gives 18. The 50000 row pins the first factor, because 50000 × 1.6093 is
// 80465 while the finer 1.609344 would give 80467. An unknown unit such as 3 leaves the value as
// it is.
TEST(TrackControlRulesTest, DistanceFilterInTheUnitOfSetting31)
{
    struct {
        int metres, unit, want;
    } cases[] = {
        {1000, 0, 1000}, {1000, 1, 1609}, {1000, 2, 1852}, {10, 1, 16}, {10, 2, 18},
        {50000, 1, 80465}, {0, 2, 0}, {500, 3, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DistanceFilterMetres(c.metres, c.unit), c.want) << c.metres << " unit " << c.unit;
    // This has to be an ASSERT, because the next lines index entry 5 and a shorter list would be
    // read past its end.
    ASSERT_EQ(DistanceItems().size(), 11u);
    // The label is a plain number without a unit. The entry holds 1000 metres, and
    // DistanceFilterMetres turns that into one of whichever unit is set, for example 1609 for unit
    // 1.
    EXPECT_STREQ(DistanceItems()[5].label, L"1");
    EXPECT_EQ(DistanceItems()[5].metres, 1000);
    // The text ids don't follow the order of the units (39037, 39036, 39055), so they can't be
    // worked out by adding the unit to a base id.
    EXPECT_EQ(DistanceUnitTextId(0), 39037);
    EXPECT_EQ(DistanceUnitTextId(1), 39036);
    EXPECT_EQ(DistanceUnitTextId(2), 39055);
}

// The leading digits count and the rest is ignored: "12ab" is read as 12 and gives 12 × 60 = 720.
// Text without leading digits, empty text included, gives 0 and no error. Four digits are not
// capped: 9999 × 60 = 599940.
TEST(TrackControlRulesTest, ParkingMinutesBecomeSeconds)
{
    EXPECT_EQ(ParkingSeconds(L"3"), 180);
    EXPECT_EQ(ParkingSeconds(L"0"), 0);
    EXPECT_EQ(ParkingSeconds(L""), 0);
    EXPECT_EQ(ParkingSeconds(L"12ab"), 720);
    EXPECT_EQ(ParkingSeconds(L"abc"), 0);
    EXPECT_EQ(ParkingSeconds(L"9999"), 599940);
}

TEST(TrackControlRulesTest, TrackFileNameWithASafeVehicleName)
{
    // The third SYSTEMTIME field is the day of the week and the fourth the day of the month, so
    // this is December 5. The day of the week is left at 0 because the file name doesn't show it.
    SYSTEMTIME begin{2026, 12, 0, 5, 0, 0, 0, 0};
    SYSTEMTIME end{2026, 12, 0, 5, 23, 59, 59, 0};
    // The parts of the time are joined by hyphens because Windows allows no colon in a file name.
    EXPECT_EQ(TrackFileName(L"A123", begin, end), L"A123 2026-12-05 00-00-00~2026-12-05 23-59-59.gps");
    // A server's name never reaches outside the track folder or breaks the name.
    EXPECT_EQ(TrackFileName(L"../../etc/x", begin, end), L".._.._etc_x 2026-12-05 00-00-00~2026-12-05 23-59-59.gps");
    // A name that is only ".." would mean the parent folder, so its dots are replaced as well.
    // Dots inside a longer name stay, as in the row above, where only the slashes change.
    EXPECT_EQ(SafeVehicleName(L".."), L"__");
    // The backslash, the line feed and the DEL character each become one underscore, so the length
    // of the name stays the same.
    EXPECT_EQ(SafeVehicleName(L"a\\b\nc\x7f"), L"a_b_c_");
    // Characters beyond ASCII are kept, so a plate number stays readable in the file name.
    EXPECT_EQ(SafeVehicleName(L"粤B·12345"), L"粤B·12345");
}

TEST(TrackControlRulesTest, PlayIntervalBySpeedSliderAndTheEditionsStep)
{
    // The interval is 1000 divided by the speed in whole numbers, so speed 3 gives 333. Speed 0 is
    // treated as 1, which also avoids a division by zero.
    EXPECT_EQ(PlayInterval(10), 100);
    EXPECT_EQ(PlayInterval(1), 1000);
    EXPECT_EQ(PlayInterval(5), 200);
    EXPECT_EQ(PlayInterval(3), 333);
    EXPECT_EQ(PlayInterval(0), 1000);
    // An edition's hook writes its step through the reference and returns true to have it used.
    // When it returns false, PlayInterval falls back to its own division, 1000 / 4 = 250 in the
    // last check.
    const EditionTrackStep doubled = [](int speed, int& step) {
        step = 2000 / speed;
        return true;
    };
    EXPECT_EQ(PlayInterval(10, doubled), 200);
    EXPECT_EQ(PlayInterval(1, doubled), 2000);
    // The speed is limited to 10 before the hook sees it: 2000 / 10 = 200, whereas a raw 12 would
    // give 166. The hook can therefore divide by the speed without a check of its own.
    EXPECT_EQ(PlayInterval(12, doubled), 200);
    // Outside its edition the hook gives no step.
    EXPECT_EQ(PlayInterval(4, [](int, int&) { return false; }), 250);
}

TEST(TrackControlRulesTest, ProgressOnlyWithAnExpectedTotal)
{
    // -1 means that no percentage can be given, which is different from 0, where a total is known
    // but nothing has arrived.
    EXPECT_EQ(ProgressPercent(10, 0), -1);
    EXPECT_EQ(ProgressPercent(0, 200), 0);
    // 199 of 200 is 99.5 and is cut to 99, so 100 doesn't appear before the last point is in. In
    // the large case below, 30000000 × 100 is 3000000000, more than a 32-bit int holds, so the
    // product needs a wider type.
    EXPECT_EQ(ProgressPercent(199, 200), 99);
    EXPECT_EQ(ProgressPercent(200, 200), 100);
    // Large tracks do not overflow.
    EXPECT_EQ(ProgressPercent(30000000, 40000000), 75);
}

TEST(TrackControlRulesTest, MapLineListsEndOnTheSameWholeEntry)
{
    // Each pair is longitude first, then latitude. The empty pair keeps its place as an empty
    // entry in both lists and is counted as a point; leaving it out of one list would pair later
    // longitudes with the wrong latitudes.
    const std::vector<std::pair<std::string, std::string>> points = {
        {"113.1", "22.5"}, {"", ""}, {"113.25", "22.75"}, {"113.3", "22.123456"}};
    MapLine all = BuildMapLine(points);
    EXPECT_EQ(all.longitudes, "113.1,,113.25,113.3");
    EXPECT_EQ(all.latitudes, "22.5,,22.75,22.123456");
    EXPECT_EQ(all.points, 4);
    EXPECT_EQ(all.kind, 4);
    EXPECT_EQ(all.color, "FF0000");

    // The latitude list is the first to run out: both stop after entry 3.
    MapLine cut = BuildMapLine(points, 20);
    // All four longitudes take 19 characters and would fit in 20, but the four latitudes take 21.
    // The fourth entry is therefore dropped from both lists, which keeps them the same length in
    // points.
    EXPECT_EQ(cut.longitudes, "113.1,,113.25");
    EXPECT_EQ(cut.latitudes, "22.5,,22.75");
    EXPECT_EQ(cut.points, 3);

    // At the real limit: no list passes it and none ends inside a number.
    std::vector<std::pair<std::string, std::string>> many(12000, {"113.123456", "22.654321"});
    MapLine big = BuildMapLine(many);
    EXPECT_LE(big.longitudes.size(), kMapLineMaxChars);
    EXPECT_LE(big.latitudes.size(), kMapLineMaxChars);
    // An eleventh-thousandth step is not needed to see the limit: point 10001 would add a comma
    // and 10 digits, 110010 characters in all. The latitudes are shorter, 99999 characters, and
    // stop at the same point although they have room left.
    EXPECT_EQ(big.points, 10000); // 10000 × 10 digits + 9999 commas = 109999
    EXPECT_EQ(big.longitudes.size(), 109999u);
    EXPECT_EQ(big.longitudes.substr(big.longitudes.size() - 10), "113.123456");
    // A latitude here has 9 characters, so the last ten start with the comma before it. That shows
    // the final entry is whole.
    EXPECT_EQ(big.latitudes.substr(big.latitudes.size() - 10), ",22.654321");
    EXPECT_EQ(std::count(big.latitudes.begin(), big.latitudes.end(), ','), 9999);
}

TEST(TrackControlRulesTest, LoadedTrackVehicle)
{
    // Two vehicles exist, 7 and 9. The lookups below give each a device id (70 and 90) and a
    // device name (DEV7 and DEV9), only vehicle 9 has a number, and -1 stands for not found.
    const std::map<int, bool> vehicles = {{7, true}, {9, true}};
    LoadedVehicleLookups lookups;
    lookups.vehicleExists = [&](int id) { return vehicles.count(id) > 0; };
    lookups.vehicleByNumber = [](const std::string& n) { return n == "BUS-9" ? 9 : -1; };
    lookups.vehicleOwningDeviceId = [](int device) { return device == 70 ? 7 : device == 90 ? 9 : -1; };
    lookups.vehicleOwningDevice = [](const std::string& d) { return d == "DEV9" ? 9 : d == "DEV7" ? 7 : -1; };

    // The file's vehicle wins over the one picked for the next query.
    EXPECT_EQ(ChooseLoadedVehicle(true, 7, 9, "", "", lookups), 7);
    // With false as first argument the two ids are device ids, not vehicle ids: 70 is first turned
    // into its owner, vehicle 7, and again wins over the query's 90.
    EXPECT_EQ(ChooseLoadedVehicle(false, 70, 90, "", "", lookups), 7);
    // A file vehicle that no longer exists: the query's, then the point's name, then its device.
    EXPECT_EQ(ChooseLoadedVehicle(true, 5, 9, "BUS-9", "", lookups), 9);
    // The name and the device point to different vehicles here, 9 and 7, which proves that the
    // name is tried first.
    EXPECT_EQ(ChooseLoadedVehicle(true, 5, -1, "BUS-9", "DEV7", lookups), 9);
    EXPECT_EQ(ChooseLoadedVehicle(true, 5, -1, "nobody", "DEV7", lookups), 7);
    // With false the point's name is looked up as a device name, so "DEV9" leads to vehicle 9
    // before "DEV7" is considered.
    EXPECT_EQ(ChooseLoadedVehicle(false, 5, -1, "DEV9", "DEV7", lookups), 9);
    // When each step fails the result is -1, and the caller has to be ready for a track without a
    // vehicle.
    EXPECT_EQ(ChooseLoadedVehicle(true, 5, -1, "nobody", "none", lookups), -1);
}

TEST(TrackControlRulesTest, EachPlayerButtonShowsItsThemePictures)
{
    struct Case {
        int id;
        int state;
        const char* normal;
        const char* over;
    };
    // Button 1135 depends on the state: it shows the pause picture while playing and the play
    // picture when stopped or paused. The names are compared with their case, and some begin with
    // a capital T and others don't, which matters where file names are case-sensitive.
    const Case cases[] = {
        {1135, kStopped, "track_control_play.jpg", "track_control_play_over.jpg"},
        {1135, kPaused, "track_control_play.jpg", "track_control_play_over.jpg"},
        {1135, kPlaying, "track_control_pause.jpg", "track_control_pause_over.jpg"},
        {1062, kPlaying, "track_control_stop.jpg", "track_control_stop_over.jpg"},
        {1005, kStopped, "Track_control_del.jpg", "Track_control_del_over.jpg"},
        {1230, kStopped, "Track_control_export.jpg", "Track_control_export_over.jpg"},
        {1004, kPaused, "Track_control_save.jpg", "Track_control_save_over.jpg"},
    };
    for (const Case& c : cases) {
        const ButtonPictures pictures = PicturesOf(c.id, c.state);
        ASSERT_NE(pictures.normal, nullptr) << c.id;
        EXPECT_STREQ(pictures.normal, c.normal) << c.id << " state " << c.state;
        EXPECT_STREQ(pictures.over, c.over) << c.id << " state " << c.state;
    }
    // A null picture is the answer for a button without theme pictures, so callers must test for
    // it before using the name.
    EXPECT_EQ(PicturesOf(1014, kStopped).normal, nullptr) << "the search button is a plain button";
}

TEST(TrackControlRulesTest, EditionsTwelveAndEighteenPlaceAllButThePlayerButtonsFromTheFile)
{
    // The first flag selects the strips and the second the dark look. If both are set, the strips
    // win, so the order of the tests inside PaneLookOf matters.
    EXPECT_EQ(PaneLookOf(false, false), PaneLook::kPlain);
    EXPECT_EQ(PaneLookOf(true, false), PaneLook::kStrips);
    EXPECT_EQ(PaneLookOf(false, true), PaneLook::kDark);
    EXPECT_EQ(PaneLookOf(true, true), PaneLook::kStrips);

    // These ids take their place from the file in both the strips and the dark look, but never in
    // the plain one, where the same ids must give false.
    for (const int id : {1249, 1326, 1313, 1000, 1366, 1406, 1407, 1089, 1014, 1133}) {
        EXPECT_FALSE(PlacedFromFile(PaneLook::kPlain, id)) << id;
        EXPECT_TRUE(PlacedFromFile(PaneLook::kStrips, id)) << id;
        EXPECT_TRUE(PlacedFromFile(PaneLook::kDark, id)) << id;
    }
    // The player buttons keep their row, the picker its group box, and
    // controls without an id are not in the file.
    for (const int id : {1135, 1062, 1005, 1230, 1004, 394, -1, 0})
        EXPECT_FALSE(PlacedFromFile(PaneLook::kStrips, id)) << id;
}

TEST(TrackControlRulesTest, ColoursPerEdition)
{
    // A COLORREF holds blue, green and red from the high byte to the low one, so this value is red
    // 222, green 227, blue 233.
    const COLORREF colour3 = 0x00E9E3DE;
    const PaneColours plain = ColoursOf(PaneLook::kPlain, colour3, false);
    EXPECT_EQ(plain.brush, colour3);
    EXPECT_EQ(plain.text, 0u);
    EXPECT_TRUE(plain.managerBackground);
    EXPECT_FALSE(plain.headerStrips);

    const PaneColours strips = ColoursOf(PaneLook::kStrips, colour3, true);
    // Plain and strips both paint with the colour passed in. The dark look further down gets the
    // same colour and ignores it.
    EXPECT_EQ(strips.brush, colour3);
    EXPECT_FALSE(strips.managerBackground);
    EXPECT_TRUE(strips.headerStrips);
    EXPECT_EQ(strips.stripLine, 0x00DCDCDCu);

    // Edition 18: grey 78 in sub-edition 0, else blue 65, 126, 183; white texts.
    const PaneColours grey = ColoursOf(PaneLook::kDark, colour3, true);
    const PaneColours blue = ColoursOf(PaneLook::kDark, colour3, false);
    EXPECT_EQ(grey.brush, 0x004E4E4Eu);
    // Read from the low byte up: 0x41 is red 65, 0x7E green 126 and 0xB7 blue 183. Written in the
    // usual red-first order the constant would give a different colour.
    EXPECT_EQ(blue.brush, 0x00B77E41u);
    EXPECT_EQ(grey.text, 0x00FFFFFFu);
    EXPECT_TRUE(blue.headerStrips);
    EXPECT_FALSE(blue.managerBackground);
}
