/*
 * Holds the latest status record of a device and works out its fee state. UpdateVehiRunning stores
 * a pushed record under the lock and raises the updated flag, which stays up until
 * SetUpdateVehiRunning clears it. The fee path is separate: UpdateCostState turns a start time,
 * days and months into a period end, compares it with the local clock and stores a state and a day
 * count for the getters.
 */
#include "libdeskbase/model/device/dev_status.h"

#include "controls/base/deskbase_helpers.h"
#include "controls/base/system_time.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/local_clock.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

// The 68 bytes of the position block behind its time are all zero.
bool IsNullPositionBlock(const _tagGPSVehicleGps& gps)
{
    static_assert(sizeof(_tagGPSVehicleGps) - sizeof(_tagGPSTime) == 68);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&gps) + sizeof(_tagGPSTime);
    for (size_t i = 0; i < sizeof(_tagGPSVehicleGps) - sizeof(_tagGPSTime); ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Moves the month by `months` one month at a time (the year follows past
// December or before January); day and time of day stay. A negative count
// goes back. A day the final month lacks is clamped to that month's last day.
void AddMonths(SYSTEMTIME& time, int months)
{
    if (time.wYear == 0)
        return; // no calendar time to move
    int year = time.wYear;
    int month = time.wMonth;
    for (; months > 0; --months) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    for (; months < 0; ++months) {
        if (--month < 1) {
            month = 12;
            --year;
        }
    }
    time.wYear = static_cast<uint16_t>(year);
    time.wMonth = static_cast<uint16_t>(month);
    // January 31 plus one month gives February 31, cut to 28, or to 29 in a leap year.
    const int last = DaysInMonth(year, month);
    if (time.wDay > last)
        time.wDay = static_cast<uint16_t>(last);
}

} // namespace

CDevStatus::CDevStatus() = default;

CDevStatus::~CDevStatus() = default;

int CDevStatus::UpdateVehiRunning(const _GPSVehicleState* rec, int onlyNewer)
{
    if (!rec)
        return 0;
    _GPSVehicleState incoming;
    std::memcpy(&incoming, rec, sizeof incoming);
    std::lock_guard<deskbase::TinyLock> guard(m_lock);
    // The first record is taken whatever its time, since the zeroed m_record is no real one to
    // compare with. After that, with onlyNewer set, an equal time is turned away just like an
    // older one.
    if (!m_bFirst && onlyNewer && CompareGPSTimeEx(incoming.Gps.GpsTime, m_record.Gps.GpsTime) != 1)
        return 0;
    std::memcpy(&m_record, &incoming, sizeof incoming);
    m_bFirst = 0;
    m_bUpdated = 1;
    return 1;
}

// No lock is taken here, as it could not cover the caller's later reads through the pointer.
const _GPSVehicleState* CDevStatus::GetVehiRunning() { return &m_record; }

int CDevStatus::IsNullPosition()
{
    std::lock_guard<deskbase::TinyLock> guard(m_lock);
    return IsNullPositionBlock(m_record.Gps) ? 1 : 0;
}

int CDevStatus::HasStatus()
{
    std::lock_guard<deskbase::TinyLock> guard(m_lock);
    if (IsNullPositionBlock(m_record.Gps))
        return 0;
    const _tagGPSTime time = m_record.Gps.GpsTime;
    return time.Year() != 0 && time.Month() != 0 ? 1 : 0;
}

int CDevStatus::IsStatusUpdated()
{
    std::lock_guard<deskbase::TinyLock> guard(m_lock);
    return m_bUpdated;
}

void CDevStatus::SetUpdateVehiRunning(int)
{
    std::lock_guard<deskbase::TinyLock> guard(m_lock);
    m_bUpdated = 0;
}

void CDevStatus::CopyVehiRunning(_GPSVehicleState& out) const
{
    std::lock_guard<deskbase::TinyLock> guard(m_lock);
    std::memcpy(&out, &m_record, sizeof out);
}

void CDevStatus::UpdateCostState(const _tagGPSDevInfo* vehicleRecord)
{
    if (!vehicleRecord || CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7())
        return;
    if (vehicleRecord->cFeeSwitch != 1) {
        std::lock_guard<deskbase::TinyLock> guard(m_lock);
        m_nCostState = DEV_COST_NORMAL;
        return;
    }

    // Period end: the start as local time, plus the days, plus the months.
    SYSTEMTIME start{};
    TimeToSystemTime(start, static_cast<int64_t>(vehicleRecord->uiFeeStart));
    SYSTEMTIME end = start;
    // The days go on before the months, and the order matters: January 30 plus 1 day and 1 month
    // ends on February 28 in a common year, while months first would give March 1.
    if (!AddSecondsToSystemTime(end, start, vehicleRecord->cFeeDays * kSecondsPerDay))
        end = start;
    AddMonths(end, vehicleRecord->cFeeMonths);

    const int64_t left = DiffSystemTimeSeconds(end, platform::GetLocalTime());
    // Division drops the fraction, then the count steps away from zero: 1 second left is day 1, 1
    // second over is day -1, and exactly 24 hours left is day 2. Only an exact 0 stays 0.
    int64_t days = left / kSecondsPerDay;
    if (left > 0)
        ++days;
    else if (left < 0)
        --days;

    // Locked only now: the steps above work on locals, and both results must change together for
    // GetConstsStatus.
    std::lock_guard<deskbase::TinyLock> guard(m_lock);
    m_nCostDays = static_cast<int>(days);
    // Day 7 covers 6 full days to just under 7, so exactly 7 days left makes 8 and is still
    // normal; 0 counts as soon, not as arrears.
    m_nCostState = days < 0 ? DEV_COST_ARREARS : (days <= 7 ? DEV_COST_SOON : DEV_COST_NORMAL);
}

void CDevStatus::GetConstsStatus(int& state, int& days) const
{
    std::lock_guard<deskbase::TinyLock> guard(m_lock);
    state = m_nCostState;
    days = m_nCostDays;
}

int CDevStatus::IsArrears() const { return GetCostState() == DEV_COST_ARREARS ? 1 : 0; }

int CDevStatus::GetCostState() const
{
    std::lock_guard<deskbase::TinyLock> guard(m_lock);
    return m_nCostState;
}
