#pragma once
// The state of the X display a window test process starts on.
namespace test_support {

// Gives the display ($DISPLAY) the state a new server starts with: no key
// or button held, no lock modifier on, the pointer in the middle of the
// screen and the focus following it. A display kept from an earlier test
// process (cmake/test-env.sh) is then as a fresh one. Nothing when there is
// no display. Its connection stays open until the process ends.
void ResetDisplayState();

} // namespace test_support
