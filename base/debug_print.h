#pragma once
// Unconditional debugger output, independent of the log files.

// Formats with printf rules into 512 bytes (at most 511 characters, cut
// silently), then sends the text and a separate line feed.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
