/*
 * Converts language files to and from an in-memory table of texts by id. Reading goes from whole
 * file to bytes, then to wide text by byte order mark, then through a scan from one "=" to the
 * next that picks up the id in front and the text behind. Writing builds the whole text first,
 * encodes it as UTF-16LE and hands it over in one atomic write. The byte functions do no file
 * access, so the path functions are thin wrappers around them.
 */
#include "tarvenor/shell/settings/custom/lang_file.h"

#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"

#include <cerrno>
#include <cstdio>

namespace {

bool IsTrimmed(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f'; }

std::u16string Utf16Units(std::string_view bytes, bool bigEndian)
{
    // An odd last byte is dropped by the division.
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        // The bytes 2D 4E in little-endian order and 4E 2D in big-endian order both give 0x4E2D.
        units[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return units;
}

std::wstring DecodeText(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return platform::Utf16ToWide(Utf16Units(bytes.substr(2), false));
    if (bytes.starts_with("\xFE\xFF"))
        return platform::Utf16ToWide(Utf16Units(bytes.substr(2), true));
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return platform::Utf8ToWide(bytes.substr(3));
    return platform::AnsiToWide(bytes);
}

// The id formed by the digits and spaces that end text before pos; false when
// it does not fit an int32_t.
bool IdBefore(const std::wstring& text, size_t pos, int32_t& id)
{
    // Walks back from the "=" and stops at anything but a digit or space, so a tab directly before
    // the "=" leaves no digits and gives id 0. Spaces between digits are skipped: "1 2=" is id 12.
    size_t start = pos;
    while (start > 0 && (text[start - 1] == L' ' || (text[start - 1] >= L'0' && text[start - 1] <= L'9')))
        --start;
    int64_t value = 0;
    for (size_t i = start; i < pos; ++i) {
        if (text[i] == L' ')
            continue;
        value = value * 10 + (text[i] - L'0');
        // Checked after every digit, so value never grows far enough to overflow the 64-bit type,
        // however long the run of digits is.
        if (value > INT32_MAX)
            return false;
    }
    id = static_cast<int32_t>(value);
    return true;
}

} // namespace

LangTable ReadLangFileBytes(std::string_view bytes)
{
    LangTable table;
    if (bytes.size() <= 2)
        return table;
    const std::wstring text = DecodeText(bytes);
    size_t pos = 0;
    while ((pos = text.find(L'=', pos)) != std::wstring::npos) {
        size_t end = text.find_first_of(L"\r\n", pos + 1);
        if (end == std::wstring::npos)
            end = text.size();
        size_t first = pos + 1;
        size_t last = end;
        while (first < last && IsTrimmed(text[first]))
            ++first;
        while (last > first && IsTrimmed(text[last - 1]))
            --last;
        int32_t id = 0;
        if (IdBefore(text, pos, id))
            table.emplace(id, text.substr(first, last - first));
        // Continuing at the line end keeps a "=" within the text from starting a key: "5=a=b"
        // gives id 5 with "a=b".
        pos = end;
    }
    return table;
}

std::string WriteLangFileBytes(const LangTable& table)
{
    std::wstring text = L"[STRING]\r\n";
    bool any = false;
    int64_t previous = 0;
    for (const auto& [id, value] : table) {
        // Ids 1, 2 and 5 get an empty line before 5; any keeps one from appearing before the first
        // id. previous is 64 bits wide so that adding 1 to INT32_MAX does not overflow.
        if (any && id > previous + 1)
            text += L"\r\n";
        text += std::to_wstring(id) + L'=' + value + L"\r\n";
        previous = id;
        any = true;
    }
    const std::u16string units = platform::WideToUtf16(text);
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + units.size() * 2);
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

LangTable ReadLangFile(const std::string& path)
{
    std::string bytes;
    if (platform::ini::ReadWholeFile(path, bytes) != platform::ini::ReadStatus::Ok)
        return {};
    return ReadLangFileBytes(bytes);
}

int WriteLangFile(const std::string& path, const LangTable& table)
{
    // Cleared first so that an older error is not reported as this one. A failure that leaves
    // errno at 0 becomes EIO, since 0 means success to the caller.
    errno = 0;
    if (platform::ini::WriteFileAtomically(path, WriteLangFileBytes(table)))
        return 0;
    return errno != 0 ? errno : EIO;
}
