/*
 * Pins down the small base helpers: tick arithmetic, debug output, module paths and text
 * conversion. The tests fix the exact return values and cut points callers depend on, mostly at
 * the edges: a counter that wraps, text longer than its buffer, a folder that already exists. The
 * clock and the debug sink are replaced for a test's duration, and the folder test works in a
 * temporary folder.
 */
#include "base/debug_print.h"
#include "base/module_path.h"
#include "base/text_helpers.h"
#include "base/tick.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "testsupport/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(Ticks, ElapsedAcrossWrapAround)
{
    platform::ScopedManualTicks clock(0xFFFFFF00u);
    const uint32_t stored = platform::GetTickCount();
    EXPECT_FALSE(IsTimeElapsed(stored, 1000));
    clock.Set(0x00000100u); // 512 ms later, after the wrap
    // From 0xFFFFFF00 to 0x00000100 is 0x200, or 512, in unsigned arithmetic. Exactly 512 already
    // counts as elapsed, 513 does not.
    EXPECT_TRUE(IsTimeElapsed(stored, 512));
    EXPECT_FALSE(IsTimeElapsed(stored, 513));
    EXPECT_EQ(stored, 0xFFFFFF00u) << "the stored value is not changed";
}

namespace {
// The sink is a plain function without a context argument, so what it captures has to live in a
// global.
std::vector<std::string> g_output;
void Capture(const char* text) { g_output.emplace_back(text); }
} // namespace

TEST(DebugPrint, CutsAt511AndSendsNewlineSeparately)
{
    g_output.clear();
    platform::SetDebugOutputSink(&Capture);
    DebugPrint("%s", std::string(600, 'x').c_str());
    DebugPrint("n=%d", 5);
    // Removed before the ASSERT, which leaves the test at once when it fails and would keep
    // Capture installed.
    platform::SetDebugOutputSink(nullptr);
    ASSERT_EQ(g_output.size(), 4u);
    EXPECT_EQ(g_output[0], std::string(511, 'x'));
    EXPECT_EQ(g_output[1], "\n");
    EXPECT_EQ(g_output[2], "n=5");
}

TEST(ModulePath, ExecutableFolderAndName)
{
    EXPECT_EQ(GetModuleDir().back(), '/');
    // The folder ends in a slash, so the name is appended directly.
    EXPECT_TRUE(fs::exists(GetModuleDir() + GetExeName()));
    // Tied to the name of the test program; renaming the build target means changing this too.
    EXPECT_EQ(GetExeName(), "base_tests");
}

TEST(ModulePath, MakeDirPathCreatesMissingLevels)
{
    TempFolder temp("base_mkdir");
    const std::string root = temp.Path();
    EXPECT_TRUE(MakeDirPath(root));
    // The result says whether the folder was there before the call, not whether creating it
    // worked. The same path gives true two lines on.
    EXPECT_FALSE(MakeDirPath(root + "/a/b/")) << "created, but reports that it did not exist";
    EXPECT_TRUE(fs::is_directory(root + "/a/b"));
    EXPECT_TRUE(MakeDirPath(root + "/a/b"));
    EXPECT_FALSE(MakeDirPath("no-slash-relative-name"));
    EXPECT_FALSE(fs::exists("no-slash-relative-name"));
}

TEST(TextHelpers, ReplaceAndWideToAnsi)
{
    std::string path = "a\\b\\c";
    ReplaceChar(path, '\\', '/');
    EXPECT_EQ(path, "a/b/c");

    char buf[8];
    EXPECT_EQ(WideToAnsi(nullptr, buf, sizeof(buf)), 0);
    EXPECT_EQ(WideToAnsi(L"abc", nullptr, 8), 0);
    // The count includes the terminating zero: three letters give 4.
    EXPECT_EQ(WideToAnsi(L"abc", buf, sizeof(buf)), 4);
    EXPECT_STREQ(buf, "abc");

    // Legacy code page (GBK): two bytes a character; a cut never splits one.
    const std::wstring chinese = L"\x8F66\x8F86\x8F66"; // three characters, six bytes
    EXPECT_EQ(WideToAnsi(chinese.c_str(), buf, sizeof(buf)), 7);
    // Size 6 leaves five bytes for text. Two characters take four, and the fifth could hold only
    // half of the third. A cut returns 0, yet the buffer keeps the shortened text.
    EXPECT_EQ(WideToAnsi(chinese.c_str(), buf, 6), 0);
    EXPECT_EQ(std::string(buf).size(), 4u);
    EXPECT_EQ(platform::AnsiToWide(buf), chinese.substr(0, 2));
}

TEST(TextHelpers, WideToUtf8CutKeepsWholeCharacters)
{
    char buf[8];
    EXPECT_EQ(WideToUtf8Cut(nullptr, buf, sizeof(buf)), 0);
    EXPECT_EQ(WideToUtf8Cut(L"abc", buf, sizeof(buf)), 4);
    EXPECT_STREQ(buf, "abc");
    // Three bytes a character here, four for the last: the cut falls on a boundary.
    struct Case {
        const wchar_t* text;
        int size;
        const char* kept;
    };
    // One byte of each size goes to the terminator. Size 4 with "ab" leaves one byte for a
    // three-byte character, so it is dropped whole.
    const Case cases[] = {
        {L"\x8F66\x8F86", 7, "\xE8\xBD\xA6\xE8\xBE\x86"},  // fits exactly
        {L"\x8F66\x8F86", 6, "\xE8\xBD\xA6"},                  // one byte short
        {L"a\x8F66\x8F86", 6, "a\xE8\xBD\xA6"},                // cut inside the second
        {L"ab\x8F66", 4, "ab"},                                 // cut after the lead byte
        {L"a\U0001F600", 4, "a"},                               // a four-byte character
    };
    for (const Case& c : cases) {
        // Only the first row fits: 6 bytes plus the terminator make 7. A new row that fits must
        // also fill its buffer exactly, or this expects 0.
        const bool fits = std::string(c.kept).size() + 1 == static_cast<size_t>(c.size) &&
                          platform::WideToUtf8(c.text) == c.kept;
        EXPECT_EQ(WideToUtf8Cut(c.text, buf, c.size), fits ? c.size : 0) << c.size;
        EXPECT_STREQ(buf, c.kept);
    }
}
