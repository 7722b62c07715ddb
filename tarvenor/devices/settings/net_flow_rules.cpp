// The data-flow windows' rules.
#include "tarvenor/devices/settings/net_flow_rules.h"

#include <cstdlib>
#include <cwchar>

namespace net_flow {

namespace {

// Empty text fails here, so callers need no separate empty test. Signs, blanks and points fail
// too.
bool FlowDigitsOnly(const std::wstring& text)
{
    if (text.empty())
        return false;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
    }
    return true;
}

// Digits-only text in lo..hi.
bool FlowInRange(const std::wstring& text, long long lo, long long hi)
{
    // The cap of 12 characters keeps wcstoll far from overflow; leading zeros count towards it.
    if (!FlowDigitsOnly(text) || text.size() > 12)
        return false;
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    return value >= lo && value <= hi;
}

int FlowToInt(const std::wstring& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }
float FlowToFloat(const std::wstring& text) { return static_cast<float>(std::wcstod(text.c_str(), nullptr)); }

} // namespace

// Months outside 1..12 also give 31. For February, 2024 and 2000 give 29, while 1900 gives 28.
int DaysInMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default: return 31;
    }
}

// Both end days are counted: day 10 with settlement 15 gives 6. Past the settlement day the count
// runs into the next month: June 20 with settlement 5 gives 30 + 5 - 20 + 1 = 16. On the day
// itself the whole month's length is returned.
int DaysToSettlement(int year, int month, int day, int settlementDay)
{
    const int n = DaysInMonth(year, month);
    if (day < settlementDay)
        return settlementDay - day + 1;
    if (day > settlementDay)
        return n + settlementDay - day + 1;
    return n;
}

Warning UseWarning(bool monitoring, float used, float limit, bool warnOn, int threshold)
{
    if (!monitoring)
        return Warning::None;
    // Over is tested first and does not depend on warnOn, which gates only Near. With limit 1000
    // and threshold 80, 800 gives None, 801 Near and 1001 Over.
    if (used > limit)
        return Warning::Over;
    if (warnOn && used > limit * static_cast<float>(threshold) / 100.0f)
        return Warning::Near;
    return Warning::None;
}

InputCheck CheckInputs(const FlowInputs& in)
{
    // With monitoring off the fields pass unchecked, yet FillRecord still converts them; an empty
    // one becomes 0.
    if (in.monitoring != 1)
        return {};
    if (!FlowInRange(in.settlementDay, 1, 31))
        return {68027, 1007};
    if (!FlowInRange(in.monthLimit, 0, kLimitMax))
        return {68042, 1005};
    if (!FlowInRange(in.dayLimit, 0, kLimitMax))
        return {68043, 1006};
    // A threshold is checked only while its own warning is on.
    if (in.dayWarning && !FlowInRange(in.dayThreshold, 0, 99))
        return {68044, 1008};
    if (in.monthWarning && !FlowInRange(in.monthThreshold, 0, 99))
        return {68045, 1009};
    return {};
}

_tagNetFlowParam FillRecord(const _tagNetFlowParam& lastRead, const FlowInputs& in)
{
    _tagNetFlowParam out = lastRead;
    out.fMonthLimit = FlowToFloat(in.monthLimit);
    out.fDayLimit = FlowToFloat(in.dayLimit);
    const int day = FlowToInt(in.settlementDay);
    out.nSettlementDay = (day < 0 || day > 31) ? 1 : day;
    out.nMonthThreshold = FlowToInt(in.monthThreshold);
    out.nDayThreshold = FlowToInt(in.dayThreshold);
    out.nMonitor = in.monitoring;
    out.nDayWarning = in.dayWarning ? 1 : 0;
    out.nMonthWarning = in.monthWarning ? 1 : 0;
    return out;
}

std::optional<int> CheckCorrection(const std::wstring& text)
{
    if (text.empty() || text.size() > 16)
        return std::nullopt;
    size_t dots = 0;
    for (wchar_t c : text) {
        if (c == L'.')
            ++dots;
        else if (c < L'0' || c > L'9')
            return std::nullopt;
    }
    if (dots > 1 || (dots == 1 && (text.front() == L'.' || text.back() == L'.')))
        return std::nullopt;
    const double value = std::wcstod(text.c_str(), nullptr);
    // The whole value is compared before truncation, so "1024000.5" is refused while "12.9" yields
    // 12.
    if (value < 0 || value > kLimitMax)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace net_flow
