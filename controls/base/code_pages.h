#pragma once
// Buffer forms of the code-page conversions (UTF-8, the legacy "ANSI" code
// page, wide text). Each returns the characters written including the
// terminator, or 0 when a pointer is null, the input cannot be converted or
// the result does not fit (the buffer then holds no complete result). A size of 0
// returns the size needed and writes nothing. Invalid input becomes U+FFFD
// (wide targets) or '?' (narrow targets). Wide to ANSI is WideToAnsi of
// base/text_helpers.h.
#include "base/text_helpers.h"

int Utf8ToWide(const char* text, wchar_t* buffer, int wideChars);
int WideToUtf8(const wchar_t* text, char* buffer, int bytes);
int AnsiToWide(const char* text, wchar_t* buffer, int wideChars);

// Through wide text of at most 2047 UTF-16 units; a longer text gives 0.
int Utf8ToAnsi(const char* text, char* buffer, int bytes);
