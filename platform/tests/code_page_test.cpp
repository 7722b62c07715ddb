/*
 * Checks the conversions between UTF-8, UTF-16, wide text and the legacy code page against fixed
 * byte strings, including what broken input turns into. The chosen code page outlives a single
 * conversion and a single test, so the fixture selects GBK before each test and again after it.
 * Wide strings hold one whole code point per wchar_t, as on Linux.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace platform;

// Bytes below were produced with the iconv tool when the tests were written.
const std::string kCarsUtf8 = "\xE8\xBD\xA6\xE8\xBE\x86"; // 车辆
const std::string kCarsGbk = "\xB3\xB5\xC1\xBE";
const std::string kCarsTradUtf8 = "\xE8\xBB\x8A\xE8\xBC\x9B"; // 車輛
const std::string kCarsBig5 = "\xA8\xAE\xBD\xF8";
const std::string kFffdUtf8 = "\xEF\xBF\xBD";
const std::string kGrinUtf8 = "\xF0\x9F\x98\x80"; // U+1F600, outside the BMP

class CodePageTest : public ::testing::Test {
protected:
    // The ASSERT ends a test before its body runs when GBK cannot be selected, since the expected
    // bytes would then mean nothing.
    void SetUp() override { ASSERT_TRUE(SetLegacyCodePage("GBK")); }
    void TearDown() override { SetLegacyCodePage("GBK"); }
};

TEST_F(CodePageTest, GbkIsTheDefaultAndRoundTripsChineseText)
{
    EXPECT_EQ(LegacyCodePage(), "GBK");
    EXPECT_EQ(Utf8ToAnsi("id:" + kCarsUtf8), "id:" + kCarsGbk);
    EXPECT_EQ(AnsiToUtf8("id:" + kCarsGbk), "id:" + kCarsUtf8);
    EXPECT_EQ(AnsiToWide(kCarsGbk), L"\u8F66\u8F86");
    EXPECT_EQ(WideToAnsi(L"\u8F66\u8F86"), kCarsGbk);
    EXPECT_EQ(AnsiToUtf8(""), "");
    EXPECT_EQ(WideToAnsi(L""), "");
}

TEST_F(CodePageTest, UnicodeFormsRoundTripIncludingNonBmp)
{
    const std::string utf8 = "a" + kCarsUtf8 + kGrinUtf8 + "z";
    // U+1F600 is the surrogate pair D83D DE00 in UTF-16 but a single wchar_t in the wide string,
    // so these conversions must also change the length correctly.
    const std::u16string utf16 = u"a\u8F66\u8F86\xD83D\xDE00z";
    const std::wstring wide = L"a\u8F66\u8F86\U0001F600z";

    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(Utf8ToWide(utf8), wide);
    EXPECT_EQ(WideToUtf8(wide), utf8);
    EXPECT_EQ(WideToUtf16(wide), utf16);
    EXPECT_EQ(Utf16ToWide(utf16), wide);
    EXPECT_TRUE(IsValidUtf8(utf8));
}

TEST_F(CodePageTest, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToAnsi("a" + kGrinUtf8 + kCarsUtf8), "a?" + kCarsGbk);
    EXPECT_EQ(WideToAnsi(L"\u0E01x"), "?x"); // Thai is not in GBK
}

// E2 82 is a proper start of a three-byte character, so both bytes together give one replacement.
// C0 and FF can start nothing, and ED A0 and F4 90 already fail at the second byte, so there each
// byte is replaced on its own.
TEST_F(CodePageTest, InvalidInputBecomesReplacementOrQuestionMark)
{
    struct Row {
        const char* what;
        std::string utf8In;
        std::wstring wideOut;
    };
    // One replacement for each broken sequence, up to the byte that broke it.
    const Row rows[] = {
        {"stray continuation", "a\x80z", L"a\uFFFDz"},
        {"cut before the end", "a\xE2\x82", L"a\uFFFD"},
        {"cut by an ASCII byte", "\xE2\x82z", L"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"0xFF", "\xFF", L"\uFFFD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(IsValidUtf8(row.utf8In));
        EXPECT_EQ(Utf8ToWide(row.utf8In), row.wideOut);
        EXPECT_EQ(Utf8ToUtf16(row.utf8In), WideToUtf16(row.wideOut));
        std::string ansi;
        // U+FFFD has no GBK form and becomes '?'; the other characters in the table are ASCII, so
        // narrowing them loses nothing.
        for (wchar_t c : row.wideOut)
            ansi.push_back(c == L'\uFFFD' ? '?' : static_cast<char>(c));
        EXPECT_EQ(Utf8ToAnsi(row.utf8In), ansi);
    }

    // Legacy input: a byte GBK does not use, and a lead byte cut off at the end.
    EXPECT_EQ(AnsiToUtf8("\xFF" + kCarsGbk + "\x81"), kFffdUtf8 + kCarsUtf8 + kFffdUtf8);
    EXPECT_EQ(AnsiToWide("x\x81"), L"x\uFFFD");
    // Unpaired surrogates and values beyond Unicode.
    EXPECT_EQ(Utf16ToUtf8(u"a\xDE00\xD83Dz\xD83D"), "a" + kFffdUtf8 + kFffdUtf8 + "z" + kFffdUtf8);
    EXPECT_EQ(WideToUtf8(std::wstring{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)}),
              "a" + kFffdUtf8 + kFffdUtf8);
    EXPECT_EQ(WideToAnsi(std::wstring{static_cast<wchar_t>(0xDC00), L'b'}), "?b");
}

TEST_F(CodePageTest, SwitchingTheLegacyCodePage)
{
    ASSERT_TRUE(SetLegacyCodePage("BIG5"));
    EXPECT_EQ(LegacyCodePage(), "BIG5");
    EXPECT_EQ(AnsiToUtf8(kCarsBig5), kCarsTradUtf8);
    EXPECT_EQ(Utf8ToAnsi(kCarsTradUtf8), kCarsBig5);

    // In iconv the suffix //IGNORE drops characters that cannot be converted, which would defeat
    // the '?' rule, so a name carrying it is refused.
    for (const char* bad : {"NO-SUCH-CODE-PAGE", "", "GBK//IGNORE"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SetLegacyCodePage(bad));
        EXPECT_EQ(LegacyCodePage(), "BIG5");
    }
    // After the refusals the conversion itself must still work, not just the reported name.
    EXPECT_EQ(AnsiToUtf8(kCarsBig5), kCarsTradUtf8);

    // A code page with shift states: the '?' for a missing character is written
    // in the right state, and the text is closed back to ASCII.
    ASSERT_TRUE(SetLegacyCodePage("ISO-2022-JP"));
    // 1B $ B switches to the double-byte set and 1B ( B back to ASCII. The '?' therefore needs a
    // switch before it and another after it.
    EXPECT_EQ(Utf8ToAnsi("\xE6\x97\xA5" + kGrinUtf8 + "\xE6\x9C\xAC"), // 日😀本
              "\x1B$BF|\x1B(B?\x1B$BK\\\x1B(B");
}

// Plain ASCII bytes are not always themselves: each code page decides.
TEST_F(CodePageTest, AsciiBytesDecodeAsTheCodePageReadsThem)
{
    struct Case {
        const char* codePage;
        std::string ansi;
        std::wstring wide;
    };
    // SHIFT_JIS reads 5C as the yen sign and 7E as an overline. In UTF-7, AGE is base64 for 0061,
    // the letter a. In ISO-2022-KR, 0E shifts to the double-byte set and 0F back; its literal is
    // split because \x0F would otherwise swallow the following b.
    const Case cases[] = {
        {"GBK", "V12 ab\\~", L"V12 ab\\~"},
        {"SHIFT_JIS", "a\\b~", std::wstring{L'a', wchar_t{0xA5}, L'b', wchar_t{0x203E}}},
        {"UTF-7", "x+AGE-y", L"xay"},
        {"ISO-2022-KR", "a\x0E\x21\x21\x0F" "b", std::wstring{L'a', wchar_t{0x3000}, L'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        ASSERT_TRUE(SetLegacyCodePage(c.codePage));
        EXPECT_EQ(AnsiToWide(c.ansi), c.wide);
        EXPECT_EQ(AnsiToUtf8(c.ansi), WideToUtf8(c.wide));
    }
}

TEST_F(CodePageTest, ThreadsConvertAtTheSameTime)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 2000; ++i) {
                // The appended number makes inputs differ, so output left over from another call
                // or thread shows as a mismatch.
                if (Utf8ToAnsi(kCarsUtf8 + std::to_string(i)) != kCarsGbk + std::to_string(i) ||
                    AnsiToUtf8(kCarsGbk) != kCarsUtf8)
                    ++wrong;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
