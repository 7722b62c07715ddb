/*
 * Tests the conversions between UTF-8, wide text and the legacy code page, which the fixture sets
 * to GBK. The expected results count the terminator; 0 means failure, and a buffer size of 0 asks
 * for the size needed.
 */
#include "controls/base/code_pages.h"

#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two characters, at three bytes each in UTF-8 and two each in GBK, hence the results 7 and 5 with
// the terminator.
const char kCarsUtf8[] = "\xE8\xBD\xA6\xE8\xBE\x86"; // 车辆
const char kCarsGbk[] = "\xB3\xB5\xC1\xBE";

class CodePages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The code page outlives a single test, so the old one is saved before the change and
        // restored in TearDown.
        m_old = platform::LegacyCodePage();
        ASSERT_TRUE(platform::SetLegacyCodePage("GBK"));
    }
    void TearDown() override { platform::SetLegacyCodePage(m_old); }

private:
    std::string m_old;
};

} // namespace

TEST_F(CodePages, RoundTripsThroughWideText)
{
    wchar_t wide[16];
    char narrow[16];
    EXPECT_EQ(Utf8ToWide(kCarsUtf8, wide, 16), 3);
    EXPECT_EQ(std::wstring(wide), L"\u8F66\u8F86");
    EXPECT_EQ(WideToUtf8(wide, narrow, 16), 7);
    EXPECT_STREQ(narrow, kCarsUtf8);
    EXPECT_EQ(WideToAnsi(wide, narrow, 16), 5);
    EXPECT_STREQ(narrow, kCarsGbk);
    EXPECT_EQ(AnsiToWide(kCarsGbk, wide, 16), 3);
    EXPECT_EQ(std::wstring(wide), L"\u8F66\u8F86");
    EXPECT_EQ(Utf8ToAnsi(kCarsUtf8, narrow, 16), 5);
    EXPECT_STREQ(narrow, kCarsGbk);
    // Characters outside the basic plane survive UTF-8.
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x9A\x97", wide, 16), 2);
    // One wide unit holds the whole character, so this expects a 32-bit wchar_t.
    EXPECT_EQ(wide[0], static_cast<wchar_t>(0x1F697));
    EXPECT_EQ(WideToUtf8(wide, narrow, 16), 5);
    EXPECT_STREQ(narrow, "\xF0\x9F\x9A\x97");
    // An empty text is its terminator.
    EXPECT_EQ(Utf8ToWide("", wide, 16), 1);
    EXPECT_EQ(wide[0], L'\0');
}

TEST_F(CodePages, NullPointersSmallBuffersAndSizeQueries)
{
    wchar_t wide[4];
    char narrow[4];
    EXPECT_EQ(Utf8ToWide(nullptr, wide, 4), 0);
    EXPECT_EQ(Utf8ToWide("a", nullptr, 4), 0);
    EXPECT_EQ(WideToUtf8(nullptr, narrow, 4), 0);
    EXPECT_EQ(AnsiToWide("a", nullptr, 4), 0);
    EXPECT_EQ(Utf8ToAnsi(nullptr, narrow, 4), 0);
    EXPECT_EQ(WideToAnsi(nullptr, narrow, 4), 0);

    // Exactly fitting, one short, and the size query.
    EXPECT_EQ(Utf8ToWide("abc", wide, 4), 4);
    EXPECT_EQ(Utf8ToWide("abcd", wide, 4), 0);
    // A text that does not fit leaves an empty string, not a cut one.
    EXPECT_EQ(wide[0], L'\0');
    EXPECT_EQ(Utf8ToWide("abcd", wide, 0), 5);
    EXPECT_EQ(WideToUtf8(L"\u8F66", narrow, 4), 4);
    EXPECT_EQ(WideToUtf8(L"\u8F66a", narrow, 4), 0);
    EXPECT_EQ(WideToUtf8(L"\u8F66a", narrow, 0), 5);
    EXPECT_EQ(AnsiToWide(kCarsGbk, wide, 2), 0);
    EXPECT_EQ(Utf8ToAnsi(kCarsUtf8, narrow, 4), 0);
    EXPECT_EQ(Utf8ToAnsi(kCarsUtf8, narrow, 0), 5);
}

TEST_F(CodePages, Utf8ToAnsiStopsBeyond2047Characters)
{
    std::string fits(2047, 'x');
    std::string over(2048, 'x');
    std::string buffer(4096, '\0');
    // The buffer has room for both texts, so the 0 for the longer one comes from the length limit.
    EXPECT_EQ(Utf8ToAnsi(fits.c_str(), buffer.data(), 4096), 2048);
    EXPECT_EQ(Utf8ToAnsi(over.c_str(), buffer.data(), 4096), 0);
    // Counted in UTF-16 units: a character outside the basic plane takes two.
    const std::string car = "\xF0\x9F\x9A\x97";
    std::string astral(2045, 'x');
    astral.append(car);
    // 2045 letters and a pair make 2047 units, just within the limit. The result is 2045 bytes,
    // one substitute byte for the car, which GBK lacks, and the terminator. One more letter makes
    // 2048 units and fails.
    EXPECT_EQ(Utf8ToAnsi(astral.c_str(), buffer.data(), 4096), 2047);
    astral.insert(0, 1, 'x');
    EXPECT_EQ(Utf8ToAnsi(astral.c_str(), buffer.data(), 4096), 0);
}
