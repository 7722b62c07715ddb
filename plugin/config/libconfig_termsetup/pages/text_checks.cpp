// The page base's text checks.
#include "plugin/config/libconfig_termsetup/pages/text_checks.h"

#include "platform/code_page.h"

namespace termsetup {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// An empty text passes because the loop finds nothing to refuse; a caller that needs a number must
// test for empty itself.
bool IsDigits(const std::wstring& text)
{
    for (wchar_t c : text) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

bool IsDigitsAndDots(const std::wstring& text)
{
    if (text.empty())
        return true;
    // The empty test above must come first, since front() and back() need at least one character.
    if (text.front() == L'.' || text.back() == L'.')
        return false;
    for (wchar_t c : text) {
        if (!IsDigit(c) && c != L'.')
            return false;
    }
    return true;
}

// On failure the caller's value is left as it was. Leading zeros are accepted, so "007" gives 7.
bool ParseUnsigned(const std::wstring& text, uint32_t& value)
{
    if (text.empty() || !IsDigits(text))
        return false;
    uint64_t number = 0;
    for (wchar_t c : text) {
        number = number * 10 + static_cast<uint64_t>(c - L'0');
        // Testing after each digit keeps the 64-bit sum from wrapping, however long the text: it
        // is at most 4294967295 before the next multiplication by ten.
        if (number > 0xFFFFFFFFull)
            return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}

bool IsNumberOutOfRange(const std::wstring& text)
{
    if (text.empty())
        return false;
    uint32_t value = 0;
    // "007" parses to 7 but prints as "7", so the comparison below still reports it as out of
    // range.
    if (!ParseUnsigned(text, value))
        return true;
    // Exactly the "%u" form: no leading zero.
    return std::to_wstring(value) != text;
}

bool IsDigitsAtMost(const std::wstring& text, uint32_t max)
{
    if (text.empty())
        return true;
    uint32_t value = 0;
    // The number is compared, not the text, so "0300" passes a maximum of 300.
    return ParseUnsigned(text, value) && value <= max;
}

bool IsHostText(const std::wstring& text)
{
    if (text.empty())
        return true;
    if (text.front() == L'.' || text.back() == L'.' || text.find(L'.') == std::wstring::npos)
        return false;
    for (wchar_t c : text) {
        if (c != L'.' && !IsLetter(c) && !IsDigit(c))
            return false;
    }
    return true;
}

bool IsSpecialChar(uint8_t byte)
{
    // Bytes from 128 up become negative here and match none of the ranges, so they do not count as
    // special.
    const int c = static_cast<int8_t>(byte);
    return (c >= 1 && c <= 15) || (c >= 17 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 127);
}

size_t AnsiLength(const std::wstring& text)
{
    return platform::WideToAnsi(text).size();
}

bool HasSpecialChar(const std::wstring& text)
{
    if (text.empty())
        return false;
    for (char c : platform::WideToAnsi(text)) {
        if (IsSpecialChar(static_cast<uint8_t>(c)))
            return true;
    }
    return false;
}

} // namespace termsetup
