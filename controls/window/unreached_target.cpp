/*
 * Reports messages that found no target, either to an installed handler or, without one, to the
 * log and the debug output. ReportUnreachedTarget picks between the two on each call.
 */
#include "controls/window/unreached_target.h"

#include "base/log_writer.h"
#include "controls/window/handler_slot.h"
#include "platform/debug_output.h"

#include <wx/debug.h>

#include <cstdio>

namespace wnd {
namespace {

HandlerSlot<UnreachedTargetHandler> g_unreachedHandler;

void DefaultReport(const char* what, TargetId target, uint32_t msg)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s of message 0x%X found no target (id %u)", what ? what : "?",
                  static_cast<unsigned>(msg), static_cast<unsigned>(target));
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s", text);
    platform::OutputDebugText(text);
    platform::OutputDebugText("\n");
#ifndef NDEBUG
    wxASSERT_MSG(target != kNoTarget, text);
#endif
}

} // namespace

UnreachedTargetHandler SetUnreachedTargetHandler(UnreachedTargetHandler handler)
{
    return g_unreachedHandler.Replace(std::move(handler));
}

void ReportUnreachedTarget(const char* what, TargetId target, uint32_t msg)
{
    // A local copy, so the function being run stays alive even if another one is installed
    // meanwhile.
    const UnreachedTargetHandler handler = g_unreachedHandler.Current();
    if (handler)
        handler(what, target, msg);
    else
        DefaultReport(what, target, msg);
}

} // namespace wnd
