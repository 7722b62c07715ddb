/*
 * Both functions run one template that cuts the text at each separator and appends the pieces,
 * differing only in whether an empty last piece is kept.
 */
#include "controls/base/string_split.h"

namespace {

template <class Char>
void Split(std::basic_string_view<Char> text, Char separator, std::vector<std::basic_string<Char>>& pieces,
           bool keepEmptyLast)
{
    size_t start = 0;
    for (size_t at = text.find(separator); at != text.npos; at = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    // After a trailing separator start equals the text size, where substr is still valid and gives
    // an empty piece.
    if (start < text.size() || keepEmptyLast)
        pieces.emplace_back(text.substr(start));
}

} // namespace

void SplitStringA(std::string_view text, char separator, std::vector<std::string>& pieces)
{
    Split(text, separator, pieces, true);
}

void SplitStringW(std::wstring_view text, wchar_t separator, std::vector<std::wstring>& pieces)
{
    Split(text, separator, pieces, false);
}
