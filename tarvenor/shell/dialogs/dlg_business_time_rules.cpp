// The business time dialog's rules.
#include "tarvenor/shell/dialogs/dlg_business_time_rules.h"

#include "controls/base/system_time.h"

namespace business_time_rules {

// Joins a calendar day with a clock time and decides whether two such moments are in order.
SYSTEMTIME Compose(const SYSTEMTIME& date, const SYSTEMTIME& time)
{
    SYSTEMTIME out{};
    out.wYear = date.wYear;
    out.wMonth = date.wMonth;
    out.wDay = date.wDay;
    out.wHour = time.wHour;
    out.wMinute = time.wMinute;
    out.wSecond = time.wSecond;
    return out;
}

bool IsRangeTaken(const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    // Subtracts begin from end, so equal moments give 0 and are refused.
    return DiffSystemTimeSeconds(end, begin) >= 1;
}

} // namespace business_time_rules
