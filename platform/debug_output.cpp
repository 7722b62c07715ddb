#include "platform/debug_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

void ToStderr(const char* text) { std::fputs(text, stderr); }

void Discard(const char*) {}

// Without a listener the channel is silent, as a debugger channel is with no
// debugger attached: TARVENOR_DEBUG_OUTPUT (not "0") makes standard error one.
DebugOutputSink DefaultSink()
{
    const char* value = std::getenv("TARVENOR_DEBUG_OUTPUT");
    const bool listening = value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    return listening ? &ToStderr : &Discard;
}

std::atomic<DebugOutputSink> g_sink{DefaultSink()};

bool DetailFromEnvironment()
{
    const char* value = std::getenv("TARVENOR_DEBUG_DETAIL");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// On first use, so that it is read even during another file's static set-up.
std::atomic<bool>& Detail()
{
    static std::atomic<bool> detail{DetailFromEnvironment()};
    return detail;
}

} // namespace

void OutputDebugText(const char* text)
{
    if (text)
        g_sink.load()(text);
}

void SetDebugOutputSink(DebugOutputSink sink) { g_sink.store(sink ? sink : DefaultSink()); }

bool DebugDetailOn() { return Detail().load(std::memory_order_relaxed); }

void SetDebugDetail(bool on) { Detail().store(on, std::memory_order_relaxed); }

} // namespace platform
