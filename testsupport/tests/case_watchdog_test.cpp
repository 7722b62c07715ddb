// The per-case time limit ends a hung case's process and names the case,
// and gives every case a limit of its own.
#include "testsupport/journey/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

struct ProbeRun {
    int status = -1;
    std::string output;
};

// Runs the probe with a limit of 2 s a case, its cases of 1.3 s, on the real
// clock or on one its cases move on; its exit status and output.
ProbeRun RunProbe(const std::string& filter, bool byHand)
{
    char log[] = "/tmp/case-watchdog-XXXXXX";
    const int handle = mkstemp(log);
    if (handle < 0)
        return {};
    close(handle);
    ProbeRun run;
    run.status = journey::RunToEnd({CASE_WATCHDOG_PROBE, "--gtest_filter=" + filter},
                                   journey::EnvironmentWith({"TARVENOR_CASE_TIMEOUT=2", "TARVENOR_TEST_TIME_SCALE=1",
                                                             "WATCHDOG_PROBE_TENTHS=13",
                                                             byHand ? "WATCHDOG_PROBE_CLOCK=hand" : "WATCHDOG_PROBE_CLOCK="},
                                                            {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER"}),
                                   std::chrono::seconds(75), log);
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    std::remove(log);
    return run;
}

struct WatchCase {
    const char* filter;
    bool byHand;        // the probe's cases move the watchdog's clock on
    int status;         // exit status of the probe
    const char* named;  // the case the watchdog names, or "" when it does not fire
};

void PrintTo(const WatchCase& c, std::ostream* out)
{
    *out << c.filter << (c.byHand ? " (clock by hand)" : " (real clock)");
}

class CaseWatchdogTest : public testing::TestWithParam<WatchCase> {};

TEST_P(CaseWatchdogTest, EndsOnlyACaseOverItsOwnLimit)
{
    const WatchCase& c = GetParam();
    const ProbeRun run = RunProbe(c.filter, c.byHand);
    EXPECT_EQ(run.status, c.status) << run.output;
    const std::string report = std::string(c.named) + " ran over its limit of 2 s";
    if (*c.named)
        EXPECT_NE(run.output.find(report), std::string::npos) << run.output;
    else
        EXPECT_EQ(run.output.find("ran over its limit"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseWatchdogTest,
    testing::Values(
        // The first case hangs, on the real clock.
        WatchCase{"WatchdogProbe.Hangs", false, 124, "WatchdogProbe.Hangs"},
        // A case hangs after a pause longer than the limit without cases:
        // the watchdog, waiting for a case, wakes for it.
        WatchCase{"WatchdogProbeAfterAPause.Hangs", true, 124, "WatchdogProbeAfterAPause.Hangs"},
        // A case hangs after one of 1.3 s: the earlier deadline passes on the
        // way to its own, and it is the one named.
        WatchCase{"WatchdogProbe.TakesMostOfTheLimit:WatchdogProbe.HangsPastTheLimit", true, 124,
                  "WatchdogProbe.HangsPastTheLimit"},
        // Three cases of 1.3 s each, 3.9 s in all: each within its own 2 s.
        WatchCase{"Three/WatchdogProbeLong.*", true, 0, ""}));

} // namespace
