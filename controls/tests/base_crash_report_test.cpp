/*
 * Tests the crash report writer by really crashing. CrashChild forks a process that installs the
 * writer and dies of a chosen signal, while the parent reads the wait status and then the report
 * left in a temporary folder. A last test stays in one process and checks that the writer's signal
 * actions go away with it.
 */
#include "testsupport/file_bytes.h"
#include "controls/base/crash_report.h"

#include "base/module_path.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Raises the signal through a real fault where there is a simple one; others, such as SIGBUS, are
// sent with raise.
void CrashBy(int sig)
{
    switch (sig) {
    case SIGSEGV: {
        // The volatile qualifiers keep the compiler from removing the write or reasoning from the
        // null pointer.
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
        break;
    }
    case SIGFPE: {
        // Volatile operands leave the division to run time, where the processor traps it.
        volatile int seven = 7;
        volatile int zero = 0;
        volatile int quotient = seven / zero;
        (void)quotient;
        break;
    }
    case SIGILL:
        // Does not return, so control cannot fall into the next case.
        __builtin_trap();
    case SIGABRT:
        std::abort();
    default:
        raise(sig);
    }
}

// Runs a child that installs the writer into folder and crashes with sig;
// returns the child's wait status.
int CrashChild(const std::string& folder, int sig)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // No core file from the test's crashes.
        prctl(PR_SET_DUMPABLE, 0);
        // A zero limit alone does not stop core dumps that the kernel pipes to a program, so the
        // dumpable flag is cleared as well.
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        CMiniDumper dumper(L"orvex_debug", folder);
        CrashBy(sig);
        // Reached only if the crash did not end the child. _exit skips the exit handlers inherited
        // from the test program, and the normal exit then fails the parent's WIFSIGNALED check.
        _exit(99);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

time_t RealtimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

} // namespace

TEST(CrashReport, FileNameAndFolder)
{
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 appears as 03 in the name.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    EXPECT_EQ(CMiniDumper::DumpFileName("orvex_debug", t), "orvex_debug_2026_03_05 14-07-09.dmp");
    EXPECT_EQ(CMiniDumper::DefaultFolder(), GetModuleDir() + "Mdump/");
}

TEST(CrashReport, CrashingChildWritesOneReportAndDiesOfItsSignal)
{
    const struct {
        int sig;
        const char* line;
    } cases[] = {
        {SIGSEGV, "signal: 11 (SIGSEGV)"}, {SIGFPE, "signal: 8 (SIGFPE)"}, {SIGILL, "signal: 4 (SIGILL)"},
        {SIGABRT, "signal: 6 (SIGABRT)"},  {SIGBUS, "signal: 7 (SIGBUS)"},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        ASSERT_FALSE(temp.Path().empty());
        const std::string folder = temp.Path() + "/Mdump/"; // made by the handler
        // The handler reads CLOCK_REALTIME; time() may run a tick behind it.
        const time_t before = RealtimeNow();
        const int status = CrashChild(folder, c.sig);
        const time_t after = RealtimeNow();
        // The writer must let the process die of the original signal; an ordinary exit after the
        // report would fail here.
        ASSERT_TRUE(WIFSIGNALED(status)) << c.line << " status " << status;
        EXPECT_EQ(WTERMSIG(status), c.sig) << c.line;

        std::set<std::string> names;
        // The file name holds the second of the crash, which lies somewhere from before to after.
        // If the child ran across a second boundary, either name is right.
        for (time_t t = before; t <= after; ++t) {
            std::tm local{};
            localtime_r(&t, &local);
            names.insert(CMiniDumper::DumpFileName("orvex_debug", local));
        }
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path().filename().string());
        ASSERT_EQ(files.size(), 1u) << c.line;
        EXPECT_EQ(names.count(files[0]), 1u) << files[0];

        const std::string report = ReadFileBytes(folder + files[0]);
        EXPECT_NE(report.find("orvex_debug crash report\n"), std::string::npos);
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        const size_t trace = report.find("backtrace:\n");
        ASSERT_NE(trace, std::string::npos) << report;
        // Searched from the backtrace heading on, so a mention of the program earlier in the
        // report does not count.
        EXPECT_NE(report.find("controls_tests", trace), std::string::npos) << report;
    }
}

TEST(CrashReport, RemovingTheWriterRestoresThePreviousActions)
{
    struct sigaction before{};
    // A null new action only reads the current one.
    sigaction(SIGSEGV, nullptr, &before);
    {
        TempFolder temp;
        CMiniDumper dumper(nullptr, temp.Path() + "/");
        EXPECT_EQ(dumper.AppName(), "Application");
        struct sigaction during{};
        sigaction(SIGSEGV, nullptr, &during);
        EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
        EXPECT_TRUE(during.sa_flags & SA_SIGINFO);
    }
    struct sigaction after{};
    sigaction(SIGSEGV, nullptr, &after);
    // The writer was destroyed at the end of the inner block, which must have put the earlier
    // handler back.
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}
