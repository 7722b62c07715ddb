/*
 * Checks the wide-character helpers for debug output, program paths, files and folders, digits,
 * GUID texts and number parsing. Several tests compare a wide result with its narrow counterpart
 * or with UTF-8 bytes, so the conversion is covered along with the helper. Two tests change state
 * of the whole process, the debug output sink and XDG_CONFIG_HOME, and put it back before they
 * end.
 */
#include "testsupport/file_bytes.h"
#include "controls/base/log_folder_wide.h"
#include "controls/base/wide_helpers.h"

#include "base/debug_print.h"
#include "base/module_path.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <set>

namespace {

std::vector<std::string> g_output;
// The sink is set as a plain function pointer, which cannot carry state, so the texts are copied
// into a global list.
void Capture(const char* text) { g_output.push_back(text); }

} // namespace

TEST(WideHelpers, DebugPrintCutsAt511CharactersThenSendsALineFeed)
{
    platform::SetDebugOutputSink(&Capture);
    g_output.clear();
    // The limit counts characters, not bytes: each of these takes three bytes in UTF-8, so the 511
    // kept make 1533.
    const std::wstring text(600, L'\u8F66');
    DebugPrint(L"%ls", text.c_str());
    DebugPrint(L"%d-%ls", 7, L"x");
    // Reset before the assertion below, which would leave the test early and keep the sink in
    // place for later tests.
    platform::SetDebugOutputSink(nullptr);
    ASSERT_EQ(g_output.size(), 4u);
    EXPECT_EQ(platform::Utf8ToWide(g_output[0]), text.substr(0, 511));
    EXPECT_EQ(g_output[1], "\n");
    EXPECT_EQ(g_output[2], "7-x");
    EXPECT_EQ(g_output[3], "\n");
}

TEST(WideHelpers, ProgramFolderAndNameMatchTheNarrowOnes)
{
    EXPECT_EQ(GetModuleDirW(), W(GetModuleDir()));
    EXPECT_EQ(GetExeNameW(), W(GetExeName()));
    EXPECT_EQ(GetExeNameW(), L"controls_tests");
    // A null address stands for the program itself.
    EXPECT_EQ(GetModuleDirOf(nullptr), GetModuleDirW());
    // A shared object's own folder: that of the C library.
    Dl_info info{};
    // Confirms that the address belongs to a loaded object before its folder is asked for. The
    // test needs a C library linked dynamically, as otherwise strlen would lie in the program.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::strlen), &info), 0);
    const std::wstring libcDir = GetModuleDirOf(reinterpret_cast<void*>(&std::strlen));
    EXPECT_FALSE(libcDir.empty());
    EXPECT_NE(libcDir, GetModuleDirW());
    EXPECT_EQ(libcDir.back(), L'/');
}

TEST(WideHelpers, FilesAndFolders)
{
    TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    // Two missing levels with a trailing '/', in Chinese.
    const std::wstring deep = W(temp.Path()) + L"/\u8F66\u8F86/\u5B50/";
    // The result tells whether the folder was there before: false on the call that creates it,
    // true on the second.
    EXPECT_FALSE(MakeDirPath(deep));
    EXPECT_TRUE(PathExistsW(deep));
    EXPECT_TRUE(MakeDirPath(deep));

    const std::wstring file = deep + L"a.txt";
    WriteFileBytes(platform::WideToUtf8(file), "12345");
    EXPECT_TRUE(PathExistsW(file));
    EXPECT_EQ(GetFileSizeW(file), 5u);
    EXPECT_EQ(GetFileSizeW(deep + L"missing"), 0u);
    // A folder and a missing file both give 0, so a size of 0 does not prove that an empty file
    // exists.
    EXPECT_EQ(GetFileSizeW(deep), 0u);
    EXPECT_FALSE(PathExistsW(deep + L"missing"));
    EXPECT_FALSE(PathExistsW(L""));

    // The wide log folder listing sees the same file under its wide name.
    std::vector<LogFileRecordW> list;
    uint64_t total = 0;
    bool slow = false;
    ListLogFiles(deep, list, total, slow);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, file);
    EXPECT_EQ(list[0].size, 5u);
    EXPECT_EQ(total, 5u);
}

TEST(WideHelpers, AppDataFolderIsTheParentOfTheProgramsConfigFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards old only tells
    // whether the variable was set, so an unset one is removed again and not left empty.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/home/u/\xE8\xBD\xA6/cfg", 1);
    std::wstring dir;
    EXPECT_TRUE(GetAppDataDirW(dir));
    EXPECT_EQ(dir, L"/home/u/\u8F66/cfg");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(WideHelpers, AllDigits)
{
    // The empty text counts as all digits, so a caller that needs a number must test for emptiness
    // itself.
    const struct {
        const wchar_t* text;
        bool digits;
    } cases[] = {
        {L"", true}, {L"0123456789", true}, {L"12a3", false}, {L" 1", false}, {L"-1", false},
        {L"\uFF11", false}, // a full-width digit is not a decimal digit here
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAllDigitsW(c.text), c.digits) << platform::WideToUtf8(c.text);
}

TEST(WideHelpers, GuidTextsAre32UpperCaseHexDigits)
{
    std::set<std::wstring> seen;
    for (int i = 0; i < 50; ++i) {
        const std::wstring guid = MakeGuidTextW();
        ASSERT_EQ(guid.size(), 32u);
        EXPECT_EQ(guid.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos) << platform::WideToUtf8(guid);
        // Data1 and Data2 take 8 + 4 digits, so Data3 starts at index 12 and Data4 at 16, whose
        // first digit holds the variant bits 10xx: 8, 9, A or B.
        EXPECT_EQ(guid[12], L'4'); // version 4 in Data3
        EXPECT_NE(std::wstring(L"89AB").find(guid[16]), std::wstring::npos);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(WideHelpers, WideToIntReadsLikeTheSystemAndSaturates)
{
    // Leading blanks and one sign are accepted, then reading stops at the first non-digit: "\t7,8"
    // gives 7, and "- 5" gives 0 because a blank follows the sign. Values outside int stick at its
    // ends, so 2147483648 gives INT_MAX.
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"", 0},          {L"  42x", 42},          {L"-17", -17},          {L"+8", 8},
        {L"x5", 0},        {L"- 5", 0},             {L"2147483647", INT_MAX}, {L"2147483648", INT_MAX},
        {L"-2147483648", INT_MIN}, {L"-99999999999", INT_MIN}, {L"\t7,8", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WideToIntSaturated(c.text), c.value) << static_cast<const void*>(c.text);
}
