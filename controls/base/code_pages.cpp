/*
 * Each conversion lets the platform layer build a complete string, then copies it to the caller's
 * buffer whole with its terminator, or gives 0. Null pointers are refused first, so even a size
 * query needs a non-null buffer.
 */
#include "controls/base/code_pages.h"

#include "platform/code_page.h"

#include <algorithm>
#include <string>

namespace {

template <class Char>
int CopyOut(const std::basic_string<Char>& text, Char* buffer, int size)
{
    const size_t needed = text.size() + 1;
    if (size == 0)
        return static_cast<int>(needed);
    // The terminator counts: "abc" needs 4, so a size of 3 leaves an empty string and gives 0. A
    // negative size must fail before the cast, which would make it huge.
    if (size < 0 || needed > static_cast<size_t>(size)) {
        if (size > 0)
            buffer[0] = Char();
        return 0;
    }
    std::copy(text.c_str(), text.c_str() + needed, buffer);
    return static_cast<int>(needed);
}

} // namespace

int Utf8ToWide(const char* text, wchar_t* buffer, int wideChars)
{
    if (!text || !buffer)
        return 0;
    return CopyOut(platform::Utf8ToWide(text), buffer, wideChars);
}

int WideToUtf8(const wchar_t* text, char* buffer, int bytes)
{
    if (!text || !buffer)
        return 0;
    return CopyOut(platform::WideToUtf8(text), buffer, bytes);
}

int AnsiToWide(const char* text, wchar_t* buffer, int wideChars)
{
    if (!text || !buffer)
        return 0;
    return CopyOut(platform::AnsiToWide(text), buffer, wideChars);
}

int Utf8ToAnsi(const char* text, char* buffer, int bytes)
{
    if (!text || !buffer)
        return 0;
    const std::wstring wide = platform::Utf8ToWide(text);
    // Counted in UTF-16 units: a character above U+FFFF counts twice, so 1024 of them make 2048
    // and are refused, even for a size query.
    if (platform::WideToUtf16(wide).size() > 2047) {
        if (bytes > 0)
            buffer[0] = '\0';
        return 0;
    }
    if (bytes == 0)
        return static_cast<int>(platform::WideToAnsi(wide).size() + 1);
    return WideToAnsi(wide.c_str(), buffer, bytes);
}
