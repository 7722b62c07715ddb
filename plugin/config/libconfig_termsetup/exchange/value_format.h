#pragma once
// Turning an answer's value into field text.
#include <cstddef>
#include <cstdint>
#include <string>

namespace termsetup {

// Mode 0: a value of 1, 2 or 4 bytes is the unsigned decimal of its
// big-endian number, any other length text; mode 1: always text; any other
// mode: empty. Text is the value read in the system ANSI code page, ending at
// its length or at the first zero byte; a length of 0 gives an empty text.
// `position` is where the value starts in data, which holds `dataLength`
// bytes: a value that would run past them is cut at their end.
std::wstring FormatValue(size_t length, const uint8_t* data, size_t dataLength, size_t position, int mode);
// The value bytes as text (mode 1 above).
std::wstring ValueText(const uint8_t* value, size_t length);

} // namespace termsetup
