/*
 * Tells whether the caller is on the main thread and passes violations to a replaceable handler. A
 * report takes the installed handler from the slot and falls back to the default one when the slot
 * is empty.
 */
#include "controls/window/main_thread.h"

#include "controls/window/handler_slot.h"
#include "platform/debug_output.h"

#include <wx/thread.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace wnd {
namespace {

// Static initialisation runs on the process's first thread.
const std::thread::id g_firstThread = std::this_thread::get_id();

HandlerSlot<MainThreadFaultHandler> g_faultHandler;

void DefaultFault(const char* what, const char* file, int line)
{
    char text[512];
    std::snprintf(text, sizeof text, "window call off the main thread: %s (%s:%d)", what ? what : "?",
                  file ? file : "?", line);
#ifdef NDEBUG
    platform::OutputDebugText(text);
#else
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    std::abort();
#endif
}

} // namespace

bool IsMainThread()
{
#if wxUSE_THREADS
    // The id is 0 until the toolkit has started; until then the thread recorded at static
    // initialisation decides.
    if (wxThread::GetMainId() != 0)
        return wxThread::IsMain();
#endif
    return std::this_thread::get_id() == g_firstThread;
}

MainThreadFaultHandler SetMainThreadFaultHandler(MainThreadFaultHandler handler)
{
    return g_faultHandler.Replace(std::move(handler));
}

void ReportMainThreadFault(const char* what, const char* file, int line)
{
    // The handler runs on the offending thread, so it must not touch windows itself.
    const MainThreadFaultHandler handler = g_faultHandler.Current();
    if (handler)
        handler(what, file, line);
    else
        DefaultFault(what, file, line);
}

} // namespace wnd
