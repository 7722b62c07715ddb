#pragma once
// Text conversions. "ANSI" text is in the one process-wide legacy code page
// (default GBK); "wide" text is wchar_t (UTF-32 here); UTF-16 is char16_t.
// Characters a target cannot hold become '?'; invalid input bytes become
// '?' (or U+FFFD for Unicode targets). Conversions never throw.
#include <string>
#include <string_view>

namespace platform {

// Sets the legacy code page by its iconv name ("GBK", "CP936", "BIG5", ...).
// Returns false and keeps the old one when iconv does not know the name.
bool SetLegacyCodePage(const std::string& iconvName);
std::string LegacyCodePage();

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
std::wstring AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::wstring_view wide);

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string WideToUtf16(std::wstring_view wide);
std::wstring Utf16ToWide(std::u16string_view utf16);

bool IsValidUtf8(std::string_view bytes);

} // namespace platform
