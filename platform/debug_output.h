#pragma once
// The debugger output channel: texts go to standard error unless a sink is set.
namespace platform {

using DebugOutputSink = void (*)(const char* text);

void OutputDebugText(const char* text);

// Replaces the channel (tests capture it); nullptr restores standard error.
void SetDebugOutputSink(DebugOutputSink sink);

// Detail traces (a line per record of a large transfer) are wanted only while
// this is on: off unless TARVENOR_DEBUG_DETAIL is set to a value other than
// "0" when the process starts, or SetDebugDetail(true) was called.
bool DebugDetailOn();
void SetDebugDetail(bool on);

} // namespace platform
