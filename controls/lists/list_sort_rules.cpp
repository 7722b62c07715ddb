/*
 * Orders two cell texts as numbers, timestamps or words, and turns a six-digit colour text into a
 * colour value. CompareSortTexts classifies its argument a, swaps the pair for a descending sort,
 * and reads both texts in that one way. Nothing is kept between calls; a result depends only on
 * the arguments and, for letter case and the decimal point, on the C locale.
 */
#include "controls/lists/list_sort_rules.h"

#include "base/text_helpers.h"
#include "controls/skin/colorref.h"

#include <cwchar>
#include <cwctype>

namespace {

bool IsDateTimeShape(const std::wstring& t)
{
    if (t.size() != 17)
        return false;
    // Only digits are asked for, not sensible values: "99-99-99 99:99:99" has the shape too.
    for (size_t i : {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16}) {
        if (!std::iswdigit(t[i]))
            return false;
    }
    return t[2] == L'-' && t[5] == L'-' && t[8] == L' ' && t[11] == L':' && t[14] == L':';
}

// Leading decimal integer of up to two characters at pos (0 when none).
int FieldAt(const std::wstring& t, size_t pos)
{
    int value = 0;
    // The text that was not classified can be of any length or form, so reading stops at its end
    // or at the first non-digit: "7-" gives 7.
    for (size_t i = pos; i < pos + 2 && i < t.size() && std::iswdigit(t[i]); ++i)
        value = value * 10 + (t[i] - L'0');
    return value;
}

int Sign(double d)
{
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

int CompareText(const std::wstring& a, const std::wstring& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wint_t la = std::towlower(a[i]), lb = std::towlower(b[i]);
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Reached only when the texts differ in case alone: "ab" against "aB" differs at index 1,
    // where a has the small letter, giving -1.
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return std::iswlower(a[i]) ? -1 : 1;
    }
    return 0;
}

// "%02X" of two characters: the hexadecimal digits from the start (0 when none).
unsigned HexPair(wchar_t hi, wchar_t lo)
{
    const int h = HexDigit(hi);
    if (h < 0)
        return 0;
    // With a bad second digit the first one is not shifted: "1G" gives 1, not 16.
    const int l = HexDigit(lo);
    return l < 0 ? static_cast<unsigned>(h) : static_cast<unsigned>(h * 16 + l);
}

} // namespace

ListSortKind ClassifySortText(const std::wstring& text)
{
    int points = 0;
    bool number = true;
    for (wchar_t c : text) {
        if (c == L'.') {
            if (++points > 1) {
                number = false;
                break;
            }
        } else if (c < L'0' || c > L'9') {
            number = false;
            break;
        }
    }
    if (number)
        return ListSortKind::kNumber;
    return IsDateTimeShape(text) ? ListSortKind::kDateTime : ListSortKind::kText;
}

int CompareSortTexts(const std::wstring& a, const std::wstring& b, bool ascending)
{
    const std::wstring& first = ascending ? a : b;
    const std::wstring& second = ascending ? b : a;
    switch (ClassifySortText(a)) {
    case ListSortKind::kNumber:
        return Sign(std::wcstod(first.c_str(), nullptr) - std::wcstod(second.c_str(), nullptr));
    case ListSortKind::kDateTime:
        for (size_t pos : {0, 3, 6, 9, 12, 15}) {
            const int d = FieldAt(first, pos) - FieldAt(second, pos);
            if (d != 0)
                return d < 0 ? -1 : 1;
        }
        return 0;
    case ListSortKind::kText:
        break;
    }
    return CompareText(first, second);
}

unsigned ParseSwatchColor(const std::wstring& text)
{
    if (text.size() != 6)
        return 0;
    return MakeColorRef(HexPair(text[0], text[1]), HexPair(text[2], text[3]), HexPair(text[4], text[5]));
}
