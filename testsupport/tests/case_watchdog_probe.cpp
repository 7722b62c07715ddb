// Cases for the watchdog's test to run with a short limit: one that ends at
// once, two that hang, and three that each take most of the limit.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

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

} // namespace

TEST(WatchdogProbe, EndsAtOnce) {}

TEST(WatchdogProbe, Hangs) { HangUntilEnded(); }

// The pause and the long cases below spend time on purpose: their length
// against the limit is what the watchdog is tested on, not a wait for a state.
// A pause with no case running (longer than the test's limit of 2 s), then
// a case that hangs: the watchdog has gone to wait for a case by then.
class WatchdogProbeAfterAPause : public testing::Test {
protected:
    static void SetUpTestSuite() { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }
};
TEST_F(WatchdogProbeAfterAPause, Hangs) { HangUntilEnded(); }

class WatchdogProbeLong : public testing::TestWithParam<int> {};
TEST_P(WatchdogProbeLong, TakesMostOfTheLimit) { std::this_thread::sleep_for(CaseLength()); }
INSTANTIATE_TEST_SUITE_P(Three, WatchdogProbeLong, testing::Range(0, 3));
