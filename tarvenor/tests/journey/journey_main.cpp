// The journeys' main: GoogleTest with the per-case time limit of a journey
// (a journey starts two programs and waits for what they show) and the
// program's sound on the dummy driver.
#include "testsupport/case_watchdog.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    setenv("TARVENOR_CASE_TIMEOUT", JOURNEY_CASE_TIMEOUT, 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    test_support::InstallCaseWatchdog();
    return RUN_ALL_TESTS();
}
