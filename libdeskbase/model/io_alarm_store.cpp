// The I/O alarm-status store.
#include "libdeskbase/model/io_alarm_store.h"

#include "controls/base/system_time.h"
#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/local_clock.h"

#include <optional>

namespace {

// Century years need divisibility by 400: 2000 has a 29 February, 2100 does not.
bool IsLeapYearForIO(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The packed time as local calendar time; none when its fields form no date.
std::optional<SYSTEMTIME> ReportTime(_tagGPSTime t)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = t.Year() + 2000;
    const int month = t.Month();
    // The month is checked before it indexes kDays; 0 or 13 would read outside the table.
    if (month < 1 || month > 12 || t.Hour() > 23 || t.Minute() > 59 || t.Second() > 59)
        return std::nullopt;
    // For February 2024 this is 28 + 1 = 29, so day 29 passes; in 2023 it is refused.
    const int days = kDays[month - 1] + (month == 2 && IsLeapYearForIO(year) ? 1 : 0);
    if (t.Day() < 1 || t.Day() > days)
        return std::nullopt;
    SYSTEMTIME st{};
    st.wYear = static_cast<uint16_t>(year);
    st.wMonth = static_cast<uint16_t>(month);
    st.wDay = static_cast<uint16_t>(t.Day());
    st.wHour = static_cast<uint16_t>(t.Hour());
    st.wMinute = static_cast<uint16_t>(t.Minute());
    st.wSecond = static_cast<uint16_t>(t.Second());
    return st;
}

} // namespace

void CJuxaIOStatusStore::UpdateAlarmStatus(unsigned id, unsigned type, _tagGPSTime time)
{
    CAutoLock lock(&m_lock);
    // Times are not compared: a report that arrives later replaces the entry even if its device
    // time is earlier.
    m_reports[MakeKey(id, type)] = time.uiValue;
}

int CJuxaIOStatusStore::IsIOStatusTimeOut(unsigned id, unsigned type)
{
    if (deskbase::ReadSetting(INI_ID_JUXAIO_ENABLE) == 0)
        return 0;
    const int hours = deskbase::ReadSetting(INI_ID_JUXAIO_TIME_OUT);
    if (hours == 0)
        return 0;
    uint32_t packed = 0;
    {
        // The lock covers only the look-up; the value is copied out so that the date conversion
        // and clock reading run without holding up reports.
        CAutoLock lock(&m_lock);
        const auto it = m_reports.find(MakeKey(id, type));
        // An input that has never reported is not timed out.
        if (it == m_reports.end())
            return 0;
        packed = it->second;
    }
    const std::optional<SYSTEMTIME> reported = ReportTime(_tagGPSTime(packed));
    if (!reported)
        return 0;
    // Signed 64-bit arithmetic: a device clock ahead of this machine gives a negative age, which
    // counts as not timed out.
    const int64_t elapsed =
        static_cast<int64_t>(platform::NowTimeT()) - static_cast<int64_t>(SystemTimeToTimeT(*reported));
    // The age must exceed the limit: with 2 hours, 7200 seconds gives 0 and 7201 gives 1. Widening
    // before the multiplication keeps a large setting from overflowing int.
    return elapsed > static_cast<int64_t>(hours) * 3600 ? 1 : 0;
}
