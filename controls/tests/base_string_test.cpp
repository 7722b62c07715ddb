#include "controls/base/string_format.h"
#include "controls/base/string_split.h"

#include <gtest/gtest.h>

#include <climits>

TEST(SplitString, NarrowKeepsEveryPieceWideDropsAnEmptyLastOne)
{
    struct Case {
        const char* text;
        std::vector<std::string> narrow;
        std::vector<std::wstring> wide;
    };
    const Case cases[] = {
        {"a,,b,", {"a", "", "b", ""}, {L"a", L"", L"b"}},
        {"", {""}, {}},
        {",", {"", ""}, {L""}},
        {"abc", {"abc"}, {L"abc"}},
        {",a", {"", "a"}, {L"", L"a"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> narrow{"kept"};
        SplitStringA(c.text, ',', narrow);
        std::vector<std::string> expectNarrow{"kept"};
        expectNarrow.insert(expectNarrow.end(), c.narrow.begin(), c.narrow.end());
        EXPECT_EQ(narrow, expectNarrow) << c.text;

        std::vector<std::wstring> wide;
        const std::string text = c.text;
        SplitStringW(std::wstring(text.begin(), text.end()), L',', wide);
        EXPECT_EQ(wide, c.wide) << c.text;
    }
}

TEST(StringFormat, FormatsAcceptedConversions)
{
    std::string out = "old";
    EXPECT_EQ(StringFormatA(out, "%4d-%02d|%s|%5.1f|%x|%c|%%", 7, 3, "ab", 2.25, 255, 'z'), 23);
    EXPECT_EQ(out, "   7-03|ab|  2.2|ff|z|%");

    // Width and precision from arguments, the size modifiers, wide %S.
    EXPECT_EQ(StringFormatA(out, "[%*.*s][%ld][%hd][%Lf][%S]", 4, 2, "xyz", 1234567890123L, short(5), 1.5L, L"w"), 37);
    EXPECT_EQ(out, "[  xy][1234567890123][5][1.500000][w]");

    // F and N are accepted and ignored.
    const char* farNear = "%Fs%Nd";
    EXPECT_EQ(StringFormatA(out, farNear, "p", 4), 2);
    EXPECT_EQ(out, "p4");

    // The whole result is kept, however long.
    const std::string longText(5000, 'q');
    EXPECT_EQ(StringFormatA(out, "%s!", longText.c_str()), 5001);
    EXPECT_EQ(out, longText + "!");
}

TEST(StringFormat, RefusedFormatsLeaveTheStringUnchanged)
{
    int written = 0;
    struct Case {
        const char* format;
        int width;
        int precision;
    };
    // Each format gets the arguments (width, precision, &written) where it asks for them.
    const Case cases[] = {
        {"abc%", 0, 0},           // lone % at the end
        {"%n", 0, 0},             // writes through an argument
        {"%5n", 0, 0},
        {"%ln", 0, 0},
        {"%y", 0, 0},             // unknown conversion
        {"%E", 0, 0},             // not among the accepted letters
        {"%lld", 0, 0},           // only one size modifier
        {"%1$d", 0, 0},           // positional arguments
        {"%*d", -3, 0},           // negative width from an argument
        {"%.*d", -1, 0},          // negative precision from an argument
        {"%d%*d", 5, 0},          // a later "*" is found after walking the first argument
    };
    for (const Case& c : cases) {
        std::string out = "unchanged";
        const int rc = std::string(c.format) == "%d%*d" ? StringFormatA(out, c.format, 1, -2, 3)
                                                         : StringFormatA(out, c.format, c.width, c.precision, &written);
        EXPECT_EQ(rc, -1) << c.format;
        EXPECT_EQ(out, "unchanged") << c.format;
    }
    EXPECT_EQ(written, 0);
    std::string out = "unchanged";
    const char* null = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security" // a null format, on purpose
    EXPECT_EQ(StringFormatA(out, null), -1);
#pragma GCC diagnostic pop
    EXPECT_EQ(out, "unchanged");
}
