// Night speed limit and night movement values, without windows.
#include "plugin/config/libconfig_termsetup/pages/page_night_rules.h"

#include <gtest/gtest.h>

using namespace termsetup;

// Covers the night values as bytes: BuildNightSpeed and BuildNightMovement encode a NightRule,
// ReadNightValue decodes an answer by parameter id, and ClampPercentText corrects typed
// percentages. Decoding is lenient about single fields but strict about length.
TEST(PageNightRules, SpeedValueInBcd)
{
    NightRule rule{1, L"80", {22, 30, 0}, {6, 0, 0}};
    EXPECT_EQ(BuildNightSpeed(rule), (std::vector<uint8_t>{0x01, 0x50, 0x22, 0x30, 0x00, 0x06, 0x00, 0x00}));
    // The movement value has no percentage byte, so an empty text does no harm.
    rule.percent = L"";
    rule.switchPos = 0;
    EXPECT_EQ(BuildNightMovement(rule), (std::vector<uint8_t>{0x00, 0x22, 0x30, 0x00, 0x06, 0x00, 0x00}));
}

TEST(PageNightRules, AnswerValues)
{
    const std::vector<uint8_t> speed = {2, 101, 0x21, 0x45, 0x10, 0x05, 0x30, 0x59};
    const auto s = ReadNightValue(kParamNightSpeed, speed);
    ASSERT_TRUE(s);
    // A switch byte other than 0 counts as on, so 2 becomes 1. The 101 is passed on unclamped.
    EXPECT_EQ(s->switchPos, 1);
    EXPECT_EQ(s->percent, L"101");
    EXPECT_EQ(*s->start, (TimeOfDay{21, 45, 10}));
    EXPECT_EQ(*s->end, (TimeOfDay{5, 30, 59}));

    const std::vector<uint8_t> negative = {0, 200, 0x25, 0, 0, 0x1A, 0, 0};
    const auto n = ReadNightValue(kParamNightSpeed, negative);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->switchPos, 0);
    // The percentage byte is read as signed: 200 - 256 = -56.
    EXPECT_EQ(n->percent, L"-56");
    EXPECT_FALSE(n->start); // hour 25 and a nibble of 10 are no time: the pickers keep theirs
    EXPECT_FALSE(n->end);

    const std::vector<uint8_t> movement = {1, 0x23, 0, 0, 0x04, 0x15, 0};
    const auto m = ReadNightValue(kParamNightMovement, movement);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->percent);
    EXPECT_EQ(*m->end, (TimeOfDay{4, 15, 0}));

    EXPECT_FALSE(ReadNightValue(kParamNightMovement, std::vector<uint8_t>(6, 0))); // shorter than its layout
    // Seven bytes would do for movement, but speed needs eight.
    EXPECT_FALSE(ReadNightValue(kParamNightSpeed, std::vector<uint8_t>(7, 0)));
    EXPECT_FALSE(ReadNightValue(0xF003, speed));
}

TEST(PageNightRules, PercentClamp)
{
    // A result is returned just when the text must be replaced; 100 is in range and x is no
    // number, so both yield nothing.
    EXPECT_EQ(ClampPercentText(L"101"), L"100");
    EXPECT_EQ(ClampPercentText(L"-56"), L"0");
    EXPECT_FALSE(ClampPercentText(L"100"));
    EXPECT_FALSE(ClampPercentText(L"x"));
}
