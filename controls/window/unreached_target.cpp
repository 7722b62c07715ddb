#include "controls/window/unreached_target.h"

#include "base/log_writer.h"
#include "platform/debug_output.h"

#include <wx/debug.h>

#include <cstdio>
#include <mutex>

namespace wnd {
namespace {

std::mutex g_handlerMutex;
UnreachedTargetHandler g_handler;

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
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    UnreachedTargetHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

void ReportUnreachedTarget(const char* what, TargetId target, uint32_t msg)
{
    UnreachedTargetHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler)
        handler(what, target, msg);
    else
        DefaultReport(what, target, msg);
}

} // namespace wnd
