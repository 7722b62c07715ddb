// The top bar's System, View and Settings menus as entry lists, built from
// plain contexts: entries in order with their commands, captions (texts
// shown as "T<id>", hot-key texts from a table) and check marks.
#include "controls/base/language.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/tests/menu_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>


namespace top_bar_menus_test {

namespace {

using namespace top_bar_menus;
using Entries = std::vector<PopupMenuItem>;

// A default-constructed item is what the menus use as a separator, so the expected lists can be
// compared with the built ones by ==.
const PopupMenuItem kSep{};

// Stands in for the language table: the caption shows which text id the builder asked for, so a
// wrong id fails the comparison.
std::wstring T(int id) { return L"T" + std::to_wstring(id); }

// An entry captioned by text id, with the hot key's text after a tab.
PopupMenuItem E(int command, int textId, const std::wstring& key = L"", bool checked = false)
{
    // Without a key there is no tab either: E(32906, 33027, L"F11") has the text "T33027\tF11",
    // while E(57664, 33020) has just "T33020". The text id is kept in the item as well and takes
    // part in the comparison.
    return {command, key.empty() ? T(textId) : T(textId) + L"\t" + key, checked, textId};
}

PopupMenuItem Checked(int command, int textId, const std::wstring& key = L"") { return E(command, textId, key, true); }

// Hot keys as the operator set them; 4102 has no key.
const std::map<int, std::wstring> kKeys = {
    {4098, L"F11"}, {4100, L"Ctrl+1"}, {4101, L"Ctrl+2"}, {4103, L"Ctrl+4"}, {4104, L"Ctrl+5"}, {4105, L"Ctrl+6"},
    {4106, L"Alt+1"}, {4107, L"Alt+2"}, {4116, L"Alt+Q"},
};

// Supplies just the two text sources. Rights, editions and switches keep the defaults of Context,
// and each test sets what it is about.
Context Base()
{
    Context c;
    c.text = T;
    c.hotKeyText = [](int id) {
        const auto it = kKeys.find(id);
        // An empty string tells the builder that the id has no hot key, so the caption gets no
        // tab.
        return it == kKeys.end() ? std::wstring() : it->second;
    };
    return c;
}

// The builder inserts at the cursor and moves it on. Starting from an empty menu it must end at
// the item count, separators included; a cursor left behind would put a caller's next entry in the
// wrong place.
Entries System(const Context& c)
{
    CMenuManager menu;
    int cursor = 0;
    BuildSystemMenu(menu, cursor, c);
    EXPECT_EQ(static_cast<size_t>(cursor), menu.GetItems().size());
    return menu.GetItems();
}

// The type chooses the checked page, and subType matters for page plug-ins, where it is the
// plug-in's index.
Entries View(const Context& c, int type, int subType = 0)
{
    CMenuManager menu;
    BuildViewMenu(menu, type, subType, c);
    return menu.GetItems();
}

Entries Settings(const Context& c)
{
    CMenuManager menu;
    BuildSettingsMenu(menu, c);
    return menu.GetItems();
}

// Edition 3 drops 32910 together with the separator after it, and edition 18 puts 32917 in the
// place of 32872. The last case shows that the two rules are independent and combine.
TEST(TopBarMenus, SystemMenuByEdition)
{
    struct Case {
        std::set<int> editions;
        Entries expected;
    };
    const std::vector<Case> cases = {
        {{}, {E(32910, 33042), kSep, E(57664, 33020), kSep, E(32872, 33002)}},
        {{3}, {E(57664, 33020), kSep, E(32872, 33002)}},
        {{18}, {E(32910, 33042), kSep, E(57664, 33020), kSep, E(32917, 81002)}},
        {{3, 18}, {E(57664, 33020), kSep, E(32917, 81002)}},
    };
    for (const Case& c : cases) {
        // A fresh context for each case, so editions do not pile up from one case to the next.
        Context context = Base();
        context.editions = c.editions;
        EXPECT_EQ(System(context), c.expected) << ::testing::PrintToString(c.editions);
    }
}

// The end of every View menu whose current layout type is 0..4: the event
// panel entry, then full screen.
Entries Tail(bool eventPanelChecked)
{
    return {kSep, PopupMenuItem{32941, T(10011), eventPanelChecked, 10011}, kSep, E(32906, 33027, L"F11")};
}

// Takes the head by value and appends to that copy, so lists shared between cases, such as the
// tails, stay unchanged.
Entries Join(Entries head, const Entries& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Either a single layout entry or the group of four appears. The hot key belongs to the position
// and not to the command: 32776 shows Ctrl+2 when it stands alone but no key within the four, and
// 32774 changes from Ctrl+4 to Ctrl+1.
TEST(TopBarMenus, ViewMenuLayoutEntriesByLayoutSwitches)
{
    struct Case {
        const char* name;
        bool mapButton, realVideo, realMap, edition11;
        int type;
        Entries layouts;
    };
    // In the last case, without the live map, text 10016 replaces 10006, and the two combined
    // layouts get captions joined from two texts. Those joined captions have no single text id, so
    // the id stays at its default there.
    const std::vector<Case> cases = {
        {"no map button", false, true, true, false, 0, {Checked(32776, 10007, L"Ctrl+2")}},
        {"no map button, other type", false, true, true, false, 1, {E(32776, 10007, L"Ctrl+2")}},
        {"edition 11", true, true, true, true, 1, {Checked(32774, 10006, L"Ctrl+4")}},
        {"no live video", true, false, true, false, 0, {E(32774, 10006, L"Ctrl+4")}},
        {"four, type 1", true, true, true, false, 1,
         {Checked(32774, 10006, L"Ctrl+1"), E(32776, 10007), E(32772, 10023, L"Ctrl+4"), E(32828, 10008, L"Ctrl+2")}},
        {"four, type 0", true, true, true, false, 0,
         {E(32774, 10006, L"Ctrl+1"), Checked(32776, 10007), E(32772, 10023, L"Ctrl+4"), E(32828, 10008, L"Ctrl+2")}},
        {"four, type 3", true, true, true, false, 3,
         {E(32774, 10006, L"Ctrl+1"), E(32776, 10007), Checked(32772, 10023, L"Ctrl+4"), E(32828, 10008, L"Ctrl+2")}},
        {"four without the live map, type 2", true, true, false, false, 2,
         {E(32774, 10016, L"Ctrl+1"), E(32776, 10007), PopupMenuItem{32772, L"T10016/T10007\tCtrl+4"},
          PopupMenuItem{32828, L"T10007/T10016\tCtrl+2", true}}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.showMapButton = c.mapButton;
        context.showRealVideo = c.realVideo;
        context.showRealMap = c.realMap;
        if (c.edition11)
            context.editions.insert(11);
        // The layout type goes in twice, through the context and as the builder's argument. The
        // cases here keep the two equal.
        context.currentLayoutType = c.type;
        EXPECT_EQ(View(context, c.type), Join(c.layouts, Tail(false))) << c.name;
    }
}

// The four layout entries, the one of layout type t checked.
Entries FourLayouts(int t)
{
    // The check marks do not follow the order of the entries: type 0 checks the second, 1 the
    // first, 2 the fourth and 3 the third. A type of 4 or more checks none of them, because a page
    // entry further down carries the mark then.
    return {E(32774, 10006, L"Ctrl+1", t == 1), E(32776, 10007, L"", t == 0), E(32772, 10023, L"Ctrl+4", t == 3),
            E(32828, 10008, L"Ctrl+2", t == 2)};
}

// The end of the menu for layout types without an event panel entry, such as 5 and 7.
const Entries kFullScreenOnly = {kSep, E(32906, 33027, L"F11")};

// Right 631 brings the track page and 641 the playback page, and the track page also needs
// showTrack. One separator precedes the group however many pages it has, and with no page at all
// that separator is missing too.
TEST(TopBarMenus, ViewMenuPagesByRightsAndLayout)
{
    const PopupMenuItem track = E(32937, 10024, L"Ctrl+5");
    const PopupMenuItem playback = E(32939, 69311, L"Ctrl+6");
    struct Case {
        const char* name;
        std::set<int> privileges;
        bool showTrack;
        int type;
        Entries middle;
    };
    const std::vector<Case> cases = {
        {"both pages", {631, 641}, true, 0, {kSep, track, playback}},
        {"track page current", {631, 641}, true, 4, {kSep, E(32937, 10024, L"Ctrl+5", true), playback}},
        {"playback page current", {631, 641}, true, 5, {kSep, track, E(32939, 69311, L"Ctrl+6", true)}},
        {"track right, layout without track", {631, 641}, false, 0, {kSep, playback}},
        {"track page only", {631}, true, 0, {kSep, track}},
        {"no rights", {}, true, 0, {}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.privileges = c.privileges;
        context.showTrack = c.showTrack;
        context.currentLayoutType = c.type;
        // Type 5 has no event panel entry, so its menu ends with full screen directly after one
        // separator.
        const Entries tail = c.type == 5 ? kFullScreenOnly : Tail(false);
        EXPECT_EQ(View(context, c.type), Join(Join(FourLayouts(c.type), c.middle), tail)) << c.name;
    }
}

// Plug-in i uses command 40000 + i and hot key 4106 + i, so index 0 shows Alt+1 and index 10 reads
// id 4116, Alt+Q. Index 2 has neither a caption nor a key and still keeps its place as an entry
// with empty text, so the later commands do not shift.
TEST(TopBarMenus, ViewMenuPagePluginsWithHotKeysForTheFirstEleven)
{
    Context context = Base();
    context.showReport = true;
    for (int i = 0; i < 13; ++i)
        context.pagePluginCaptions.push_back(i == 2 ? L"" : L"Page " + std::to_wstring(i));
    context.currentLayoutType = 7;
    const Entries menu = View(context, 7, 11);

    Entries expected = FourLayouts(7);
    expected.push_back(kSep);
    // Holds the indexes whose text is special or worth spelling out. Any other index falls back to
    // "Page i" without a key, as the key table has no text for its id.
    const std::map<int, std::wstring> shown = {
        {0, L"Page 0\tAlt+1"}, {1, L"Page 1\tAlt+2"}, {2, L""}, {10, L"Page 10\tAlt+Q"},
        {11, L"Page 11"}, {12, L"Page 12"}};
    for (int i = 0; i < 13; ++i) {
        const auto it = shown.find(i);
        // No text id is given, because these captions come from the plug-ins and not from the
        // language table. Index 11 is checked, since the menu was built with sub-type 11.
        expected.push_back({40000 + i, it != shown.end() ? it->second : L"Page " + std::to_wstring(i), i == 11});
    }
    // Layout type 7 has no event panel entry.
    expected.push_back(kSep);
    expected.push_back(E(32906, 33027, L"F11"));
    EXPECT_EQ(menu, expected);

    // A hot key with a text on a plug-in without a caption: the key alone.
    context.hotKeyText = [](int id) { return id == 4106 ? std::wstring(L"Alt+1") : std::wstring(); };
    // Index 5 is the first plug-in: four layout entries and one separator come before it.
    EXPECT_EQ(View(context, 7, 0)[5], (PopupMenuItem{40000, L"Page 0\tAlt+1", true}));
    context.pagePluginCaptions[0].clear();
    EXPECT_EQ(View(context, 7, 0)[5], (PopupMenuItem{40000, L"\tAlt+1", true}));
}

// The event panel's mark comes from showRealRun on the map layout and from showTrackInfo on the
// track page. The first four cases set the two switches to opposite values, so reading the wrong
// one would fail.
TEST(TopBarMenus, ViewMenuChecksAtMostOnePageAndTheEventPanelByItsOwnSetting)
{
    struct Case {
        const char* name;
        int type, current;
        bool showRealRun, showTrackInfo;
        bool eventEntry, eventChecked;
    };
    const std::vector<Case> cases = {
        {"map, running list on", 0, 0, true, false, true, true},
        {"map, running list off", 0, 0, false, true, true, false},
        {"track page, track info on", 4, 4, false, true, true, true},
        {"track page, track info off", 4, 4, true, false, true, false},
        {"playback page", 5, 5, true, true, false, false},
        {"type 6", 6, 6, true, true, false, false},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.privileges = {631, 641};
        context.showReport = true;
        context.pagePluginCaptions = {L"Report"};
        context.currentLayoutType = c.current;
        context.showRealRun = c.showRealRun;
        context.showTrackInfo = c.showTrackInfo;
        const Entries menu = View(context, c.type);
        int pageChecks = 0;
        bool eventEntry = false;
        bool eventChecked = false;
        for (const PopupMenuItem& item : menu) {
            // The event panel's mark is a setting and not a page, so it is kept out of the page
            // count.
            if (item.command == 32941) {
                eventEntry = true;
                eventChecked = item.checked;
            } else if (item.checked) {
                ++pageChecks;
            }
        }
        // Type 6 has no entry in this menu, so nothing is checked. For the other types exactly one
        // mark is expected.
        EXPECT_EQ(pageChecks, c.type == 6 ? 0 : 1) << c.name;
        EXPECT_EQ(eventEntry, c.eventEntry) << c.name;
        EXPECT_EQ(eventChecked, c.eventChecked) << c.name;
        EXPECT_EQ(menu.back(), E(32906, 33027, L"F11")) << c.name;
    }
}

// Reports shown but no page plug-in and no page rights: the pending
// separator and the one before the event panel both stay.
TEST(TopBarMenus, ViewMenuKeepsBothSeparatorsWithoutPages)
{
    // The expected list has two separators in a row, one opened for the report pages and one that
    // belongs to the event panel. A builder that tidied up doubled separators would fail here.
    Context context = Base();
    context.showReport = true;
    EXPECT_EQ(View(context, 0), Join(Join(FourLayouts(0), {kSep}), Tail(false)));
}

// Each right brings one entry: 663 gives 32908, 664 gives 32887 and 661 gives 32871. Edition 3
// leaves out 32871 and both closing entries whatever the rights are, so without rights its menu is
// empty.
TEST(TopBarMenus, SettingsMenuByRightsAndEdition)
{
    // Begins with a separator, so it fits only behind another entry. The case without rights
    // therefore writes the two entries out, as a menu must not start with a separator.
    const Entries tail = {kSep, E(33029, 80009), kSep, E(33041, 84603)};
    struct Case {
        const char* name;
        std::set<int> privileges;
        bool edition3;
        Entries expected;
    };
    const std::vector<Case> cases = {
        {"all three rights", {661, 663, 664}, false,
         Join({E(32908, 33032), kSep, E(32887, 33035), kSep, E(32871, 33018)}, tail)},
        {"without system settings", {661, 664}, false, Join({E(32887, 33035), kSep, E(32871, 33018)}, tail)},
        {"alarm configuration only", {661}, false, Join({E(32871, 33018)}, tail)},
        {"no rights", {}, false, {E(33029, 80009), kSep, E(33041, 84603)}},
        {"edition 3", {661, 663, 664}, true, {E(32908, 33032), kSep, E(32887, 33035)}},
        {"edition 3, recording only", {661, 664}, true, {E(32887, 33035)}},
        {"edition 3, no rights", {}, true, {}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.privileges = c.privileges;
        if (c.edition3)
            context.editions.insert(3);
        EXPECT_EQ(Settings(context), c.expected) << c.name;
    }
}

// Opens the gates of the optional settings entries at once, so a test can close one and see what
// disappears. Privileges stay unset, which keeps the three entries that depend on rights out of
// the expected list.
Context Everything()
{
    Context c = Base();
    c.showAlarmShield = true;
    c.oilSetupMenu = true;
    c.editions = {11};
    c.serverV7 = true;
    c.decoderCardLibrary = true;
    c.showTalkback = true;
    c.eventMenu = true;
    c.alarmCentreLoaded = true;
    c.alarmCentreLoggedIn = true;
    c.chuanStandard = true;
    // One above the highest level that still hides the provincial entries; the case with level 5
    // checks the other side of that limit.
    c.serverLevel = 6;
    c.ioAlarmEnable = true;
    return c;
}

// The full list is the reference, and the expectation for each closed gate is derived from it.
// This also checks the order of the entries that remain.
TEST(TopBarMenus, SettingsMenuGatedEntriesInOrder)
{
    const Entries all = {E(32938, 69000), kSep, E(32998, 27086), kSep, E(33023, 70217), kSep, E(33309, 69004), kSep,
                         E(33317, 33123), kSep, E(33329, 39654), kSep, E(33393, 83052), kSep,
                         PopupMenuItem{33337, L"T30100(T30102)", false, 30100}, kSep, E(33347, 67100), kSep,
                         E(33354, 84309), kSep, E(32806, 84310), kSep, PopupMenuItem{33377, L"IO报警状态时间配置"},
                         kSep, E(33029, 80009), kSep, E(33041, 84603)};
    EXPECT_EQ(Settings(Everything()), all);

    // Each switch taken away removes its entries and their separators only.
    const auto without = [&](std::initializer_list<int> commands) {
        // Copies the full list without the given commands. Dropping 33023 finds the separator
        // before it at the end of rest and removes that one, and the separator after it then
        // follows 32998. Neighbours such as 33347, 33354 and 32806 go the same way one after the
        // other.
        Entries rest;
        bool skipSeparator = false;
        for (const PopupMenuItem& item : all) {
            bool drop = false;
            for (int command : commands)
                drop = drop || item.command == command;
            if (drop) {
                if (rest.empty())
                    skipSeparator = true; // the first entry goes with the separator after it
                else
                    rest.pop_back(); // its separator
            } else if (item.IsSeparator() && skipSeparator) {
                skipSeparator = false;
            } else {
                rest.push_back(item);
            }
        }
        return rest;
    };
    struct Case {
        const char* name;
        std::function<void(Context&)> change;
        std::initializer_list<int> gone;
    };
    // Some entries have several gates. 33393 needs both the V7 server and the event menu. 33347,
    // 33354 and 32806 need the V7 server, the provincial switch and a level above 5. 32998 goes
    // with shield 505, with edition 19 or with its own setting off.
    const std::vector<Case> cases = {
        {"oil shielded", [](Context& c) { c.privilegeShields = {505}; }, {32998}},
        {"oil in edition 19", [](Context& c) { c.editions.insert(19); }, {32998}},
        {"oil setting off", [](Context& c) { c.oilSetupMenu = false; }, {32998}},
        {"not edition 11", [](Context& c) { c.editions.clear(); }, {33023}},
        {"V6 server", [](Context& c) { c.serverV7 = false; }, {33309, 33393, 33347, 33354, 32806}},
        {"no decoder card", [](Context& c) { c.decoderCardLibrary = false; }, {33317}},
        {"no talkback", [](Context& c) { c.showTalkback = false; }, {33329}},
        {"no alarm shield", [](Context& c) { c.showAlarmShield = false; }, {32938}},
        {"event menu off", [](Context& c) { c.eventMenu = false; }, {33393}},
        {"no alarm centre", [](Context& c) { c.alarmCentreLoaded = false; }, {33337}},
        {"server level 5", [](Context& c) { c.serverLevel = 5; }, {33347, 33354, 32806}},
        {"not provincial", [](Context& c) { c.chuanStandard = false; }, {33347, 33354, 32806}},
        {"IO setting off", [](Context& c) { c.ioAlarmEnable = false; }, {33377}},
    };
    for (const Case& c : cases) {
        Context context = Everything();
        c.change(context);
        EXPECT_EQ(Settings(context), without(c.gone)) << c.name;
    }

    // Being logged out does not remove the entry as an unloaded alarm centre does. Only the text
    // in brackets changes, from 30102 to 30103.
    Context loggedOut = Everything();
    loggedOut.alarmCentreLoggedIn = false;
    const Entries menu = Settings(loggedOut);
    const auto centre = std::find_if(menu.begin(), menu.end(), [](const PopupMenuItem& i) { return i.command == 33337; });
    // Stops the test before the iterator is dereferenced if the entry is missing.
    ASSERT_NE(centre, menu.end());
    EXPECT_EQ(*centre, (PopupMenuItem{33337, L"T30100(T30103)", false, 30100}));
}

// The three calls share one cursor, so their entries line up in call order. Three entries with two
// separators between them leave it at 5.
TEST(TopBarMenus, SingleEntriesForListWindowsInsertAtTheCursor)
{
    Context context = Everything();
    CMenuManager menu;
    int cursor = 0;
    AddCheckPostToneItem(menu, cursor, context);
    AddPlatformLinkItem(menu, cursor, context);
    AddPlatformAlarmQueryItem(menu, cursor, context);
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(menu.GetItems(), (Entries{E(33393, 83052), kSep, E(33354, 84309), kSep, E(32806, 84310)}));

    // The three entries need the V7 server. Without it the cursor must stay at 0 and no stray
    // separator may be left behind.
    context.serverV7 = false;
    CMenuManager none;
    cursor = 0;
    AddCheckPostToneItem(none, cursor, context);
    AddPlatformLinkItem(none, cursor, context);
    AddPlatformAlarmQueryItem(none, cursor, context);
    EXPECT_EQ(cursor, 0);
    EXPECT_TRUE(none.GetItems().empty());
}

// The commands that must not pass include full screen, a layout, a settings entry, the About entry
// and the first page plug-in.
TEST(TopBarMenus, OnlyTheEventPanelPassesToTheMainWindow)
{
    EXPECT_TRUE(PassesToMainWindow(32941));
    for (int command : {32906, 32774, 32908, 57664, 40000})
        EXPECT_FALSE(PassesToMainWindow(command)) << command;
}

// Without text or key functions the menus read the language table (the
// English texts shipped) and the program's hot-key records.
TEST(TopBarMenus, CaptionsFromTheLanguageTableAndTheHotKeyManager)
{
    // Goes up from this source file's path to the root of the source tree, so the test needs the
    // tree in place when it runs.
    const std::filesystem::path english =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "dist/Language/english";
    CLanguage::GetInstance()->SetLanguageFile(english.wstring()); // 0 when it is the current file already
    CHotKeyItem fullScreen;
    fullScreen.Reset(4098);
    // The record ties key 122, which shows as F11 in the View menu below, to the full-screen
    // command 32906.
    fullScreen.Init(false, false, false, false, 122, wnd::kNoTarget, 0x111, 32906, 0);
    fullScreen.SetActive(true);
    // The manager is shared by the whole process, so a record left under 4098 is removed before
    // the add, which must report 0.
    CHotKeyMgr::GetInstance()->RemoveItem(4098);
    ASSERT_EQ(CHotKeyMgr::GetInstance()->AddItem(fullScreen), 0);

    // Neither text nor hotKeyText is set, and that is what sends the menus to the two singletons.
    Context context;
    context.privileges = {663, 664};
    Entries system;
    {
        CMenuManager menu;
        int cursor = 0;
        BuildSystemMenu(menu, cursor, context);
        system = menu.GetItems();
    }
    EXPECT_EQ(system, (Entries{{32910, L"Change password", false, 33042}, kSep, {57664, L"About", false, 33020}, kSep,
                               {32872, L"Exit", false, 33002}}));
    const Entries view = View(context, 1);
    EXPECT_EQ(view.front(), (PopupMenuItem{32774, L"Video", true, 10006}));
    EXPECT_EQ(view.back(), (PopupMenuItem{32906, L"Full screen\tF11", false, 33027}));
    const Entries settings = Settings(context);
    // Four entries and three separators. The assertion guards the index 6 used below.
    ASSERT_EQ(settings.size(), 7u);
    EXPECT_EQ(settings[0].text, L"System settings");
    EXPECT_EQ(settings[6].text, L"Hot-key settings");
    // Takes the record out of the shared manager again, so later tests do not find it.
    CHotKeyMgr::GetInstance()->RemoveItem(4098);
}

} // namespace

} // namespace top_bar_menus_test
