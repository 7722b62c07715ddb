#pragma once
// The main-thread rule: only the thread that started the toolkit touches
// windows. Before the toolkit starts, the process's first thread (the one
// that ran static initialisation) counts as the main thread.
//
// Every window-touching entry of the window layer checks the rule with
// WND_ON_MAIN_THREAD(): off the main thread it reports the fault to the
// handler and the entry refuses (returns its failure value) without touching
// the window.
//
// The default handler aborts with a message in debug builds (NDEBUG not set)
// and writes the message to the debugger output in release builds. Tests
// install their own handler to detect violations.
#include <functional>

namespace wnd {

bool IsMainThread();

// what: the entry that was called; file/line: where the check stands.
using MainThreadFaultHandler = std::function<void(const char* what, const char* file, int line)>;

// Installs a handler (an empty one restores the default); returns the previous.
MainThreadFaultHandler SetMainThreadFaultHandler(MainThreadFaultHandler handler);

void ReportMainThreadFault(const char* what, const char* file, int line);

} // namespace wnd

// True on the main thread; elsewhere reports the fault and yields false:
//   if (!WND_ON_MAIN_THREAD()) return false;
#define WND_ON_MAIN_THREAD() \
    (::wnd::IsMainThread() || (::wnd::ReportMainThreadFault(__func__, __FILE__, __LINE__), false))

// Reports a call off the main thread (for entries that have nothing to refuse).
#define WND_ASSERT_MAIN_THREAD() static_cast<void>(WND_ON_MAIN_THREAD())
