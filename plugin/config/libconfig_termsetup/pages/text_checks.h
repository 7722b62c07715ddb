#pragma once
// The page base's text checks, on plain text so rules classes and tests use
// them without a window (CDlgCfgBase forwards to them).
#include <cstddef>
#include <cstdint>
#include <string>

namespace termsetup {

bool IsDigit(wchar_t c);  // 0 to 9
bool IsLetter(wchar_t c); // A to Z, a to z
// Every character 0 to 9; true for an empty text.
bool IsDigits(const std::wstring& text);
// Empty, or digits and dots not beginning or ending with a dot.
bool IsDigitsAndDots(const std::wstring& text);
// False for an empty text; otherwise true unless the text is exactly "%u" of
// a number from 0 to 4294967295 (no leading zero, no sign).
bool IsNumberOutOfRange(const std::wstring& text);
// Empty, or at least one dot, not first or last, and only dots, ASCII
// letters and digits.
bool IsHostText(const std::wstring& text);
// The byte taken as a signed 8-bit number: 1-15, 17-47, 58-64, 91-96, 123-127.
bool IsSpecialChar(uint8_t byte);
// False for an empty text; else whether any byte of its ANSI form is special.
bool HasSpecialChar(const std::wstring& text);
// The bytes of the text's ANSI form: what a text parameter carries, and what
// a length check must count (a character can take two bytes).
size_t AnsiLength(const std::wstring& text);

// The decimal number of a digits-only text; nullopt-like: false when the text
// is empty, not all digits or above 4294967295.
bool ParseUnsigned(const std::wstring& text, uint32_t& value);
// "Digits only and at most max": empty passes.
bool IsDigitsAtMost(const std::wstring& text, uint32_t max);

} // namespace termsetup
