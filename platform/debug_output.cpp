#include "platform/debug_output.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

void ToStderr(const char* text) { std::fputs(text, stderr); }

std::atomic<DebugOutputSink> g_sink{&ToStderr};

} // namespace

void OutputDebugText(const char* text)
{
    if (text)
        g_sink.load()(text);
}

void SetDebugOutputSink(DebugOutputSink sink) { g_sink.store(sink ? sink : &ToStderr); }

} // namespace platform
