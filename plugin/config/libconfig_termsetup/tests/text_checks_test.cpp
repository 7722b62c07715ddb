// The page base's text checks and the numeric step.
#include "plugin/config/libconfig_termsetup/pages/adjust_edit.h"
#include "plugin/config/libconfig_termsetup/pages/text_checks.h"

#include <gtest/gtest.h>

namespace text_checks_tests {

using namespace termsetup;

// Tables of accepted and refused texts pin down the plain functions behind the pages' edits, with
// no window or terminal involved. The tests share no state. Empty text passes the number, host and
// digit checks, so a blank edit is not refused by them. The last test follows a step from the
// text, through the addition, to the limits.
TEST(TextChecksTest, NumbersInRange)
{
    // Digits alone are not enough: a leading zero, a sign and a trailing blank are refused too,
    // and 4294967296 is one past the largest 32-bit unsigned value.
    for (const wchar_t* text : {L"0123", L"4294967296", L"-1", L"+5", L"1 ", L"12a", L"99999999999"})
        EXPECT_TRUE(IsNumberOutOfRange(text)) << text;
    for (const wchar_t* text : {L"", L"0", L"2147483648", L"4294967295"})
        EXPECT_FALSE(IsNumberOutOfRange(text)) << text;
    EXPECT_TRUE(IsDigitsAtMost(L"65535", 65535));
    EXPECT_FALSE(IsDigitsAtMost(L"65536", 65535));
    EXPECT_TRUE(IsDigitsAtMost(L"", 65535));
    EXPECT_FALSE(IsDigitsAtMost(L"6a", 65535));
}

TEST(TextChecksTest, HostsDigitsAndDots)
{
    EXPECT_TRUE(IsHostText(L"a.b"));
    EXPECT_TRUE(IsHostText(L""));
    EXPECT_TRUE(IsHostText(L"gw1.example.net"));
    for (const wchar_t* text : {L"ab", L".ab", L"ab.", L"a-b.c", L"a b.c"})
        EXPECT_FALSE(IsHostText(text)) << text;
    EXPECT_TRUE(IsDigitsAndDots(L""));
    EXPECT_TRUE(IsDigitsAndDots(L"192.168.1.1"));
    EXPECT_FALSE(IsDigitsAndDots(L".1"));
    EXPECT_FALSE(IsDigitsAndDots(L"1."));
    EXPECT_FALSE(IsDigitsAndDots(L"1a"));
    EXPECT_TRUE(IsDigits(L""));
    EXPECT_FALSE(IsDigits(L"1.0"));
}

TEST(TextChecksTest, SpecialCharacters)
{
    EXPECT_TRUE(IsSpecialChar(' '));
    EXPECT_TRUE(IsSpecialChar('@'));
    EXPECT_TRUE(IsSpecialChar(1));
    EXPECT_TRUE(IsSpecialChar(127));
    EXPECT_FALSE(IsSpecialChar(16));
    EXPECT_FALSE(IsSpecialChar(0));
    EXPECT_FALSE(IsSpecialChar('A'));
    EXPECT_FALSE(IsSpecialChar('5'));
    EXPECT_FALSE(IsSpecialChar(0xD4)); // first byte of a double-byte character
    EXPECT_FALSE(HasSpecialChar(L""));
    EXPECT_FALSE(HasSpecialChar(L"CMNET"));
    EXPECT_TRUE(HasSpecialChar(L"CM NET"));
    EXPECT_FALSE(HasSpecialChar(L"\u7CA4B12345")); // a plate with a Chinese character
}

TEST(TextChecksTest, AdjustedNumber)
{
    EXPECT_EQ(AdjustedNumber(L"10", 0, 10, 1), 10);
    // Text without a number counts as 0, so the step alone gives 1.
    EXPECT_EQ(AdjustedNumber(L"abc", 0, 10, 1), 1);
    // Leading blanks are skipped and reading stops at the x, so -3 and the step -1 give -4.
    EXPECT_EQ(AdjustedNumber(L"  -3x", -5, 10, -1), -4);
    // 5 and the step 1 make 6, which the maximum cuts to 1 and the minimum then lifts to 3.
    EXPECT_EQ(AdjustedNumber(L"5", 3, 1, 1), 3); // the minimum wins
    EXPECT_EQ(AdjustedNumber(L"", 0, 10, -1), 0);
}

} // namespace text_checks_tests
