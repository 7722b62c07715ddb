// The parameters settings page's rules: rows per edition and server, the
// idle-logout list, the GPS update check, the restart decision and what
// opening and saving write.
#include "tarvenor/shell/settings/dlg_sys_param_rules.h"
#include "tarvenor/tests/settings_rules_support.h"

#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

namespace sys_param_rules_test {

using namespace sys_param_rules;
using settings_rules_test::WrittenInt;

// A server of generation seven. The default of 6 is the value that shows row 15, while 5 hides it,
// so tests that pass nothing start with every row visible.
Context V7Context(int byte297 = 6)
{
    Context context;
    context.serverV7 = true;
    context.appInfoByte297 = byte297;
    return context;
}

TEST(SysParamRules, GpsUpdateSecondsOutside2To180AreRefusedAndNothingIsWritten)
{
    // Both limits are allowed: 2 and 180 are written, while 1 and 181 just outside are refused. An
    // empty text is refused in the same way as "0".
    const struct {
        const wchar_t* text;
        std::optional<int> writtenMs; // none: refused
    } cases[] = {{L"1", std::nullopt}, {L"181", std::nullopt}, {L"0", std::nullopt}, {L"", std::nullopt},
                 {L"2", 2000},         {L"180", 180000},       {L"30", 30000}};
    for (const auto& c : cases) {
        Stored stored;
        // Differs from every accepted value in the table. The time is written only when it
        // changed, so a case of 5 seconds would show no write.
        stored.gpsUpdateMs = 5000;
        Opening opening = Open(Context{}, stored);
        opening.shown.gpsSecondsText = c.text;
        // With this change pending, a refusal has to drop the whole save: no writes, no language
        // index and no restart, not just the bad field.
        opening.shown.langIndex = 1; // a change that would ask for a restart
        const SaveResult result = Save(Context{}, stored, 0, opening.shown);
        if (!c.writtenMs) {
            ASSERT_TRUE(result.refusal) << c.text;
            // Every refused text gives the same refusal, whether it is too small, too large or
            // empty.
            EXPECT_EQ(*result.refusal, (Refusal{84402, {}, 1004})) << c.text;
            EXPECT_TRUE(result.writes.empty()) << c.text;
            EXPECT_EQ(result.saveLangIndex, -1) << c.text;
            EXPECT_FALSE(result.restartChanged) << c.text;
        } else {
            EXPECT_FALSE(result.refusal) << c.text;
            // The text is in seconds and the stored value in milliseconds, so "30" is written as
            // 30 * 1000 = 30000.
            EXPECT_EQ(WrittenInt(result.writes, 92), c.writtenMs) << c.text;
        }
    }
}

TEST(SysParamRules, GpsUpdateTimeIsShownInSecondsAndWrittenOnlyWhenChanged)
{
    Stored stored;
    stored.gpsUpdateMs = 7000;
    const Opening opening = Open(Context{}, stored);
    EXPECT_EQ(opening.shown.gpsSecondsText, L"7");
    // 7000 ms is shown as "7", and saving that text untouched leaves the stored time out of the
    // writes.
    EXPECT_EQ(WrittenInt(Save(Context{}, stored, 0, opening.shown).writes, 92), std::nullopt);
}

TEST(SysParamRules, OnlyALanguageOrStyleChangeAsksForARestart)
{
    // The page opens with language 0 and style index 1, so the first row is the unchanged page and
    // each of the others changes one or both.
    const struct {
        int langIndex;
        int styleIndex;
        bool restart;
    } cases[] = {{0, 1, false}, {2, 1, true}, {0, 0, true}, {2, 0, true}};
    for (const auto& c : cases) {
        Stored stored;
        stored.langIndex = 0;
        // The style is stored counting from 1 and shown counting from 0: a stored 2 selects index
        // 1, and saving writes the index plus 1.
        stored.uiStyle = 2;
        Opening opening = Open(Context{}, stored);
        ASSERT_EQ(opening.shown.uiStyleIndex, 1);
        opening.shown.langIndex = c.langIndex;
        opening.shown.uiStyleIndex = c.styleIndex;
        const SaveResult result = Save(Context{}, stored, 0, opening.shown);
        EXPECT_EQ(result.restartChanged, c.restart) << c.langIndex << "," << c.styleIndex;
        // The language comes back in its own field, and it is filled in even when unchanged. The
        // style is likewise written on every accepted save here.
        EXPECT_EQ(result.saveLangIndex, c.langIndex);
        EXPECT_EQ(WrittenInt(result.writes, 37), c.styleIndex + 1);
    }
}

TEST(SysParamRules, IdleLogoutShowsItsEntryAndATimeNotListedSelectsNothingAndIsKept)
{
    const ListItems list = IdleLogoutList();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0], (settings_rules::ListItem{39040, -1, {}, 0}));
    EXPECT_EQ(list[5], (settings_rules::ListItem{39039, 60, {}, 3600}));

    // 120 matches no entry, so nothing is selected and the save leaves the value out, which keeps
    // it in the store. The listed times are written back even when they did not change.
    const struct {
        int stored;
        int index;
        std::optional<int> written;
    } cases[] = {{0, 0, 0}, {600, 1, 600}, {900, 2, 900}, {1800, 3, 1800}, {2700, 4, 2700}, {3600, 5, 3600},
                 {120, -1, std::nullopt}};
    for (const auto& c : cases) {
        Stored stored;
        stored.timeLogout = c.stored;
        const Opening opening = Open(Context{}, stored);
        EXPECT_EQ(opening.shown.idleLogoutIndex, c.index) << c.stored;
        EXPECT_EQ(WrittenInt(Save(Context{}, stored, 0, opening.shown).writes, 81), c.written) << c.stored;
    }
}

TEST(SysParamRules, IoNameShowOffHidesTheRowAndForcesEnableTo0AtEveryOpening)
{
    Stored stored;
    stored.ioShow = 0;
    // Stored as on, so that opening has something to force off. Both the written value and the
    // check box must come out as off, whatever the store holds.
    stored.ioEnable = 1;
    stored.ioText = L"Door";
    const Opening opening = Open(Context{}, stored);
    EXPECT_FALSE(opening.rows[kRowIoName]);
    EXPECT_EQ(WrittenInt(opening.writes, 82), 0);
    EXPECT_FALSE(opening.shown.ioEnable);

    // The stored check is still 1 here, because Open returns its writes and does not change the
    // values passed in. With the row shown it is therefore displayed as it was stored.
    stored.ioShow = 1;
    const Opening shown = Open(Context{}, stored);
    EXPECT_TRUE(shown.rows[kRowIoName]);
    EXPECT_EQ(WrittenInt(shown.writes, 82), std::nullopt);
    EXPECT_TRUE(shown.shown.ioEnable);
    EXPECT_EQ(shown.shown.ioText, L"Door");
}

TEST(SysParamRules, IoNameIsWrittenWholeOnlyWhenTheCheckOrTheTextChanged)
{
    Stored stored;
    stored.ioEnable = 1;
    stored.ioText = L"Door";
    Opening opening = Open(Context{}, stored);
    SaveResult result = Save(Context{}, stored, 0, opening.shown);
    // Nothing was edited, so neither the check nor the text is written.
    EXPECT_FALSE(result.ioNameChanged);
    EXPECT_EQ(WrittenInt(result.writes, 82), std::nullopt);

    // 15 characters, of which the first ten are stored: "Rear door " with its trailing space. The
    // check did not change but is written along with the text.
    opening.shown.ioText = L"Rear door 12345";
    result = Save(Context{}, stored, 0, opening.shown);
    EXPECT_TRUE(result.ioNameChanged);
    EXPECT_EQ(WrittenInt(result.writes, 82), 1);
    EXPECT_EQ(settings_rules_test::Written(result.writes, 83), (std::variant<int, std::wstring>(L"Rear door ")));
}

TEST(SysParamRules, RowsFollowEditionServerAndSwitches)
{
    // Turns the row flags into the indexes of the hidden rows, so a failing comparison names the
    // rows that differ.
    auto hidden = [](const std::array<bool, kRowCount>& rows) {
        std::vector<int> out;
        for (int i = 0; i < kRowCount; ++i) {
            if (!rows[static_cast<size_t>(i)])
                out.push_back(i);
        }
        return out;
    };
    Stored stored;
    // Default settings on this server hide nothing. Every hidden row in the cases below thus comes
    // from the one thing that case changes.
    EXPECT_EQ(hidden(VisibleRows(V7Context(6), stored)), std::vector<int>{});
    EXPECT_EQ(hidden(VisibleRows(V7Context(5), stored)), std::vector<int>{15});
    // A server of another generation loses row 13 as well as row 15.
    EXPECT_EQ(hidden(VisibleRows(Context{}, stored)), (std::vector<int>{13, 15}));

    Context edition0 = V7Context();
    edition0.editions.mask = 1 << 0;
    // Row 15 is hidden here although the context has the 6 that would show it, so the edition
    // outweighs the server. Edition bit 3 hides the same rows and also 0 and 2.
    EXPECT_EQ(hidden(VisibleRows(edition0, stored)), (std::vector<int>{5, 6, 7, 8, 9, 12, 13, 14, 15}));
    Context edition3 = V7Context();
    edition3.editions.mask = 1 << 3;
    EXPECT_EQ(hidden(VisibleRows(edition3, stored)), (std::vector<int>{0, 2, 5, 6, 7, 8, 9, 12, 13, 14, 15}));

    // Row 14 has two separate switches, the context's playback flag and the stored recSearchHide.
    // Either one is enough to hide it.
    Context noPlayback = V7Context();
    noPlayback.showPlayback = false;
    EXPECT_EQ(hidden(VisibleRows(noPlayback, stored)), std::vector<int>{14});
    Stored recHidden;
    recHidden.recSearchHide = 1;
    EXPECT_EQ(hidden(VisibleRows(V7Context(), recHidden)), std::vector<int>{14});

    Stored noCityWnd;
    noCityWnd.showCityWnd = 0;
    // Set so that hiding the row has an effect on the settings: opening also writes 0 over this
    // stored 1, so a hidden switch does not stay on.
    noCityWnd.showCity = 1;
    const Opening opening = Open(V7Context(), noCityWnd);
    EXPECT_EQ(hidden(opening.rows), std::vector<int>{12});
    EXPECT_EQ(WrittenInt(opening.writes, 85), 0);

    EXPECT_FALSE(Open(Context{}, stored).showTopBarButtons);
    Context edition12;
    edition12.editions.mask = 1 << 12;
    EXPECT_TRUE(Open(edition12, stored).showTopBarButtons);
}

TEST(SysParamRules, GenerationSevenSwitchesAreWrittenOnlyWhenChangedAndOnThatServer)
{
    Stored stored;
    Opening opening = Open(V7Context(6), stored);
    // All three differ from their stored values, since a switch left as it was would not be
    // written.
    opening.shown.eventMenu = true;
    opening.shown.chuanStandard = true;
    opening.shown.openLog = true;
    SaveResult result = Save(V7Context(6), stored, 0, opening.shown);
    EXPECT_EQ(WrittenInt(result.writes, 86), 1);
    EXPECT_EQ(WrittenInt(result.writes, 168), 1);
    EXPECT_EQ(WrittenInt(result.writes, 53), 1);
    EXPECT_TRUE(result.eventMenuChanged);
    EXPECT_TRUE(result.openLogChanged);

    // The same checked controls are saved for other servers. Save looks at the context again and
    // does not rely on the rows having been hidden: with 5 the second switch is dropped, and
    // without generation seven the event menu is dropped along with its changed flag.
    result = Save(V7Context(5), stored, 0, opening.shown);
    EXPECT_EQ(WrittenInt(result.writes, 168), std::nullopt);
    result = Save(Context{}, stored, 0, opening.shown);
    EXPECT_EQ(WrittenInt(result.writes, 86), std::nullopt);
    EXPECT_FALSE(result.eventMenuChanged);
}

TEST(SysParamRules, SaveWritesThePlainSettingsFromTheControls)
{
    Stored stored;
    Opening opening = Open(Context{}, stored);
    EXPECT_EQ(opening.shown.devLostText, L"72");
    // The number does not fit an int. It is held at the largest one, 2147483647, and does not wrap
    // round to some other value.
    opening.shown.devLostText = L"99999999999"; // beyond 32 bits
    opening.shown.autoLogin = true;
    opening.shown.imagePath = L"/tmp/shots/";
    opening.shown.selectAllOnline = false;
    const SaveResult result = Save(Context{}, stored, 0, opening.shown);
    EXPECT_EQ(WrittenInt(result.writes, 67), 2147483647);
    EXPECT_EQ(WrittenInt(result.writes, 43), 1);
    EXPECT_EQ(WrittenInt(result.writes, 71), 0);
    EXPECT_EQ(WrittenInt(result.writes, 94), 1);
    EXPECT_EQ(WrittenInt(result.writes, 90), 1);
    EXPECT_EQ(settings_rules_test::Written(result.writes, 23), (std::variant<int, std::wstring>(L"/tmp/shots/")));
}

TEST(SysParamRules, BrowsedFolderEndsWithOneSlash)
{
    // The slash is added only when it is missing, so browsing to the same folder twice does not
    // lengthen the path.
    EXPECT_EQ(BrowsedFolder(L"/home/op/pictures"), L"/home/op/pictures/");
    EXPECT_EQ(BrowsedFolder(L"/home/op/pictures/"), L"/home/op/pictures/");
}

TEST(SysParamRulesStore, ASaveRoundTripsThroughTheStore)
{
    device_tree_env::StartSession(L"paramrules");
    CConfigPelquinINI& store = *CStaticObject<CConfigPelquinINI>::GetInstance();
    // The test starts from its own values: an idle time that is not in the list, the IO name row
    // switched off, and its check on, which opening must reset.
    settings_rules::ApplyWrites(store, {{81, 120}, {84, 0}, {82, 1}});
    Opening opening = Open(Context{}, ReadStored(store, 0));
    EXPECT_EQ(opening.shown.idleLogoutIndex, -1);
    // Applied before the save, in the order the page uses. Only then does the store hold the check
    // as 0.
    settings_rules::ApplyWrites(store, opening.writes);
    EXPECT_EQ(ReadStored(store, 0).ioEnable, 0);

    opening.shown.gpsSecondsText = L"180";
    opening.shown.devLostText = L"5";
    // Compares with a fresh reading, so the opening's writes already count as stored and are not
    // taken for changes by the user.
    const SaveResult result = Save(Context{}, ReadStored(store, 0), 0, opening.shown);
    ASSERT_FALSE(result.refusal);
    settings_rules::ApplyWrites(store, result.writes);
    const Stored again = ReadStored(store, 0);
    // The upper limit of 180 seconds passes and comes back from the store as 180 * 1000 ms.
    EXPECT_EQ(again.gpsUpdateMs, 180000);
    EXPECT_EQ(again.devLostTime, 5);
    // No idle entry was selected, so the save wrote none and the unlisted 120 is still there after
    // the whole round.
    EXPECT_EQ(again.timeLogout, 120);
}

} // namespace sys_param_rules_test
