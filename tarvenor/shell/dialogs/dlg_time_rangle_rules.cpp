// The time-of-day range picker's rules.
#include "tarvenor/shell/dialogs/dlg_time_rangle_rules.h"

#include <algorithm>
#include <cwchar>

namespace time_range_rules {

// Converts between seconds since midnight and clock fields, and judges a chosen range. Notes,
// messages and ClosesAtOnce go through SplitSeconds and so share its clamp, while CheckChoice
// compares the seconds as passed and formats a limit only for its message.
TimeOfDay SplitSeconds(uint32_t seconds)
{
    const uint32_t s = std::min(seconds, kLastSecondOfDay);
    return {static_cast<int>(s / 3600), static_cast<int>((s % 3600) / 60), static_cast<int>(s % 60)};
}

uint32_t ToSeconds(const TimeOfDay& time)
{
    return static_cast<uint32_t>(time.hour * 3600 + time.minute * 60 + time.second);
}

std::wstring FormatTimeOfDay(uint32_t seconds)
{
    const TimeOfDay t = SplitSeconds(seconds);
    wchar_t text[16] = {};
    std::swprintf(text, sizeof text / sizeof text[0], L"%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

std::wstring StartNote(uint32_t start)
{
    return L"(>=" + FormatTimeOfDay(start) + L")";
}

std::wstring EndNote(uint32_t end)
{
    return L"(=<" + FormatTimeOfDay(end) + L")";
}

bool ClosesAtOnce(uint32_t start, uint32_t end)
{
    // Compares what would be shown, not the raw values: 86399 and 90000 count as equal, since both
    // appear as 23:59:59.
    return ToSeconds(SplitSeconds(start)) == ToSeconds(SplitSeconds(end));
}

Check CheckChoice(uint32_t start, uint32_t end, uint32_t chosenStart, uint32_t chosenEnd)
{
    if (chosenStart < start)
        return {kTextStartTooEarly, FormatTimeOfDay(start)};
    if (chosenEnd > end)
        return {kTextEndTooLate, FormatTimeOfDay(end)};
    // Equal times are refused too, so an accepted range spans at least one second.
    if (chosenEnd <= chosenStart)
        return {kTextEndNotAfterStart, {}};
    return {};
}

} // namespace time_range_rules
