#pragma once
// The debugger output channel: texts go to a sink when one is set, else to
// standard error when TARVENOR_DEBUG_OUTPUT is set (not "0"), else nowhere:
// the terminal of a running program stays clean.
namespace platform {

using DebugOutputSink = void (*)(const char* text);

void OutputDebugText(const char* text);

// Replaces the channel (tests capture it); nullptr restores the default.
void SetDebugOutputSink(DebugOutputSink sink);

// Detail traces (a line per record of a large transfer) are wanted only while
// this is on: off unless TARVENOR_DEBUG_DETAIL is set to a value other than
// "0" when the process starts, or SetDebugDetail(true) was called.
bool DebugDetailOn();
void SetDebugDetail(bool on);

} // namespace platform
