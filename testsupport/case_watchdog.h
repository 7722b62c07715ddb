#pragma once
// Ends a test process whose running case has gone over its time limit: it
// names the case and prints every thread's stack first, so a hang costs
// seconds and says where it hung.
#include <chrono>

namespace test_support {

// Limit per case: TARVENOR_CASE_TIMEOUT seconds (default 30), times
// TARVENOR_TEST_TIME_SCALE (default 1; the sanitizer builds set more).
// Call once, after GoogleTest is initialised.
void InstallCaseWatchdog();

// For the watchdog's own test: its clock stands still from this call on (made
// after InstallCaseWatchdog, before the run) and moves only by the advances.
void DriveCaseWatchdogClockByHand();
// Moves that clock on. With a case running, it wakes the watchdog and returns
// once the watchdog has looked at the new time (false when it did not within
// 10 s); with none, the watchdog waits for a case and nothing wakes it.
bool AdvanceCaseWatchdogClock(std::chrono::milliseconds step);
// True while the watchdog waits for a case to start.
bool CaseWatchdogWaitsForACase();

} // namespace test_support
