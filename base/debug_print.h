#pragma once
// Diagnostic lines: into the module's log at debug level (1), and to the
// debugger output channel (platform/debug_output.h).

// Formats with printf rules into 512 bytes (at most 511 characters, cut
// silently), then sends the text and a separate line feed.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
