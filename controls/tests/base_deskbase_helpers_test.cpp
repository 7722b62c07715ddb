/*
 * Tests the helpers for the program folder, the settings folder, creating nested folders and
 * converting a time to SYSTEMTIME. Folders are made under a TempFolder, and the environment and
 * time zone are changed through scoped objects, because both belong to the whole process.
 */
#include "testsupport/file_bytes.h"
#include "testsupport/scoped_env.h"
#include "controls/base/deskbase_helpers.h"
#include "controls/base/wide_helpers.h"

#include "platform/code_page.h"
#include "platform/program_paths.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <limits>
#include <string>

namespace {

} // namespace

TEST(DeskbaseHelpers, ExeDirIsTheProgramFolderAndKeptAcrossCalls)
{
    const wchar_t* first = GetExeDirW();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::wstring(first), W(platform::ProgramDir()));
    EXPECT_EQ(first[std::wcslen(first) - 1], L'/');
    // Compares pointers, not text: callers may keep the result, as later calls return the same
    // storage.
    EXPECT_EQ(GetExeDirW(), first);
}

TEST(DeskbaseHelpers, AppDataDirFillsTheBufferWithoutTrailingSlash)
{
    TempFolder temp;
    ScopedEnv config("XDG_CONFIG_HOME", temp.Path().c_str());
    wchar_t buffer[260];
    ASSERT_NE(GetAppDataDirW(buffer, 260), 0);
    EXPECT_EQ(std::wstring(buffer), W(temp.Path()));

    // Too small for the folder and its terminator: 0, empty text.
    const size_t exact = temp.Path().size();
    std::wstring small(exact, L'x');
    EXPECT_EQ(GetAppDataDirW(small.data(), exact), 0);
    EXPECT_EQ(small[0], L'\0');
    std::wstring fits(exact + 1, L'x');
    EXPECT_NE(GetAppDataDirW(fits.data(), exact + 1), 0);
    EXPECT_EQ(GetAppDataDirW(nullptr, 260), 0);
}

TEST(DeskbaseHelpers, CreateDirChainIsTrueOnlyForAPathThatExisted)
{
    TempFolder temp;
    namespace fs = std::filesystem;
    const std::string base = temp.Path();

    // Created, parents first, but the answer is false.
    const std::string deep = base + "/a/b/c";
    // False does not mean failure here, so the folder itself has to be checked.
    EXPECT_FALSE(CreateDirChainW(W(deep).c_str()));
    EXPECT_TRUE(fs::is_directory(deep));
    // Existing now: true.
    EXPECT_TRUE(CreateDirChainW(W(deep).c_str()));

    // A trailing '/' names the last component itself.
    const std::string trailing = base + "/x/y/";
    EXPECT_FALSE(CreateDirChainW(W(trailing).c_str()));
    EXPECT_TRUE(fs::is_directory(base + "/x/y"));
    EXPECT_TRUE(CreateDirChainW(W(trailing).c_str()));

    // No separator: nothing made, false.
    const fs::path cwd = fs::current_path();
    // A bare name is relative to the current folder, so the test moves into the temporary one. The
    // checks before the way back are EXPECT, which carries on after a failure and so still
    // restores the folder.
    fs::current_path(base);
    EXPECT_FALSE(CreateDirChainW(L"plain"));
    EXPECT_FALSE(fs::exists(base + "/plain"));
    fs::current_path(cwd);

    EXPECT_FALSE(CreateDirChainW(nullptr));
}

TEST(DeskbaseHelpers, CreateDirChainGivesFalseWhenTheFolderCannotBeMade)
{
    TempFolder temp;
    const std::string file = temp.File("file");
    { FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    // A file in the way: nothing can be made below it.
    EXPECT_FALSE(CreateDirChainW(W(file + "/sub/").c_str()));
    // The false result alone would prove nothing, since a newly created folder gives false too.
    EXPECT_FALSE(std::filesystem::exists(file + "/sub"));
}

TEST(DeskbaseHelpers, TimeToSystemTimeGivesLocalTimeWithZeroMilliseconds)
{
    struct Case {
        const char* tz;
        int64_t time;
        SYSTEMTIME expect;
    };
    // The SYSTEMTIME fields run year, month, day of week, day, with Sunday as 0: {2024, 2, 4, 29}
    // is Thursday the 29th. POSIX zone strings count westward, so CST-8 is eight hours ahead of
    // UTC.
    const Case cases[] = {
        // 2024-02-29 23:59:59 UTC, a Thursday.
        {"UTC0", 1709251199, {2024, 2, 4, 29, 23, 59, 59, 0}},
        // The same instant eight hours east: Friday the 1st of March.
        {"CST-8", 1709251199, {2024, 3, 5, 1, 7, 59, 59, 0}},
        {"UTC0", 0, {1970, 1, 4, 1, 0, 0, 0, 0}},
        // Past the 32-bit range: 2106-02-07 06:28:16 UTC, a Sunday.
        {"UTC0", 4294967296LL, {2106, 2, 0, 7, 6, 28, 16, 0}},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.tz);
        SYSTEMTIME out;
        // The filler shows up any field left unwritten. Comparing raw bytes works because
        // SYSTEMTIME is eight 16-bit fields without padding.
        std::memset(&out, 0xAB, sizeof out);
        SYSTEMTIME& ref = TimeToSystemTime(out, c.time);
        EXPECT_EQ(&ref, &out);
        EXPECT_EQ(std::memcmp(&out, &c.expect, sizeof out), 0)
            << c.tz << " " << c.time << ": " << out.wYear << "-" << out.wMonth << "-" << out.wDay << " "
            << out.wHour << ":" << out.wMinute << ":" << out.wSecond << " dow " << out.wDayOfWeek;
    }
}

TEST(DeskbaseHelpers, TimeToSystemTimeZeroesWhatItCannotConvert)
{
    ScopedTimeZone zone("UTC0");
    // The two values fail at different steps. The second converts to a local time, and its year of
    // about 34090 would even fit a 16-bit field, but SYSTEMTIME ends at year 30827.
    const int64_t rejected[] = {
        std::numeric_limits<int64_t>::max(), // local time conversion fails
        253402300800LL * 4,                  // year 34000 or so: beyond a SYSTEMTIME
    };
    for (int64_t t : rejected) {
        SYSTEMTIME out;
        std::memset(&out, 0xAB, sizeof out);
        TimeToSystemTime(out, t);
        const SYSTEMTIME zero{};
        // The filler must be gone: a rejected time gives all zeros, not the caller's old contents.
        EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0) << t;
    }
}
