// The time a date picker and a time picker show, as a system time, and back.
#include "tarvenor/fleet/areas/picker_time.h"

#include <wx/datectrl.h>
#include <wx/timectrl.h>

#include <cstdint>

namespace area_pickers {

// wxDateTime counts months from 0, so wMonth 3 becomes 2, which is March there. Milliseconds are
// not carried over.
wxDateTime DateTimeOf(const SYSTEMTIME& t)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(t.wDay), static_cast<wxDateTime::Month>(t.wMonth - 1),
                      t.wYear, static_cast<wxDateTime::wxDateTime_t>(t.wHour),
                      static_cast<wxDateTime::wxDateTime_t>(t.wMinute),
                      static_cast<wxDateTime::wxDateTime_t>(t.wSecond));
}

SYSTEMTIME PickedTime(const wxDatePickerCtrl* date, const wxTimePickerCtrl* time)
{
    // Only the calendar day is used from this value; the clock part comes from the time picker.
    const wxDateTime day = date->GetValue();
    int hour = 0, minute = 0, second = 0;
    time->GetTime(&hour, &minute, &second);
    // Zeroing leaves the milliseconds at 0, as neither picker supplies them.
    SYSTEMTIME out{};
    out.wYear = static_cast<uint16_t>(day.GetYear());
    out.wMonth = static_cast<uint16_t>(day.GetMonth() + 1);
    out.wDay = static_cast<uint16_t>(day.GetDay());
    // Both sides count weekdays from Sunday as 0, so no shift is needed, unlike the month above.
    out.wDayOfWeek = static_cast<uint16_t>(day.GetWeekDay());
    out.wHour = static_cast<uint16_t>(hour);
    out.wMinute = static_cast<uint16_t>(minute);
    out.wSecond = static_cast<uint16_t>(second);
    return out;
}

} // namespace area_pickers
