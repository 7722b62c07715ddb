#pragma once
// A post or send that finds no target is reported, never silent: a log line
// always, and in debug builds (NDEBUG not set) a toolkit assertion when the
// sender had no target at all (kNoTarget: it addressed a window that is no
// message window, a programming fault). A target that was alive once and is
// gone now is only logged: late callbacks are expected.
//
// Tests install their own handler to see the reports.
#include "controls/window/target_registry.h"

#include <cstdint>
#include <functional>

namespace wnd {

// what: the entry ("Post", "Send"); target: the id it was given.
using UnreachedTargetHandler = std::function<void(const char* what, TargetId target, uint32_t msg)>;

// Installs a handler (an empty one restores the default); returns the previous. Any thread.
UnreachedTargetHandler SetUnreachedTargetHandler(UnreachedTargetHandler handler);

// Any thread; the handler runs on the caller's thread.
void ReportUnreachedTarget(const char* what, TargetId target, uint32_t msg);

} // namespace wnd
