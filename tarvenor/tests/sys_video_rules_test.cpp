// The video settings page's rules: the buffer-time and polling checks, how
// stored values show, the close-time lists per edition, the picture count's
// restart decision and what a save writes.
#include "tarvenor/shell/settings/dlg_sys_video_rules.h"
#include "tarvenor/tests/settings_rules_support.h"

#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

namespace sys_video_rules_test {

using namespace sys_video_rules;
using settings_rules_test::WrittenInt;

// Reduces a list to the data value of each entry, in list order, so one comparison checks the
// length, the order and the values together. The other members of an entry are not compared here,
// so a test that cares about them compares a whole ListItem.
std::vector<int> Data(const ListItems& items)
{
    std::vector<int> data;
    for (const auto& item : items)
        data.push_back(item.data);
    return data;
}

TEST(SysVideoRules, SaveChecksBufferTimesThenTheirOrderThenPolling)
{
    // Each refused row breaks one rule and leaves the other fields acceptable, so the expected
    // refusal belongs to that rule. 5/5 is refused like 9/5, so the minimum must be strictly below
    // the maximum. An empty text and "8a" are refused just as numbers outside 2 to 20 are. The
    // last member differs by field: 1003 for the minimum, 1005 for the maximum, 1273 for polling,
    // 0 for the order rule. The two accepted rows sit on the limits: 2, 20 and 10, then 19/20 and
    // 300.
    const struct {
        const wchar_t* min;
        const wchar_t* max;
        const wchar_t* polling;
        std::optional<Refusal> refusal;
    } cases[] = {
        {L"5", L"5", L"30", Refusal{39023, {}, 0}},
        {L"9", L"5", L"30", Refusal{39023, {}, 0}},
        {L"1", L"8", L"30", Refusal{39022, {2, 20}, 1003}},
        {L"", L"8", L"30", Refusal{39022, {2, 20}, 1003}},
        {L"4", L"21", L"30", Refusal{39022, {2, 20}, 1005}},
        {L"4", L"8a", L"30", Refusal{39022, {2, 20}, 1005}},
        {L"4", L"8", L"9", Refusal{39038, {10, 300}, 1273}},
        {L"4", L"8", L"301", Refusal{39038, {10, 300}, 1273}},
        {L"2", L"20", L"10", std::nullopt},
        {L"19", L"20", L"300", std::nullopt},
    };
    for (const auto& c : cases) {
        Stored stored;
        stored.viewCount = 6;
        // Only the three texts under test and the picture count are replaced. Everything else
        // stays as Open filled it, so no other field can cause a refusal.
        Opening opening = Open(Context{}, stored);
        opening.shown.delayMinText = c.min;
        opening.shown.delayMaxText = c.max;
        opening.shown.pollingText = c.polling;
        // The count goes from a stored 6 to 10, a change that would ask for a restart in an
        // accepted save. This gives the restartChanged check for refused rows something to catch.
        opening.shown.viewCount = 10;
        const SaveResult result = Save(Context{}, stored, opening.shown);
        EXPECT_EQ(result.refusal, c.refusal) << c.min << " " << c.max << " " << c.polling;
        // A refusal must leave nothing half done: no writes at all, and no restart request
        // although the picture count was changed.
        if (c.refusal) {
            EXPECT_TRUE(result.writes.empty());
            EXPECT_FALSE(result.restartChanged);
        } else {
            EXPECT_EQ(WrittenInt(result.writes, 27), std::stoi(c.min));
            EXPECT_EQ(WrittenInt(result.writes, 28), std::stoi(c.max));
            EXPECT_EQ(WrittenInt(result.writes, 21), std::stoi(c.polling));
        }
    }
}

TEST(SysVideoRules, StoredBufferTimesOutside2To20ShowAs2And20)
{
    // Each value is judged alone, and one out of range is replaced by its own field's default, not
    // by the nearest limit: a minimum of 21 shows 2, not 20, and a maximum of 1 shows 20, not 2.
    // The pair 20/2 is in range but reversed and shows unchanged, because opening does not check
    // the order; saving does.
    const struct {
        int min, max;
        const wchar_t* shownMin;
        const wchar_t* shownMax;
    } cases[] = {{0, 30, L"2", L"20"}, {4, 8, L"4", L"8"}, {21, 1, L"2", L"20"}, {20, 2, L"20", L"2"}};
    for (const auto& c : cases) {
        Stored stored;
        stored.delayMin = c.min;
        stored.delayMax = c.max;
        const Opening opening = Open(Context{}, stored);
        EXPECT_EQ(opening.shown.delayMinText, c.shownMin);
        EXPECT_EQ(opening.shown.delayMaxText, c.shownMax);
    }
}

TEST(SysVideoRules, CloseListsPerEditionAndTheShownEntry)
{
    // The default list holds 0, then one to ten minutes in steps of 60 seconds, then 15, 30, 45
    // and 60 minutes.
    EXPECT_EQ(Data(CloseTimeList(Editions{})),
              (std::vector<int>{0, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 900, 1800, 2700, 3600}));
    // Bit 0 of the mask gives a shorter list, from three to ten minutes, with neither 0 nor the
    // long times.
    EXPECT_EQ(Data(CloseTimeList(Editions{1 << 0, 0})), (std::vector<int>{180, 240, 300, 360, 420, 480, 540, 600}));
    // Comparing the whole entry ties the displayed number 3 to its stored value of 180 seconds.
    EXPECT_EQ(CloseTimeList(Editions{1 << 0, 0})[0], (settings_rules::ListItem{39039, 3, {}, 180}));
    EXPECT_TRUE(CloseTimeList(Editions{1 << 3, 0}).empty());

    Stored stored;
    stored.videoClose = 100;   // not listed: first entry
    stored.videoAutoClose = 1800;
    stored.voiceClose = 0;
    const Opening opening = Open(Context{}, stored);
    EXPECT_EQ(opening.shown.videoCloseIndex, 0);
    // 0 is at index 0, 60 to 600 take 1 to 10 and 900 takes 11, so 1800 is at 12.
    EXPECT_EQ(opening.shown.videoAutoCloseIndex, 12);
    EXPECT_EQ(opening.shown.voiceCloseIndex, 0);
    // Edition 0 has no 0: a stored 0 shows 3 minutes.
    Context edition0;
    edition0.editions.mask = 1 << 0;
    // Index 0 is also what the default edition gives for a stored 0, so the index alone proves
    // little. The next check shows that the entry there now holds 180.
    EXPECT_EQ(Open(edition0, stored).shown.voiceCloseIndex, 0);
    EXPECT_EQ(Open(edition0, stored).closeTimes[0].data, 180);
    // The page re-reads 33 and 32 when selected.
    EXPECT_EQ(CloseTimeIndex(opening.closeTimes, 3600), 14);
}

TEST(SysVideoRules, CloseTimesWrittenWhenChangedAndKeptWithAnEmptyList)
{
    Stored stored;
    stored.videoClose = 300;
    stored.voiceClose = 300;
    stored.videoAutoClose = 600;
    Opening opening = Open(Context{}, stored);
    SaveResult result = Save(Context{}, stored, opening.shown);
    // Saving without an edit treats the three times differently: 33 and 34 are written only when
    // the choice differs from the stored value, while 32 is written even when it is unchanged.
    EXPECT_EQ(WrittenInt(result.writes, 33), std::nullopt);
    EXPECT_EQ(WrittenInt(result.writes, 34), std::nullopt);
    EXPECT_EQ(WrittenInt(result.writes, 32), 600);
    EXPECT_FALSE(result.videoCloseChanged);

    // Indexes 1 and 2 of the default list stand for 60 and 120 seconds, both different from the
    // stored 300.
    opening.shown.videoCloseIndex = 1;
    opening.shown.voiceCloseIndex = 2;
    result = Save(Context{}, stored, opening.shown);
    EXPECT_EQ(WrittenInt(result.writes, 33), 60);
    EXPECT_EQ(WrittenInt(result.writes, 34), 120);
    EXPECT_TRUE(result.videoCloseChanged);

    Context edition3;
    edition3.editions.mask = 1 << 3;
    const Opening empty = Open(edition3, stored);
    EXPECT_FALSE(empty.rows[kRowVideoClose]);
    // With an empty list there is no entry to select, which shows as -1. Save must take that as no
    // choice and write none of the three keys, not even 32, so the stored times survive.
    EXPECT_EQ(empty.shown.videoAutoCloseIndex, -1);
    result = Save(edition3, stored, empty.shown);
    EXPECT_EQ(WrittenInt(result.writes, 32), std::nullopt);
    EXPECT_EQ(WrittenInt(result.writes, 33), std::nullopt);
    EXPECT_EQ(WrittenInt(result.writes, 34), std::nullopt);
}

TEST(SysVideoRules, PictureCountShownByEntryAndAChangeAsksForARestart)
{
    // The restart decision compares the chosen count with the stored one, not with the shown
    // entry. A stored 7 is not listed and shows entry 0; choosing 4 then still counts as a change
    // from 7.
    const struct {
        int stored;
        int shownIndex;
        int chosen;
        bool restart;
    } cases[] = {{4, 0, 4, false}, {6, 1, 6, false}, {10, 3, 10, false}, {6, 1, 8, true}, {7, 0, 4, true}};
    for (const auto& c : cases) {
        Stored stored;
        stored.viewCount = c.stored;
        Opening opening = Open(Context{}, stored);
        EXPECT_EQ(ViewCountIndex(c.stored), c.shownIndex);
        opening.shown.viewCount = c.chosen;
        const SaveResult result = Save(Context{}, stored, opening.shown);
        EXPECT_EQ(result.restartChanged, c.restart) << c.stored << "->" << c.chosen;
        // The key is written exactly when a restart is asked for, so an unchanged count leaves the
        // store alone.
        EXPECT_EQ(WrittenInt(result.writes, 80), c.restart ? std::optional<int>(c.chosen) : std::nullopt);
    }
}

TEST(SysVideoRules, RowsAndSwitchesPerEditionAndDrawingSurface)
{
    Context context;
    Opening opening = Open(context, Stored{});
    EXPECT_FALSE(opening.rows[kRowForceDdraw]);
    EXPECT_TRUE(opening.rows[kRowSavePicture]);
    EXPECT_TRUE(opening.viewCountEnabled);
    // Without drawing support the row is hidden, and a save neither asks for the mode to be set
    // nor writes 127.
    EXPECT_FALSE(Save(context, Stored{}, opening.shown).setDdrawMode);
    EXPECT_EQ(WrittenInt(Save(context, Stored{}, opening.shown).writes, 127), std::nullopt);

    // Support makes the force row appear, while the two edition bits together hide the picture row
    // and disable the count.
    context.ddrawSupported = true;
    context.editions.mask = (1 << 16) | (1 << 19);
    opening = Open(context, Stored{});
    EXPECT_TRUE(opening.rows[kRowForceDdraw]);
    EXPECT_FALSE(opening.rows[kRowSavePicture]);
    EXPECT_FALSE(opening.viewCountEnabled);
    opening.shown.forceDdraw = true;
    const SaveResult result = Save(context, Stored{}, opening.shown);
    EXPECT_TRUE(result.setDdrawMode);
    EXPECT_EQ(WrittenInt(result.writes, 127), 1);
}

TEST(SysVideoRules, SaveWritesStreamSwitchesAndNotesAWatermarkChange)
{
    Stored stored;
    stored.dragMainStream = 1;
    Opening opening = Open(Context{}, stored);
    EXPECT_EQ(opening.shown.streamIndex, 1);
    EXPECT_EQ(StreamList()[1], (settings_rules::ListItem{16054, -1, {}, 1}));
    SaveResult result = Save(Context{}, stored, opening.shown);
    // Nothing was edited, yet 26 and 17 are written with their current values. Only the watermark
    // note depends on a difference from what is stored.
    EXPECT_FALSE(result.watermarkNote);
    EXPECT_EQ(WrittenInt(result.writes, 26), 0);
    EXPECT_EQ(WrittenInt(result.writes, 17), 1);

    opening.shown.watermark = true;
    opening.shown.soundOpen = true;
    result = Save(Context{}, stored, opening.shown);
    EXPECT_TRUE(result.watermarkNote);
    EXPECT_EQ(WrittenInt(result.writes, 44), 1);
    EXPECT_EQ(WrittenInt(result.writes, 63), 1);
}

TEST(SysVideoRulesStore, BufferTimesOutsideTheRangeAreReadAsStoredAndASaveRoundTrips)
{
    device_tree_env::StartSession(L"videorules");
    CConfigPelquinINI& store = *CStaticObject<CConfigPelquinINI>::GetInstance();
    settings_rules::ApplyWrites(store, {{27, 0}, {28, 30}, {33, 100}, {80, 6}});
    const Stored stored = ReadStored(store);
    // Reading hands back the raw 0 and 30. The replacement by 2 and 20 happens later, in Open, so
    // the store is not altered by reading it or by opening the page.
    EXPECT_EQ(stored.delayMin, 0);
    EXPECT_EQ(stored.delayMax, 30);
    Opening opening = Open(Context{}, stored);
    EXPECT_EQ(opening.shown.delayMinText, L"2");
    EXPECT_EQ(opening.shown.delayMaxText, L"20");
    EXPECT_EQ(opening.shown.videoCloseIndex, 0);

    // The minimum is left at the shown 2, so the save puts 2 over the stored 0 although nobody
    // edited that field.
    opening.shown.delayMaxText = L"12";
    opening.shown.videoCloseIndex = 4; // 240 s
    opening.shown.viewCount = 8;
    const SaveResult result = Save(Context{}, stored, opening.shown);
    // A refused save carries no writes, and the read-back below would then compare old values, so
    // the test ends here if that happens.
    ASSERT_FALSE(result.refusal);
    settings_rules::ApplyWrites(store, result.writes);
    const Stored again = ReadStored(store);
    EXPECT_EQ(again.delayMin, 2);
    EXPECT_EQ(again.delayMax, 12);
    EXPECT_EQ(again.videoClose, 240);
    EXPECT_EQ(again.viewCount, 8);
}

} // namespace sys_video_rules_test
