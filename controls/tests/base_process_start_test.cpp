/*
 * Checks how a command line is split into arguments and how StartProcessW runs a program with
 * them. The splitting is compared directly. The started programs are observed through the files
 * they leave behind, polled with Eventually, because the tests do not count on the call waiting
 * for the child.
 */
#include "testsupport/file_bytes.h"
#include "controls/base/process_start.h"

#include "platform/code_page.h"
#include "testsupport/eventually.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

} // namespace

TEST(ProcessStart, CommandLineSplitsLikeTheCRuntime)
{
    // The last two rows show that shell characters are plain text here: ';' stays part of "x;rm"
    // and $HOME is not expanded.
    const struct {
        const wchar_t* line;
        std::vector<std::string> args;
    } cases[] = {
        {L"", {}},
        {L"  a\tb  c ", {"a", "b", "c"}},
        {L"\"a b\" c", {"a b", "c"}},
        {L"a\"b c\"d", {"ab cd"}},
        {L"\"\"", {""}},
        {L"a\\\\b", {"a\\\\b"}},        // backslashes not before a quote stay
        {L"a\\\"b", {"a\"b"}},          // \" is a literal quote
        {L"\"a\\\\\" b", {"a\\", "b"}}, // \\" is one backslash, then the quote acts
        {L"\"a\"\"b\"", {"a\"b"}},      // "" inside quotes is a quote
        {L"x;rm -rf /", {"x;rm", "-rf", "/"}},
        {L"\u8F66 $HOME", {"\xE8\xBD\xA6", "$HOME"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << platform::WideToUtf8(c.line);
}

TEST(ProcessStart, RunsTheProgramWithItsArgumentsAndNoShell)
{
    TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    // A shell would split this name at the blank and the semicolon and try to run $(x), so the
    // exact file appears only if the quoted argument arrives untouched.
    const std::string target = temp.File("a b;$(x).txt");
    // The application given: run without a search.
    ASSERT_TRUE(StartProcessW(L"/usr/bin/touch", L"touch \"" + W(target) + L"\""));
    EXPECT_TRUE(Eventually([&] { return Exists(target); }));

    // No application: the first argument names the program, searched on PATH.
    const std::string second = temp.File("second");
    ASSERT_TRUE(StartProcessW(L"", L"touch " + W(second)));
    EXPECT_TRUE(Eventually([&] { return Exists(second); }));

    // A program that cannot be run must show in the return value, not just in a child that ends
    // early.
    EXPECT_FALSE(StartProcessW(L"/no/such/program", L"x"));
    EXPECT_FALSE(StartProcessW(L"", L"no-such-program-of-tarvenor"));
    EXPECT_FALSE(StartProcessW(L"", L""));
}

TEST(ProcessStart, ChildGetsNoDescriptorsBeyondTheStandardOnes)
{
    TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    // Inheritable on purpose, and numbered above what the child opens itself.
    const int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    // F_DUPFD takes the lowest free number from 200 up and leaves close-on-exec off, so the copy
    // would survive into the child unless the start closes it.
    const int leaked = fcntl(null, F_DUPFD, 200);
    close(null);
    ASSERT_GE(leaked, 200);
    const std::string listing = temp.File("fds");
    const std::string done = temp.File("done");
    // The double quotes make the whole script one argument, while the single quotes are left for
    // sh. "done" is touched after ls has ended, so once it exists the listing is complete.
    ASSERT_TRUE(StartProcessW(L"/bin/sh", L"sh -c \"ls /proc/self/fd > '" + W(listing) + L"'; touch '" + W(done) +
                                              L"'\""));
    close(leaked);
    ASSERT_TRUE(Eventually([&] { return Exists(done); }));
    std::istringstream fds(ReadFileBytes(listing));
    std::vector<int> numbers;
    for (int fd = 0; fds >> fd;)
        numbers.push_back(fd);
    // Without this, an empty or unreadable listing would pass the loop below.
    EXPECT_GE(numbers.size(), 3u);
    for (int fd : numbers)
        EXPECT_NE(fd, leaked);
}
