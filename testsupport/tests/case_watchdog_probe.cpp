// Cases for the watchdog's test to run with a short limit: one that ends at
// once, two that hang, and three that each take most of the limit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Tenths of a second from WATCHDOG_PROBE_TENTHS (default 13).
std::chrono::milliseconds CaseLength()
{
    const char* text = std::getenv("WATCHDOG_PROBE_TENTHS");
    return std::chrono::milliseconds(100 * (text ? std::atoi(text) : 13));
}

} // namespace

TEST(WatchdogProbe, EndsAtOnce) {}

// Bounded, so a watchdog that never fires still lets the test end.
TEST(WatchdogProbe, Hangs) { std::this_thread::sleep_for(std::chrono::seconds(60)); }

// A pause with no case running (longer than the test's limit of 2 s), then
// a case that hangs: the watchdog has gone to wait for a case by then.
class WatchdogProbeAfterAPause : public testing::Test {
protected:
    static void SetUpTestSuite() { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }
};
TEST_F(WatchdogProbeAfterAPause, Hangs) { std::this_thread::sleep_for(std::chrono::seconds(60)); }

class WatchdogProbeLong : public testing::TestWithParam<int> {};
TEST_P(WatchdogProbeLong, TakesMostOfTheLimit) { std::this_thread::sleep_for(CaseLength()); }
INSTANTIATE_TEST_SUITE_P(Three, WatchdogProbeLong, testing::Range(0, 3));
