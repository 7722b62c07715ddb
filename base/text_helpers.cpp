/*
 * Replaces characters in place and converts wide text into fixed-size byte buffers. Both
 * converters convert the whole text first and copy it if it fits with its terminator; otherwise
 * they cut between characters, terminate the buffer and return 0.
 */
#include "base/text_helpers.h"

#include "platform/code_page.h"

#include <cstring>

void ReplaceChar(std::string& text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
}

void ReplaceChar(char* text, char from, char to)
{
    if (!text)
        return;
    for (; *text; ++text)
        if (*text == from)
            *text = to;
}

int WideToAnsi(const wchar_t* wide, char* buffer, int bufferSize)
{
    if (!wide || !buffer || bufferSize <= 0)
        return 0;
    const std::string ansi = platform::WideToAnsi(wide);
    // The strict comparison leaves room for the terminator: with bufferSize 4, abc is copied and
    // returns 4, while abcd is cut to abc and returns 0.
    if (ansi.size() < static_cast<size_t>(bufferSize)) {
        std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
        return static_cast<int>(ansi.size() + 1);
    }
    // Too long: keep the whole characters that fit (rare, so per character is fine).
    const size_t room = static_cast<size_t>(bufferSize) - 1;
    size_t used = 0;
    for (const wchar_t* p = wide; *p; ++p) {
        const std::string one = platform::WideToAnsi(std::wstring_view(p, 1));
        if (used + one.size() > room)
            break;
        std::memcpy(buffer + used, one.data(), one.size());
        used += one.size();
    }
    buffer[used] = '\0';
    return 0;
}

int WideToUtf8Cut(const wchar_t* wide, char* buffer, int bufferSize)
{
    if (!wide || !buffer || bufferSize <= 0)
        return 0;
    const std::string utf8 = platform::WideToUtf8(wide);
    size_t length = utf8.size();
    const bool fits = length < static_cast<size_t>(bufferSize);
    if (!fits) {
        // Back up over continuation bytes to the start of the character cut.
        length = static_cast<size_t>(bufferSize) - 1;
        // utf8[length] is the first byte dropped. With bufferSize 4 and the bytes 61 E2 82 AC,
        // length goes from 3 back past AC and 82 to 1, so only the 61 is kept.
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(buffer, utf8.data(), length);
    buffer[length] = '\0';
    return fits ? static_cast<int>(length + 1) : 0;
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}
