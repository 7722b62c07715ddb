// Validity time and visibility of the validity-analysis control pane.
#include "tarvenor/shell/work_area/validity_rules.h"

#include <cwchar>
#include <limits>

namespace validity_rules {

bool PaneShown(bool provincialStandard, bool analysisShown, int serverLevel)
{
    return provincialStandard && !analysisShown && serverLevel >= kMinServerLevel;
}

std::optional<ValidTime> ParseValidTime(const std::wstring& text)
{
    // A signed number as the box holds it: leading blanks and a sign, then
    // digits; what follows the digits is ignored.
    const wchar_t* p = text.c_str();
    while (*p == L' ' || *p == L'\t')
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    if (*p < L'0' || *p > L'9')
        return std::nullopt;
    int64_t value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        value = value * 10 + (*p - L'0');
        if (value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    if (negative)
        value = -value;
    const int64_t seconds = value * 60;
    if (value == 0 || seconds > std::numeric_limits<int32_t>::max() || seconds < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return ValidTime{static_cast<int32_t>(value), static_cast<int32_t>(seconds)};
}

} // namespace validity_rules
