#pragma once
// Ends a test process whose running case has gone over its time limit: it
// names the case and prints every thread's stack first, so a hang costs
// seconds and says where it hung.
namespace test_support {

// Limit per case: TARVENOR_CASE_TIMEOUT seconds (default 30), times
// TARVENOR_TEST_TIME_SCALE (default 1; the sanitizer builds set more).
// Call once, after GoogleTest is initialised.
void InstallCaseWatchdog();

} // namespace test_support
