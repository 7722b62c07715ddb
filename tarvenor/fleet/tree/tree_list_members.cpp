// The member text of a custom vehicle list.
#include "tarvenor/fleet/tree/tree_list_members.h"

#include <climits>
#include <cstdint>
#include <cwctype>

namespace devtree {
namespace tree_list_members_detail {

// Reads within [p, end) and needs no terminator, which lets ParseListMembers pass slices of one
// string. "12ab" gives 12, and "ab" or a lone sign gives 0.
int ParseField(const wchar_t* p, const wchar_t* end)
{
    while (p < end && std::iswspace(static_cast<wint_t>(*p)))
        ++p;
    bool negative = false;
    if (p < end && (*p == L'+' || *p == L'-')) {
        negative = *p == L'-';
        ++p;
    }
    int64_t value = 0;
    for (; p < end && *p >= L'0' && *p <= L'9'; ++p) {
        value = value * 10 + (*p - L'0');
        // Clamping after each digit keeps the next multiplication far inside 64 bits. The bound is
        // one above INT_MAX because that is the magnitude of INT_MIN: "-2147483648" keeps its
        // value, and "2147483648" becomes INT_MAX.
        if (value > static_cast<int64_t>(INT_MAX) + 1)
            value = static_cast<int64_t>(INT_MAX) + 1; // saturated; the rest of the digits change nothing
    }
    if (negative)
        return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

} // namespace tree_list_members_detail
using namespace tree_list_members_detail;

std::vector<int> ParseListMembers(const std::wstring& text)
{
    std::vector<int> ids;
    size_t start = 0;
    // The bound includes the end of the text, where the search finds no comma and the last field
    // closes. "5,,7," yields 5 and 7: the empty middle field and the empty tail are skipped.
    while (start <= text.size()) {
        size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos)
            comma = text.size();
        // A field of blanks is not empty by this test and is entered as 0.
        if (comma > start)
            ids.push_back(ParseField(text.data() + start, text.data() + comma));
        start = comma + 1;
    }
    return ids;
}

std::wstring FormatListMembers(const std::vector<int>& order)
{
    std::wstring text;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i)
            text += L',';
        text += std::to_wstring(order[i]);
    }
    return text;
}

int ParseDecimal(const std::wstring& text)
{
    return ParseField(text.data(), text.data() + text.size());
}

} // namespace devtree
