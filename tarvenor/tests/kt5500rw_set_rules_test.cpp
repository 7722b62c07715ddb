// The decoder-card settings page's decisions: which split entry a stored
// count selects, when a chosen count is stored and applied, and what the
// library button does and shows.
#include "tarvenor/video/decoder_card/dlg_kt5500rw_set_rules.h"

#include <gtest/gtest.h>

namespace kt5500rw_set_rules_test {

using namespace kt5500rw_set_rules;

TEST(Kt5500rwSetRules, TheStoredSplitSelectsItsEntry)
{
    EXPECT_EQ(ChoiceOfSplit(1), std::optional<int>(0));
    EXPECT_EQ(ChoiceOfSplit(4), std::optional<int>(1));
    // The setting's range allows 2 and 3, which no entry offers.
    EXPECT_EQ(ChoiceOfSplit(2), std::nullopt);
    EXPECT_EQ(ChoiceOfSplit(0), std::nullopt);
}

TEST(Kt5500rwSetRules, OnlyAChangedCountIsStoredAndApplied)
{
    struct Case {
        std::optional<int> chosen;
        int stored;
        std::optional<int> applied;
    };
    const Case cases[] = {
        {1, 1, 4},             // four pictures over one
        {0, 4, 1},             // one picture over four
        {1, 4, std::nullopt},  // the same: nothing
        {0, 1, std::nullopt},
        {0, 3, 1},             // a stored count no entry shows
        {std::nullopt, 1, std::nullopt},
        {5, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitToApply(c.chosen, c.stored), c.applied)
            << "entry " << c.chosen.value_or(-1) << " stored " << c.stored;
}

TEST(Kt5500rwSetRules, TheLibraryButtonFollowsTheLibrary)
{
    EXPECT_EQ(ActionFor(true), LibraryAction::kCloseAll);
    EXPECT_EQ(ActionFor(false), LibraryAction::kInitialize);
    EXPECT_EQ(LibraryCaption(true), 33115);
    EXPECT_EQ(LibraryCaption(false), 33116);
    EXPECT_EQ(DeviceCountText(true, L"Devices", 3), L"Devices:3");
    EXPECT_EQ(DeviceCountText(true, L"Devices", 0), L"Devices:0");
    EXPECT_EQ(DeviceCountText(false, L"Devices", 3), L"");
}

} // namespace kt5500rw_set_rules_test
