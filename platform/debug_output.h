#pragma once
// The debugger output channel: texts go to standard error unless a sink is set.
namespace platform {

using DebugOutputSink = void (*)(const char* text);

void OutputDebugText(const char* text);

// Replaces the channel (tests capture it); nullptr restores standard error.
void SetDebugOutputSink(DebugOutputSink sink);

} // namespace platform
