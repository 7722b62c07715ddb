// The top bar's rules without a display: buttons by edition, the module
// row, the window buttons, the highlighted module, the commands under the
// operator's rights, maximise and restore over monitor lists, dragging, the
// logo area and the scrolling alarm text.
#include "tarvenor/app/work_area/top_bar_logo_rules.h"
#include "tarvenor/app/work_area/top_bar_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace top_bar_rules_test {

using namespace top_bar_rules;
using A = CommandAction;

// ---------------------------------------------------------------- buttons

TEST(TopBarRules, ButtonPicturesAndCaptionsFollowTheEdition)
{
    // A button's caption comes from a text id or from a fixed text. The rows with a fixed text
    // have text id 0, and a row with id 0 and no fixed text stands for a button without a caption.
    struct Row {
        int id;
        Edition edition;
        const char* normal;
        const char* hover;
        int textId;
        const wchar_t* fixed;
    };
    // Edition 15 removes the captions of the map and other buttons and wins over edition 11's
    // fixed text, as the row with both shows, while its relogin button keeps a caption. Edition 18
    // changes the record button's pictures but not its text, and the track button's text but not
    // its pictures.
    const Row rows[] = {
        {IDC_MAP, {}, "top_tag_btn_map.jpg", "top_tag_btn_map_over.jpg", 69309, nullptr},
        {IDC_MAP, Edition::With({11}), "top_tag_btn_map.jpg", "top_tag_btn_map_over.jpg", 0, L"定位跟踪"},
        {IDC_MAP, Edition::With({15}), "top_tag_btn_map.jpg", "top_tag_btn_map_over.jpg", 0, nullptr},
        {IDC_VIDEO, {}, "top_tag_btn_video.jpg", "top_tag_btn_video_over.jpg", 69310, nullptr},
        {IDC_RECORD, {}, "top_tag_btn_record.jpg", "top_tag_btn_record_over.jpg", 69311, nullptr},
        {IDC_RECORD, Edition::With({18}), "top_tag_btn_system.jpg", "top_tag_btn_system_over.jpg", 69311, nullptr},
        {IDC_TRACK, {}, "top_tag_btn_track_back.jpg", "top_tag_btn_track_back_over.jpg", 69301, nullptr},
        {IDC_TRACK, Edition::With({18}), "top_tag_btn_track_back.jpg", "top_tag_btn_track_back_over.jpg", 81011,
         nullptr},
        {IDC_OTHER, Edition::With({10}), "top_tag_btn_other-1.jpg", "top_tag_btn_other_over-1.jpg", 69313, nullptr},
        {IDC_OTHER, Edition::With({11}), "top_tag_btn_other.jpg", "top_tag_btn_other_over.jpg", 0, L"电子围栏"},
        {IDC_OTHER, Edition::With({11, 15}), "top_tag_btn_other.jpg", "top_tag_btn_other_over.jpg", 0, nullptr},
        {IDC_RELOGIN, Edition::With({15}), "top_tag_btn_reboot.jpg", "top_tag_btn_reboot_over.jpg", 69304, nullptr},
        {IDC_EXIT, {}, "top_tag_btn_exit.jpg", "top_tag_btn_exit_over.jpg", 69306, nullptr},
        {IDC_EXIT, Edition::With({18}), "top_tag_quib_btn_exit.jpg", "top_tag_quib_btn_exit_over.jpg", 69306, nullptr},
        {IDC_MAXIMIZE, {}, "top_tag_btn_reposition_normal.jpg", "top_tag_btn_reposition_normal_over.jpg", 69316,
         nullptr},
        {IDC_MENU_SETTINGS, Edition::With({15}), "top_tag_btn_menu.jpg", "top_tag_btn_menu_over.jpg", 33008, nullptr},
        {IDC_MENU_PLATFORM, {}, "top_tag_btn_menu.jpg", "top_tag_btn_menu_over.jpg", 33000, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "id " << row.id << " bits " << row.edition.bits);
        const ButtonLook look = LookOf(row.id, row.edition);
        EXPECT_STREQ(look.normal, row.normal);
        EXPECT_STREQ(look.hover, row.hover);
        EXPECT_EQ(look.textId, row.textId);
        // A null pointer is turned into an empty string on both sides, because std::wstring cannot
        // be built from null. A null and an empty fixed text therefore count as equal.
        EXPECT_EQ(std::wstring(look.fixedText ? look.fixedText : L""), std::wstring(row.fixed ? row.fixed : L""));
    }
    // The default edition has no extra page button, while editions 12 and 18 have looks for one.
    EXPECT_FALSE(HasExtraPageButton({}));
    EXPECT_STREQ(ExtraPageButtonLook(Edition::With({12})).normal, "top_tag_btn_bus_mgr.jpg");
    EXPECT_STREQ(ExtraPageButtonLook(Edition::With({18})).hover, "top_tag_btn_system_over.jpg");
    EXPECT_EQ(ExtraPageButtonLook(Edition::With({12})).textId, 39001);
}

TEST(TopBarRules, CaptionLookMenuButtonsAndBarHeightByEdition)
{
    // The default look names its colours by UI index, 164 and 165. The editions below replace one
    // or both with fixed colours, so the flags tell which of the two fields applies.
    const CaptionLook normal = ModuleCaptionLook({});
    EXPECT_EQ(normal.x, 50);
    EXPECT_EQ(normal.y, -1);
    EXPECT_TRUE(normal.bold && normal.normalIsUi && normal.hoverIsUi);
    EXPECT_EQ(normal.normalUi, 164);
    EXPECT_EQ(normal.hoverUi, 165);

    // The second argument is the sub-edition. Edition 25 gets its own look only together with
    // sub-edition 1.
    const CaptionLook e25 = ModuleCaptionLook(Edition::With({25}, 1));
    EXPECT_EQ(e25.x, 37);
    EXPECT_EQ(e25.normal, MakeColorRef(255, 255, 255));
    EXPECT_FALSE(e25.hoverIsUi);
    EXPECT_EQ(ModuleCaptionLook(Edition::With({25}, 2)).x, 50); // bit 25 with another sub-edition: default

    const CaptionLook e26 = ModuleCaptionLook(Edition::With({26}));
    EXPECT_EQ(e26.hover, MakeColorRef(24, 161, 133));

    const CaptionLook e18 = ModuleCaptionLook(Edition::With({18}, 1));
    EXPECT_EQ(e18.x, 40);
    EXPECT_FALSE(e18.bold);
    EXPECT_EQ(e18.hover, MakeColorRef(255, 127, 42));
    // The same edition with another sub-edition has another hover colour, so both parts have to
    // reach the function.
    EXPECT_EQ(ModuleCaptionLook(Edition::With({18}, 2)).hover, MakeColorRef(243, 250, 51));

    const CaptionLook e12 = ModuleCaptionLook(Edition::With({12}));
    EXPECT_EQ(e12.x, -1);
    EXPECT_EQ(e12.y, 50);
    EXPECT_TRUE(e12.normalIsUi);

    EXPECT_TRUE(MenuButtonCaptionLook(Edition::With({15})).ownFont);
    EXPECT_EQ(MenuButtonCaptionLook({}).normal, MakeColorRef(0, 0, 0));
    EXPECT_EQ(MenuButtonCaptionLook(Edition::With({25}, 1)).normal, MakeColorRef(255, 255, 255));
    EXPECT_EQ(MenuButtonCaptionLook({}).hover, MakeColorRef(255, 255, 255));

    // By default only the help and platform buttons of those checked here start hidden. Editions
    // 12 and 18 hide the System, View and Settings buttons as well.
    EXPECT_TRUE(MenuButtonHiddenAtStart(IDC_MENU_HELP, {}));
    EXPECT_TRUE(MenuButtonHiddenAtStart(IDC_MENU_PLATFORM, {}));
    EXPECT_FALSE(MenuButtonHiddenAtStart(IDC_MENU_VIEW, {}));
    for (int id : {IDC_MENU_SYSTEM, IDC_MENU_VIEW, IDC_MENU_SETTINGS}) {
        EXPECT_TRUE(MenuButtonHiddenAtStart(id, Edition::With({12})));
        EXPECT_TRUE(MenuButtonHiddenAtStart(id, Edition::With({18})));
    }

    EXPECT_EQ(GetBarHeight({}), 68);
    EXPECT_EQ(GetBarHeight(Edition::With({3})), 56);
    EXPECT_EQ(GetBarHeight(Edition::With({25})), 54);
    // With both bits set edition 3 wins, giving 56 and not the 54 of edition 25, so the order of
    // the checks matters.
    EXPECT_EQ(GetBarHeight(Edition::With({3, 25})), 56);
}

// ------------------------------------------------------------- the rows

RowInputs Row(Edition edition = {}, int direction = 1)
{
    // The common starting point of the row tests. A 50 high button in a 68 high bar gives the
    // usual y of (68 - 50) / 2 = 9. Rights and page buttons keep their defaults.
    RowInputs in;
    in.edition = edition;
    in.direction = direction;
    in.client = wxRect(0, 0, 1000, 68);
    in.button = wxSize(100, 50);
    return in;
}

// Reduces a placement to its ids, for tests about which buttons are shown and in what order.
std::vector<int> Ids(const RowPlacement& p)
{
    std::vector<int> ids;
    for (const RowPlace& place : p.shown)
        ids.push_back(place.id);
    return ids;
}

// Page buttons take the ids 41000 + i and stand between the record button and the other button.
// Edition 18 puts video before map and has no other button.
TEST(TopBarRules, ModuleRowTakesTheAllowedButtonsInOrder)
{
    RowInputs in = Row();
    in.pageButtons = 2;
    EXPECT_EQ(Ids(PlaceModuleRow(in)),
              (std::vector<int>{IDC_MAP, IDC_VIDEO, IDC_TRACK, IDC_RECORD, 41000, 41001, IDC_OTHER}));

    in.edition = Edition::With({18}, 2);
    EXPECT_EQ(Ids(PlaceModuleRow(in)), (std::vector<int>{IDC_VIDEO, IDC_MAP, IDC_TRACK, IDC_RECORD, 41000, 41001}));

    in = Row();
    in.pageButtons = 2;
    // These four changes together leave only the video and track buttons.
    in.rights.mapButton = false;
    in.rights.playback = false;
    in.rights.report = false;
    in.rights.shield504 = true;
    EXPECT_EQ(Ids(PlaceModuleRow(in)), (std::vector<int>{IDC_VIDEO, IDC_TRACK}));

    in = Row(Edition::With({3}));
    // Edition 3 hides the row as a whole through a flag, which callers have to look at besides the
    // list of buttons.
    EXPECT_TRUE(PlaceModuleRow(in).rowHidden);
    EXPECT_FALSE(PlaceModuleRow(Row()).rowHidden);
}

TEST(TopBarRules, ModuleRowStartsByDirectionAndMargin)
{
    // Five buttons of 100 with gaps of 6 are 524 wide.
    struct Case {
        Edition edition;
        int direction;
        int margin;
        bool maximized;
        int firstX;
        int secondX;
        int y;
    };
    // Centred, the row starts at (1000 - 524) / 2 = 238 and ignores the margin. Direction 0 starts
    // at the margin, and direction 2 ends at it: 1000 - 524 - 30 = 446. The gap depends on the
    // edition: 6 by default, 12 for edition 15, 1 for edition 18 with sub-edition 2, and none in
    // the two remaining kinds of row. So the second x checks the gap and the first checks the
    // start.
    const Case cases[] = {
        {{}, 1, 0, true, (1000 - 524) / 2, (1000 - 524) / 2 + 106, 9},
        {{}, 7, 30, true, (1000 - 524) / 2, (1000 - 524) / 2 + 106, 9},   // unknown direction: centred
        {{}, 0, 30, true, 30, 136, 9},
        {{}, 2, 30, true, 1000 - 524 - 30, 1000 - 524 - 30 + 106, 9},
        {Edition::With({15}), 0, 30, false, 180, 180 + 112, 9},          // not maximised: 180
        {Edition::With({15}), 0, 30, true, 30, 30 + 112, 9},
        {Edition::With({18}, 1), 0, 0, true, 0, 100, 0},                  // four buttons (no other)
        {Edition::With({18}, 2), 0, 0, true, 0, 101, 48},
        {Edition::With({25}), 0, 0, true, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << c.edition.bits << " direction " << c.direction);
        RowInputs in = Row(c.edition, c.direction);
        in.margin = c.margin;
        in.maximized = c.maximized;
        const RowPlacement p = PlaceModuleRow(in);
        // Guards the two index accesses below.
        ASSERT_GE(p.shown.size(), 2u);
        EXPECT_EQ(p.shown[0].pos, wxPoint(c.firstX, c.y));
        EXPECT_EQ(p.shown[1].pos, wxPoint(c.secondX, c.y));
    }
}

// Placed from the right edge in steps of 18: exit at 1000 - 18 = 982, then 964, 946 and 928. The
// relogin button takes a full step although it is only 16 wide, which leaves 2 pixels before the
// minimise button.
TEST(TopBarRules, WindowButtonsGoToTheRightEdge)
{
    const wxRect c(0, 0, 1000, 68);
    const wxSize w(18, 18), relogin(16, 16);
    WindowButtonPlaces p = PlaceWindowButtons({}, c, w, relogin, true);
    EXPECT_EQ(p.relogin, wxRect(928, 4, 16, 16));
    EXPECT_EQ(p.minimize, wxRect(946, 4, 18, 18));
    EXPECT_EQ(p.maximize, wxRect(964, 4, 18, 18));
    EXPECT_EQ(p.exit, wxRect(982, 4, 18, 18));
    ASSERT_TRUE(p.scrollText);
    EXPECT_EQ(*p.scrollText, wxRect(640, 24, 216, 21));
    EXPECT_FALSE(PlaceWindowButtons({}, c, w, relogin, false).scrollText);

    // This edition puts the buttons at the top edge, gives relogin the 18 x 18 size of the others
    // and has no scrolling text, even though the last argument asks for it.
    p = PlaceWindowButtons(Edition::With({18}, 1), c, w, relogin, true);
    EXPECT_EQ(p.relogin, wxRect(928, 0, 18, 18));
    EXPECT_EQ(p.exit, wxRect(982, 0, 18, 18));
    EXPECT_FALSE(p.scrollText);

    // The menu buttons end 6 pixels left of the relogin button and touch each other: 928 - 6 - 50
    // = 872 for the second and 872 - 40 = 832 for the first. They take their y from the relogin
    // button too.
    const std::vector<RowPlace> menus =
        PlaceMenuButtons(wxRect(928, 4, 16, 16), {{IDC_MENU_SYSTEM, wxSize(40, 20)}, {IDC_MENU_VIEW, wxSize(50, 20)}});
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].pos, wxPoint(832, 4));
    EXPECT_EQ(menus[1].pos, wxPoint(872, 4));

    p = PlaceWindowButtons(Edition::With({18}, 2), c, w, relogin, false);
    // Here relogin leaves the group and has a place of its own, while the other buttons keep their
    // x and move down to y 48.
    EXPECT_EQ(p.relogin, wxRect(260, 65, 16, 16));
    EXPECT_EQ(p.minimize, wxRect(946, 48, 18, 18));
}

// Types 6 and 7 highlight page button 41000 + sub-type. Edition 18 highlights two buttons for type
// 5, and a type without a button, such as 8, highlights none. The result is a list for that
// reason, and its order is compared too.
TEST(TopBarRules, CheckedButtonAndSwitchingFollowTheLayout)
{
    struct Case {
        int type, sub;
        Edition edition;
        std::vector<int> checked;
    };
    const Case cases[] = {
        {0, 0, {}, {IDC_VIDEO}},         {2, 0, {}, {IDC_VIDEO}},         {1, 0, {}, {IDC_MAP}},
        {3, 0, {}, {IDC_MAP}},           {4, 0, {}, {IDC_TRACK}},         {5, 0, {}, {IDC_RECORD}},
        {5, 0, Edition::With({18}), {IDC_RECORD, IDC_TRACK}},             {6, 2, {}, {41002}},
        {7, 3, {}, {41003}},             {8, 0, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckedButtons(c.type, c.sub, c.edition), c.checked) << c.type << "/" << c.sub;

    EXPECT_FALSE(LayoutChanges(1, 0, 1, 0));
    EXPECT_FALSE(LayoutChanges(1, 0, 1, 4));   // sub-type counts only for page plug-ins
    EXPECT_FALSE(LayoutChanges(7, 2, 7, 2));
    EXPECT_TRUE(LayoutChanges(7, 2, 7, 3));
    EXPECT_TRUE(LayoutChanges(0, 0, 3, 0));
}

// ------------------------------------------------------------ commands

CommandInputs Rights(bool mapButton, bool realVideo)
{
    // Sets just the two rights that decide between the layouts. The other inputs keep their
    // defaults.
    CommandInputs in;
    in.rights.mapButton = mapButton;
    in.rights.realVideo = realVideo;
    return in;
}

// Builds an expected layout switch. An empty write means that the layout type is not to be stored,
// and the comparison tells this apart from storing the same type.
A Switch(int type, int sub = 0, std::optional<int> write = std::nullopt)
{
    A a{A::kSwitch, type, sub};
    a.writeLayout = write;
    return a;
}

// The same target layout can come with or without being stored. With a map button but no video,
// button 1004 and command 32774 switch to type 1 and write nothing, whereas 32772 falls back to
// type 1 and writes 1.
TEST(TopBarRules, LayoutCommandsFollowTheMapAndVideoRights)
{
    struct Case {
        int id;
        bool mapButton, realVideo;
        A expected;
    };
    const Case cases[] = {
        // map button: no map button -> as 32776; with video -> 32772; else 32774
        {1004, false, true, Switch(0)},
        {1004, false, false, Switch(0)},
        {1004, true, true, Switch(3, 0, 3)},
        {1004, true, false, Switch(1)},        // as 32774: nothing written
        {32772, true, false, Switch(1, 0, 1)},
        // video button: with map button -> 32828, else 32776
        {1360, true, true, Switch(2, 0, 2)},
        {1360, true, false, A()},             // 32828 with no real-time video and the map button: nothing
        {1360, false, true, Switch(0)},
        {1360, false, false, Switch(0)},
        {32774, true, false, Switch(1)},
        {32774, false, true, A()},
        {32776, true, false, A()},
        {32776, true, true, Switch(0)},
        {32772, false, true, A()},
        {32828, false, true, Switch(0, 0, 0)},
        {32828, false, false, Switch(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " map " << c.mapButton << " video " << c.realVideo);
        EXPECT_EQ(ResolveCommand(c.id, Rights(c.mapButton, c.realVideo)), c.expected);
    }
}

TEST(TopBarRules, PageWindowAndMenuCommands)
{
    // One input object is changed step by step through the whole test, so each check depends on
    // the edition and rights set above it. Moving a line changes what it tests.
    CommandInputs in;
    in.pluginCount = 2;
    // The sub-type is the id minus 40000. It is not limited by pluginCount, as 3 passes with two
    // plug-ins, but 40011 no longer counts as a page command.
    EXPECT_EQ(ResolveCommand(40003, in), Switch(7, 3));
    EXPECT_EQ(ResolveCommand(40011, in), A());
    EXPECT_EQ(ResolveCommand(41001, in), Switch(7, 1));
    EXPECT_EQ(ResolveCommand(41002, in), Switch(7, 2));
    // With two plug-ins 41001 is the last plug-in page, and 41002 is the first id after them. That
    // id opens the system settings in edition 12 and layout type 6 in edition 18, while the
    // default edition still treats it as a page.
    in.edition = Edition::With({12});
    EXPECT_EQ(ResolveCommand(41001, in), Switch(7, 1));
    EXPECT_EQ(ResolveCommand(41002, in).kind, A::kSystemSettings);
    in.edition = Edition::With({18});
    EXPECT_EQ(ResolveCommand(41002, in), Switch(6, 2));
    // The same id asks for a restart in the default edition, as checked further down.
    EXPECT_EQ(ResolveCommand(1097, in).kind, A::kSystemMenuAtCursor);
    EXPECT_EQ(ResolveCommand(32939, in), Switch(5));   // edition 18 needs no playback right
    in.edition = {};
    // Taking the three rights away turns the playback, track and report commands into a default
    // action, which does nothing. Putting the default rights back makes them switch again.
    in.rights.playback = false;
    in.rights.track = false;
    in.rights.report = false;
    EXPECT_EQ(ResolveCommand(1361, in), A());
    EXPECT_EQ(ResolveCommand(1014, in), A());
    EXPECT_EQ(ResolveCommand(32940, in), A());
    in.rights = {};
    EXPECT_EQ(ResolveCommand(1361, in), Switch(5));
    EXPECT_EQ(ResolveCommand(1014, in), Switch(4));
    EXPECT_EQ(ResolveCommand(32940, in), Switch(7, 0));

    EXPECT_EQ(ResolveCommand(1097, in).kind, A::kAskRestart);
    EXPECT_EQ(ResolveCommand(32917, in).kind, A::kAskRestart);
    EXPECT_EQ(ResolveCommand(1093, in).kind, A::kConfirmExit);
    EXPECT_EQ(ResolveCommand(32872, in).kind, A::kConfirmExit);
    EXPECT_EQ(ResolveCommand(1092, in).kind, A::kMinimize);
    EXPECT_EQ(ResolveCommand(1094, in).kind, A::kToggleMaximize);
    EXPECT_EQ(ResolveCommand(1363, in).kind, A::kLauncher);
    EXPECT_EQ(ResolveCommand(57664, in).kind, A::kAbout);
    EXPECT_EQ(ResolveCommand(32906, in).kind, A::kFullScreen);
    EXPECT_EQ(ResolveCommand(32910, in).kind, A::kChangePassword);
    EXPECT_EQ(ResolveCommand(33029, in).kind, A::kLogoSetup);
    // The last field carries a number for the receiver: 7 for this platform request, and the
    // command's own id for the window in the next check.
    EXPECT_EQ(ResolveCommand(33254, in), (A{A::kPlatformRequest, 0, 0, 7}));
    EXPECT_EQ(ResolveCommand(33309, in), (A{A::kOtherWindow, 0, 0, 33309}));
    EXPECT_EQ(ResolveCommand(32887, in), A{A::kRecordSettings});
    // An unknown id gives the default action and so has no effect.
    EXPECT_EQ(ResolveCommand(12345, in), A());
}

// ------------------------------------------------- maximise and restore

TEST(TopBarRules, RestoreFallsBackIntoTheNearestMonitorWhenItsOwnIsGone)
{
    // The window starts maximised, so ToggleMaximize restores it in each case. The system size is
    // needed only when no monitor is listed.
    MaximizeInputs in;
    in.maximized = true;
    in.systemFull = wxSize(1600, 1200);
    in.monitors = {wxRect(0, 0, 1920, 1080)};

    struct Case {
        const char* what;
        std::vector<wxRect> monitors;
        wxRect restore;
        wxRect expected;
    };
    // The fallback leaves an eighth of the width and a sixth of the height free on each side. On
    // 1920 x 1080 that is 240 and 180, leaving 1440 x 720. On 1280 x 1024 it is 160 and 170,
    // rounded down, leaving 960 x 684, shifted by the monitor's own x of 1920. Without monitors,
    // 1600 x 1200 gives 200 and 200. A single corner inside a monitor is enough to keep the old
    // rectangle.
    const Case cases[] = {
        {"on its monitor: kept", {wxRect(0, 0, 1920, 1080)}, wxRect(240, 180, 1440, 720), wxRect(240, 180, 1440, 720)},
        {"one corner inside: kept", {wxRect(0, 0, 1920, 1080)}, wxRect(1800, 900, 600, 600),
         wxRect(1800, 900, 600, 600)},
        // The second monitor (right of the first) is gone: margins inside the first.
        {"second monitor gone", {wxRect(0, 0, 1920, 1080)}, wxRect(2100, 100, 800, 600),
         wxRect(240, 180, 1440, 720)},
        // The first monitor is gone: margins inside the one that is left, where it lies.
        {"first monitor gone", {wxRect(1920, 0, 1280, 1024)}, wxRect(100, 100, 800, 600),
         wxRect(1920 + 160, 170, 960, 684)},
        {"no monitor", {}, wxRect(100, 100, 800, 600), wxRect(200, 200, 1200, 800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in.monitors = c.monitors;
        in.restore = c.restore;
        const MaximizeResult r = ToggleMaximize(in);
        EXPECT_FALSE(r.maximized);
        // The fallback also replaces the saved rectangle, so the next restore does not start from
        // the lost position again.
        EXPECT_EQ(r.restore, c.expected);
        ASSERT_TRUE(r.moveTo);
        EXPECT_EQ(*r.moveTo, c.expected);
        // Picture and tip show what the button will do next, so after a restore they offer to
        // maximise.
        EXPECT_STREQ(r.normal, "top_tag_btn_reposition_max.jpg");
        EXPECT_STREQ(r.hover, "top_tag_btn_reposition_max_over.jpg");
        EXPECT_EQ(r.tipId, 69315);
    }
}

// With one monitor the window covers the work area, 1040 high, even though it lies outside that
// monitor. With two it covers the full rectangle of the monitor it is on, here the second. The old
// rectangle is saved for the restore either way.
TEST(TopBarRules, MaximiseSavesTheRectangleAndCoversWorkAreaOrMonitor)
{
    MaximizeInputs in;
    in.maximized = false;
    in.current = wxRect(2000, 50, 800, 600);
    in.workArea = wxRect(0, 0, 1920, 1040);
    in.monitors = {wxRect(0, 0, 1920, 1080)};
    MaximizeResult r = ToggleMaximize(in);
    EXPECT_TRUE(r.maximized);
    EXPECT_EQ(r.restore, in.current);
    EXPECT_EQ(*r.moveTo, in.workArea);
    EXPECT_EQ(r.tipId, 69316);
    EXPECT_STREQ(r.normal, "top_tag_btn_reposition_normal.jpg");

    in.monitors = {wxRect(0, 0, 1920, 1080), wxRect(1920, 0, 1280, 1024)};
    r = ToggleMaximize(in);
    EXPECT_EQ(*r.moveTo, wxRect(1920, 0, 1280, 1024));

    // The first rectangle lies 300 pixels beyond the right edge of the second monitor, the next
    // one left of the first monitor. Without monitors there is no result, and the caller has to
    // handle that.
    EXPECT_EQ(NearestMonitor(in.monitors, wxRect(3500, 100, 10, 10)), wxRect(1920, 0, 1280, 1024));
    EXPECT_EQ(NearestMonitor(in.monitors, wxRect(-500, 100, 10, 10)), wxRect(0, 0, 1920, 1080));
    EXPECT_FALSE(NearestMonitor({}, wxRect(0, 0, 10, 10)));
}

// With the first argument false the others do not matter here. With it true, dragging needs a
// second monitor, a false third argument and a true fourth one; each of the failing checks breaks
// one of these conditions.
TEST(TopBarRules, DraggingNeedsARestoredWindowOrAFreeSecondMonitor)
{
    EXPECT_TRUE(CanDragWindow(false, 1, true, false));
    EXPECT_FALSE(CanDragWindow(true, 1, false, true));
    EXPECT_TRUE(CanDragWindow(true, 2, false, true));
    EXPECT_FALSE(CanDragWindow(true, 2, true, true));
    EXPECT_FALSE(CanDragWindow(true, 2, false, false));
}

// ----------------------------------------------------------------- logo

using namespace top_bar_logo_rules;

TEST(TopBarLogoRules, SideAndAreaBesideTheButtons)
{
    // The flag chooses which of the two numbers is the side: the first when true, the second when
    // false. Edition 3 gives 0 and edition 5 gives 1 against the numbers passed in.
    EXPECT_EQ(LogoSide(Edition::With({3}), true, 1, 1), 0);
    EXPECT_EQ(LogoSide({}, true, 1, 0), 1);
    EXPECT_EQ(LogoSide({}, true, 0, 1), 0);
    EXPECT_EQ(LogoSide({}, false, 1, 0), 0);
    EXPECT_EQ(LogoSide({}, false, 0, 1), 1);
    EXPECT_EQ(LogoSide(Edition::With({5}), false, 0, 0), 1);

    // One object is changed step by step here as well; resetting a rectangle stands for a button
    // that is not visible. The area keeps 17 pixels from the client's edge and 4 from the button:
    // left of the map button it runs from 17 to 300 - 4 = 296, so it is 279 wide.
    AreaInputs in;
    in.client = wxRect(0, 0, 1000, 68);
    in.map = wxRect(300, 9, 100, 50);
    in.video = wxRect(406, 9, 100, 50);
    in.other = wxRect(700, 9, 100, 50);
    in.screenOrigin = wxPoint(-30, -30);
    EXPECT_EQ(LogoArea(in), wxRect(17, 20, 279, 46));          // left of the map button
    in.map.reset();
    EXPECT_EQ(LogoArea(in), wxRect(17, 20, 385, 46));          // left of the video button
    in.video.reset();
    EXPECT_FALSE(LogoArea(in));                                 // neither visible: nothing drawn
    in.side = 1;
    // Starts at 700 + 100 + 4 = 804 and ends at 1000 - 17 = 983, which gives the width of 179.
    EXPECT_EQ(LogoArea(in), wxRect(804, 20, 179, 46));         // right of the other button
    in.other.reset();
    // Without the button the 4 pixels are added to the screen origin, -30 + 4 = -26, and the right
    // end stays at 983.
    EXPECT_EQ(LogoArea(in), wxRect(-26, 20, 1009, 46));        // from the screen's origin
    in.edition = Edition::With({3});
    // Edition 3 uses the whole client area whatever the side and the buttons are.
    EXPECT_EQ(LogoArea(in), in.client);
    in.edition = Edition::With({18});
    in.side = 0;
    in.map = wxRect(300, 48, 100, 20);
    EXPECT_EQ(LogoArea(in), wxRect(2, 0, 294, 32));
}

TEST(TopBarLogoRules, LogoFitsWithoutEnlargingAndTextBesideIt)
{
    // The area ends at x 317. A logo 100 wide therefore starts at 17 on side 0 and at 217 on side
    // 1, and a height of 30 is centred at 20 + (46 - 30) / 2 = 28.
    const wxRect a(17, 20, 300, 46);
    // Smaller than the area: own size, centred vertically, at the side's edge.
    EXPECT_EQ(FitLogo(a, 100, 30, 0), wxRect(17, 28, 100, 30));
    EXPECT_EQ(FitLogo(a, 100, 30, 1), wxRect(217, 28, 100, 30));
    // Higher than the area: scaled to its height, proportions kept.
    EXPECT_EQ(FitLogo(a, 200, 92, 0), wxRect(17, 20, 100, 46));
    EXPECT_EQ(FitLogo(a, 200, 92, 1), wxRect(217, 20, 100, 46));
    // Wider than the area: its full width, scaled height, centred.
    EXPECT_EQ(FitLogo(a, 600, 40, 0), wxRect(17, 33, 300, 20));
    // Higher and much wider: by the width.
    EXPECT_EQ(FitLogo(a, 3000, 92, 0), wxRect(17, 38, 300, 9));
    // A picture without width or an area of negative width gives no rectangle, which also keeps a
    // zero size out of the scaling.
    EXPECT_FALSE(FitLogo(a, 0, 10, 0));
    EXPECT_FALSE(FitLogo(wxRect(0, 0, -5, 10), 10, 10, 0));

    const wxRect logo(17, 28, 100, 30);
    // The text starts one pixel beside the logo and fills the rest of the area: 17 + 100 + 1 =
    // 118, and 317 - 118 = 199. On side 1 it lies left of the logo with the same width.
    EXPECT_EQ(LogoTextBox(a, logo, 0), wxRect(118, 20, 199, 46));
    EXPECT_EQ(LogoTextBox(a, wxRect(217, 28, 100, 30), 1), wxRect(17, 20, 199, 46));
    // Without a logo the text gets the whole area.
    EXPECT_EQ(LogoTextBox(a, std::nullopt, 1), a);
    EXPECT_EQ(CentreTextBox(a, 16), wxRect(17, 35, 300, 16));
    // A line of 80 does not fit into a height of 46, so the area is returned as it is and the box
    // does not grow beyond it.
    EXPECT_EQ(CentreTextBox(a, 80), a);
}

// A row with an empty alarm text is skipped together with its name. Each remaining row ends with
// two spaces, the last one too, so the text does not run into its own beginning when it is
// repeated.
TEST(TopBarLogoRules, ScrollingTextTakesTheRowsWithAnAlarm)
{
    EXPECT_EQ(AlarmScrollText({{L"A1", L"overspeed"}, {L"B2", L""}, {L"C3", L"fatigue"}}),
              L"A1:overspeed  C3:fatigue  ");
    EXPECT_EQ(AlarmScrollText({{L"B2", L""}}), L"");
}

} // namespace top_bar_rules_test
