// The main of every test executable without windows: GoogleTest with the
// per-case time limit.
#include "testsupport/case_watchdog.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    test_support::InstallCaseWatchdog();
    return RUN_ALL_TESTS();
}
