// Cases for the watchdog's test to run with a limit of 2 s: hung ones, and
// three that each take most of the limit. Only WatchdogProbe.Hangs spends
// real time; the others run with WATCHDOG_PROBE_CLOCK=hand and say what time
// passes by moving the watchdog's clock on.
#include "testsupport/case_watchdog.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// A pause longer than the test's limit of 2 s.
constexpr std::chrono::milliseconds kPause{2500};

// Tenths of a second from WATCHDOG_PROBE_TENTHS (default 13).
std::chrono::milliseconds CaseLength()
{
    const char* text = std::getenv("WATCHDOG_PROBE_TENTHS");
    return std::chrono::milliseconds(100 * (text ? std::atoi(text) : 13));
}

// A hung case: it waits for a release that never comes, bounded so that a
// watchdog that never fires still lets the test end.
void HangUntilEnded()
{
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> hold(lock);
    never.wait_for(hold, std::chrono::seconds(60), [] { return false; });
}

// A hung case on the hand-driven clock: 3 s in steps of 1 s, past its limit
// of 2 s (and past the deadline of a case before it), then the hang.
void HangPastTheLimit()
{
    for (int step = 0; step < 3; ++step)
        EXPECT_TRUE(test_support::AdvanceCaseWatchdogClock(std::chrono::seconds(1)));
    HangUntilEnded();
}

// A case of most of the limit: it moves the clock on by WATCHDOG_PROBE_TENTHS.
void TakeMostOfTheLimit()
{
    EXPECT_TRUE(test_support::AdvanceCaseWatchdogClock(CaseLength()));
}

} // namespace

// On the real clock: only time passing ends it.
TEST(WatchdogProbe, Hangs) { HangUntilEnded(); }

TEST(WatchdogProbe, TakesMostOfTheLimit) { TakeMostOfTheLimit(); }

TEST(WatchdogProbe, HangsPastTheLimit) { HangPastTheLimit(); }

// A pause longer than the limit with no case running; once the watchdog waits
// for a case, a case starts and hangs: its start must wake the watchdog.
class WatchdogProbeAfterAPause : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test_support::AdvanceCaseWatchdogClock(kPause);
        if (!Eventually(test_support::CaseWatchdogWaitsForACase, std::chrono::seconds(10))) {
            std::fprintf(stderr, "the watchdog never waited for a case\n");
            std::exit(3);
        }
    }
};
TEST_F(WatchdogProbeAfterAPause, Hangs) { HangPastTheLimit(); }

class WatchdogProbeLong : public testing::TestWithParam<int> {};
TEST_P(WatchdogProbeLong, TakesMostOfTheLimit) { TakeMostOfTheLimit(); }
INSTANTIATE_TEST_SUITE_P(Three, WatchdogProbeLong, testing::Range(0, 3));

// The usual test main, with the watchdog's clock driven by hand when asked.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    test_support::InstallCaseWatchdog();
    const char* clock = std::getenv("WATCHDOG_PROBE_CLOCK");
    if (clock && std::strcmp(clock, "hand") == 0)
        test_support::DriveCaseWatchdogClockByHand();
    return RUN_ALL_TESTS();
}
