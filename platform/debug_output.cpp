#include "platform/debug_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

void ToStderr(const char* text) { std::fputs(text, stderr); }

std::atomic<DebugOutputSink> g_sink{&ToStderr};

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

void SetDebugOutputSink(DebugOutputSink sink) { g_sink.store(sink ? sink : &ToStderr); }

bool DebugDetailOn() { return Detail().load(std::memory_order_relaxed); }

void SetDebugDetail(bool on) { Detail().store(on, std::memory_order_relaxed); }

} // namespace platform
