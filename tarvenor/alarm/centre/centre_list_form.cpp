/*
 * Converts between a set of integer codes and its compact hexadecimal text. Reading splits the
 * text at commas and then at hyphens, parses each piece as hex and collects the codes in an
 * ordered set, which removes duplicates and sorts them. Writing relies on that order to fold
 * neighbours into ranges. Codes from 0 to 0xFFF survive a write followed by a read unchanged.
 */
#include "tarvenor/alarm/centre/centre_list_form.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace centre_list_form {

namespace {

constexpr int kListHighestCode = 0xFFF;

// Yields at least one part: empty text gives one empty part, and "5," gives "5" and an empty one,
// which ParseHex then rejects. The parts are views into the caller's text.
std::vector<std::wstring_view> SplitListText(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::wstring_view::npos ? std::wstring_view::npos : at - start));
        if (at == std::wstring_view::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

bool ParseHex(std::wstring_view text, int& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    long long result = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            break;
        result = result * 16 + digit;
        // Tested after each digit, so the wider type cannot overflow however long the text is:
        // "7FFFFFFF" passes, "80000000" fails. On failure value is left alone.
        if (result > 0x7FFFFFFF)
            return false;
        ++digits;
    }
    if (digits == 0)
        return false;
    value = static_cast<int>(result);
    return true;
}

std::set<int> Read(std::wstring_view text)
{
    std::set<int> codes;
    for (const std::wstring_view item : SplitListText(text, L',')) {
        const std::vector<std::wstring_view> parts = SplitListText(item, L'-');
        if (parts.size() == 1) {
            int code = 0;
            if (ParseHex(parts[0], code))
                codes.insert(code);
        } else if (parts.size() == 2) {
            // Both ends must parse, so "1-" or "-5" adds nothing.
            int a = 0;
            int b = 0;
            if (!ParseHex(parts[0], a) || !ParseHex(parts[1], b))
                continue;
            int low = std::min(a, b);
            int high = std::max(a, b);
            // Moves low past the highest possible high, so the loop below runs zero times:
            // "1000-1005" adds nothing, while "FFE-1002" adds FFE and FFF.
            if (low > kListHighestCode)
                low = kListHighestCode + 1;
            if (high > kListHighestCode - 1)
                high = kListHighestCode;
            for (int code = low; code <= high; ++code)
                codes.insert(code);
        }
    }
    return codes;
}

std::wstring Write(const std::set<int>& codes)
{
    std::wstring out;
    wchar_t buffer[32];
    auto append = [&](int code) {
        std::swprintf(buffer, 32, L"%X", static_cast<unsigned>(code));
        out += buffer;
    };
    for (auto it = codes.begin(); it != codes.end();) {
        const int first = *it;
        int last = first;
        auto next = std::next(it);
        // {9, 10, 11, 13} runs from 9 to 11, stops at 13 and comes out as "9-B,D".
        while (next != codes.end() && *next == last + 1) {
            last = *next;
            ++next;
        }
        if (!out.empty())
            out += L',';
        append(first);
        if (last != first) {
            out += L'-';
            append(last);
        }
        it = next;
    }
    return out;
}

} // namespace centre_list_form
