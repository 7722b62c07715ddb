/*
 * Checks the holder of a device's last status record and of its fee state. Records go in through
 * UpdateVehiRunning, which takes or refuses them by time, and come back through a pointer, a copy
 * or questions about the held record. The fee state takes a separate path: UpdateCostState works
 * it out from a fee record, the clock and the server generation, for the fee getters to give back.
 * The fee tests pin the clock before they update; the last test pushes and copies records on two
 * threads at once.
 */
#include "libdeskbase/model/device/dev_status.h"

#include "model_fixture.h"
#include "platform/local_clock.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

namespace dev_status_test {

namespace {

using model_test::ModelTest;

constexpr int64_t kDay = 24 * 60 * 60;

// timegm reads the fields as UTC, so the result does not move with the time zone of the machine.
// tm counts years from 1900 and months from 0.
time_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

// A record with a position and the given packed time; `tag` marks it.
_GPSVehicleState Record(uint32_t time, int tag = 1)
{
    _GPSVehicleState rec{};
    // The tag goes into both the device number and the mileage, so two records with the same time
    // still differ byte for byte and a wrongly kept or replaced one is seen.
    std::snprintf(rec.szDevIDNO, sizeof rec.szDevIDNO, "dev-%d", tag);
    rec.Gps.GpsTime = time;
    rec.Gps.uiMileage = static_cast<uint32_t>(tag);
    rec.Gps.nLongitude = 113000000;
    rec.Gps.nLatitude = 22000000;
    return rec;
}

class DevStatusTest : public ModelTest {};

TEST_F(DevStatusTest, FreshHolderHasZeroRecordAndUpdatedFlag)
{
    CDevStatus status;
    const _GPSVehicleState zero{};
    ASSERT_NE(status.GetVehiRunning(), nullptr);
    EXPECT_EQ(std::memcmp(status.GetVehiRunning(), &zero, sizeof zero), 0);
    EXPECT_EQ(status.HasStatus(), 0);
    EXPECT_EQ(status.IsNullPosition(), 1);
    EXPECT_EQ(status.IsStatusUpdated(), 1);
    int state = 0, days = -5;
    status.GetConstsStatus(state, days);
    EXPECT_EQ(state, DEV_COST_NORMAL);
    EXPECT_EQ(days, 0);
    EXPECT_EQ(status.IsArrears(), 0);
    EXPECT_EQ(status.UpdateVehiRunning(nullptr, 1), 0);
}

// One holder fed in order; each step says whether the push is taken.
TEST_F(DevStatusTest, TakesOnlyNewerRecordsAfterTheFirst)
{
    const uint32_t t0 = GpsTimePack(2026, 3, 1, 10, 0, 0);
    struct Step {
        const char* what;
        uint32_t time;
        int onlyNewer;
        int taken;
    } const steps[] = {
        {"first record with zero time", 0, 1, 1},
        {"same (zero) time", 0, 1, 0},
        {"later time", t0, 1, 1},
        {"same time", t0, 1, 0},
        {"one second later", GpsTimePack(2026, 3, 1, 10, 0, 1), 1, 1},
        {"one second earlier than held", t0, 1, 0},
        // The year decides before the month, day and time: a larger packed
        // integer is not a later time.
        {"next year, earliest moment", GpsTimePack(2027, 1, 1, 0, 0, 0), 1, 1},
        {"this year's last second", GpsTimePack(2026, 12, 31, 23, 59, 59), 1, 0},
        {"next minute beats any second", GpsTimePack(2027, 1, 1, 0, 1, 0), 1, 1},
        {"earlier minute, later second", GpsTimePack(2027, 1, 1, 0, 0, 59), 1, 0},
        {"earlier record with the newer test off", t0, 0, 1},
    };
    // The first push is taken although its time is 0, no later than the zero record the holder
    // starts with, and the second push with time 0 is refused. Being first is therefore judged
    // apart from the time.
    CDevStatus status;
    int tag = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Clears the flag left by the step before, so that a 1 below can only come from this push.
        status.SetUpdateVehiRunning(0);
        const _GPSVehicleState before = *status.GetVehiRunning();
        const _GPSVehicleState rec = Record(step.time, ++tag);
        EXPECT_EQ(status.UpdateVehiRunning(&rec, step.onlyNewer), step.taken);
        EXPECT_EQ(status.IsStatusUpdated(), step.taken);
        _GPSVehicleState held{};
        status.CopyVehiRunning(held);
        EXPECT_EQ(std::memcmp(&held, step.taken ? &rec : &before, sizeof held), 0);
    }
}

TEST_F(DevStatusTest, SetUpdateVehiRunningClearsWhateverTheArgument)
{
    for (int argument : {0, 1, -1, 7}) {
        CDevStatus status;
        ASSERT_EQ(status.IsStatusUpdated(), 1);
        status.SetUpdateVehiRunning(argument);
        EXPECT_EQ(status.IsStatusUpdated(), 0) << argument;
    }
}

TEST_F(DevStatusTest, HasStatusNeedsPositionYearAndMonth)
{
    const uint32_t full = GpsTimePack(2026, 5, 6, 7, 8, 9);
    const auto withTime = [](uint32_t time) {
        _GPSVehicleState rec = Record(time);
        return rec;
    };
    _GPSVehicleState timeOnly{};
    timeOnly.Gps.GpsTime = full;
    _GPSVehicleState lastByteOnly{};
    lastByteOnly.Gps.GpsTime = full;
    // Coordinates and the other fields stay 0. A single set byte at the very end of the block is
    // enough to make the position count as present, so the null test covers the whole block apart
    // from the time.
    reinterpret_cast<unsigned char*>(&lastByteOnly.Gps)[sizeof(_tagGPSVehicleGps) - 1] = 1;
    _GPSVehicleState idnoOnly{};
    std::strcpy(idnoOnly.szDevIDNO, "dev");
    idnoOnly.Gps.GpsTime = full;

    struct Case {
        const char* what;
        _GPSVehicleState rec;
        int nullPosition;
        int hasStatus;
    } const cases[] = {
        {"position block zero apart from its time", timeOnly, 1, 0},
        {"device number does not count as position", idnoOnly, 1, 0},
        {"only the block's last byte set", lastByteOnly, 0, 1},
        {"position with full time", withTime(full), 0, 1},
        {"zero year (2000)", withTime(GpsTimePack(2000, 5, 6, 7, 8, 9)), 0, 0},
        {"zero month", withTime(GpsTimePack(2026, 0, 6, 7, 8, 9)), 0, 0},
        {"zero day and time are fine", withTime(GpsTimePack(2026, 5, 0, 0, 0, 0)), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDevStatus status;
        ASSERT_EQ(status.UpdateVehiRunning(&c.rec, 1), 1);
        EXPECT_EQ(status.IsNullPosition(), c.nullPosition);
        EXPECT_EQ(status.HasStatus(), c.hasStatus);
    }
}

_tagGPSDevInfo FeeRecord(int feeSwitch, time_t start, int days, int months)
{
    _tagGPSDevInfo info{};
    info.cFeeSwitch = static_cast<int8_t>(feeSwitch);
    info.cFeeDays = static_cast<int8_t>(days);
    info.cFeeMonths = static_cast<int8_t>(months);
    info.uiFeeStart = static_cast<uint32_t>(start);
    return info;
}

TEST_F(DevStatusTest, FeeStateFromPeriodEnd)
{
    const time_t now = Utc(2026, 6, 15, 12, 0, 0);
    platform::ScopedManualTime clock(now);
    // The state depends on the time left until the period end: 7 days or more is normal, less than
    // that down to 0 is soon, and below 0 is arrears. The day count is whole days cut towards
    // zero, plus 1 when time is left, minus 1 when it is past, and 0 exactly at the end. So 6 days
    // 23 hours gives 6 + 1 = 7, one second past gives 0 - 1 = -1, and 2 days past gives -3.
    struct Case {
        const char* what;
        time_t start;
        int days;
        int months;
        int state;
        int feeDays;
    } const cases[] = {
        {"7 days and 1 s ahead", now + 7 * kDay + 1, 0, 0, DEV_COST_NORMAL, 8},
        {"exactly 7 days ahead", now + 7 * kDay, 0, 0, DEV_COST_NORMAL, 8},
        {"6 days 23 hours ahead", now + 6 * kDay + 23 * 3600, 0, 0, DEV_COST_SOON, 7},
        {"3 days and 1 s ahead", now + 3 * kDay + 1, 0, 0, DEV_COST_SOON, 4},
        {"ends now", now, 0, 0, DEV_COST_SOON, 0},
        {"1 s past", now - 1, 0, 0, DEV_COST_ARREARS, -1},
        {"2 days past", now - 2 * kDay, 0, 0, DEV_COST_ARREARS, -3},
        {"start 30 days ago plus 40 days", now - 30 * kDay, 40, 0, DEV_COST_NORMAL, 11},
        {"start a month ago plus 2 months", Utc(2026, 5, 15, 12, 0, 0), 0, 2, DEV_COST_NORMAL, 31},
        // 29 May + 3 days = 1 June, + 1 month = 1 July (months first would
        // give 2 July).
        {"days before months", Utc(2026, 5, 29, 12, 0, 0), 3, 1, DEV_COST_NORMAL, 17},
        {"months cross the year", Utc(2025, 11, 20, 12, 0, 0), 0, 7, DEV_COST_SOON, 6},
        // Negative month count: the months are taken back one at a time.
        {"negative months", Utc(2026, 8, 18, 12, 0, 0), 0, -2, DEV_COST_SOON, 4},
        {"negative months cross the year", Utc(2027, 2, 15, 12, 0, 0), 0, -8, DEV_COST_SOON, 0},
        {"negative days", now + 10 * kDay, -5, 0, DEV_COST_SOON, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDevStatus status;
        const _tagGPSDevInfo info = FeeRecord(1, c.start, c.days, c.months);
        status.UpdateCostState(&info);
        int state = 0, days = 0;
        status.GetConstsStatus(state, days);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(days, c.feeDays);
        EXPECT_EQ(status.GetCostState(), c.state);
        EXPECT_EQ(status.IsArrears(), c.state == DEV_COST_ARREARS ? 1 : 0);
    }
}

// A period end on a day its month lacks is the month's last day (same time
// of day), after all months are added.
TEST_F(DevStatusTest, FeePeriodEndClampedToLastDayOfMonth)
{
    // Only the final month is clamped. 31 January plus two months is 31 March, where clamping in
    // February on the way would leave the 28th; 30 March plus a day and a month goes through 31
    // March to 30 April.
    struct Case {
        const char* what;
        time_t start;
        int days;
        int months;
        time_t end; // expected period end
    } const cases[] = {
        {"31 January plus a month", Utc(2026, 1, 31, 8, 0, 0), 0, 1, Utc(2026, 2, 28, 8, 0, 0)},
        {"leap year", Utc(2028, 1, 31, 8, 0, 0), 0, 1, Utc(2028, 2, 29, 8, 0, 0)},
        {"days lead onto the 31st", Utc(2026, 3, 30, 8, 0, 0), 1, 1, Utc(2026, 4, 30, 8, 0, 0)},
        {"day kept through a short month", Utc(2026, 1, 31, 8, 0, 0), 0, 2, Utc(2026, 3, 31, 8, 0, 0)},
        {"over the year end", Utc(2025, 11, 30, 8, 0, 0), 0, 3, Utc(2026, 2, 28, 8, 0, 0)},
        {"backwards", Utc(2026, 3, 31, 8, 0, 0), 0, -1, Utc(2026, 2, 28, 8, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const _tagGPSDevInfo info = FeeRecord(1, c.start, c.days, c.months);
        int state = 0, days = 0;
        {
            // At the end itself: 0 days; a second later: in arrears.
            platform::ScopedManualTime clock(c.end);
            CDevStatus status;
            status.UpdateCostState(&info);
            status.GetConstsStatus(state, days);
            // A day count of 0 comes only at the exact second of the end, and a second later it is
            // -1, so the two checks together fix the end to the second.
            EXPECT_EQ(days, 0);
            clock.Advance(1);
            status.UpdateCostState(&info);
            status.GetConstsStatus(state, days);
            EXPECT_EQ(state, DEV_COST_ARREARS);
            EXPECT_EQ(days, -1);
        }
    }
}

TEST_F(DevStatusTest, FeeSwitchOffIsNormalAndKeepsDays)
{
    const time_t now = Utc(2026, 6, 15, 12, 0, 0);
    platform::ScopedManualTime clock(now);
    CDevStatus status;
    const _tagGPSDevInfo arrears = FeeRecord(1, now - 3 * kDay, 0, 0);
    status.UpdateCostState(&arrears);
    ASSERT_EQ(status.GetCostState(), DEV_COST_ARREARS);

    // 0, 2 and -1 all count as off, so the switch is on for 1 and not for just any non-zero value.
    for (int feeSwitch : {0, 2, -1}) {
        SCOPED_TRACE(feeSwitch);
        status.UpdateCostState(&arrears);
        ASSERT_EQ(status.IsArrears(), 1);
        const _tagGPSDevInfo off = FeeRecord(feeSwitch, now - 3 * kDay, 0, 0);
        status.UpdateCostState(&off);
        int state = 0, days = 0;
        status.GetConstsStatus(state, days);
        EXPECT_EQ(state, DEV_COST_NORMAL);
        // Switching off resets the state but leaves the day count from the last update with fees
        // on: 3 days past gives -3 - 1 = -4.
        EXPECT_EQ(days, -4);
    }
}

TEST_F(DevStatusTest, GenerationSevenServerLeavesFeeStateAlone)
{
    const time_t now = Utc(2026, 6, 15, 12, 0, 0);
    platform::ScopedManualTime clock(now);
    SetServerV7(true);
    CDevStatus status;
    // On generation 6 the first record would give arrears with -4 days and the second soon with 1
    // + 1 = 2. Here both, and the one with the switch off, leave the normal state and 0 days of a
    // fresh holder.
    for (const _tagGPSDevInfo& info : {FeeRecord(1, now - 3 * kDay, 0, 0), FeeRecord(1, now + kDay, 0, 0),
                                       FeeRecord(0, now, 0, 0)}) {
        status.UpdateCostState(&info);
        int state = 0, days = 0;
        status.GetConstsStatus(state, days);
        EXPECT_EQ(state, DEV_COST_NORMAL);
        EXPECT_EQ(days, 0);
    }
}

// Every field of a pushed record is derived from one counter.
_GPSVehicleState CountedRecord(uint32_t n)
{
    // One second per count, so each record is newer than the one before and passes the newer-only
    // test in the push loop.
    const time_t t = Utc(2026, 1, 1) + static_cast<time_t>(n);
    tm utc{};
    // gmtime_r writes into the caller's tm. The writer and the reader call this function at the
    // same time, and the shared buffer of plain gmtime could mix their results.
    gmtime_r(&t, &utc);
    _GPSVehicleState rec{};
    std::snprintf(rec.szDevIDNO, sizeof rec.szDevIDNO, "%031u", n);
    rec.Gps.GpsTime =
        GpsTimePack(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    // The reader takes the counter from this field and rebuilds the whole record from it, so a
    // copy that mixes two pushes fails to match.
    rec.Gps.uiSpeedFuel = n;
    rec.Gps.uiMileage = n * 7u;
    rec.Gps.uiStatus1 = ~n;
    rec.Gps.nLongitude = static_cast<int32_t>(n);
    rec.Gps.nLatitude = -static_cast<int32_t>(n);
    rec.Gps.nStateDuration = static_cast<int32_t>(n * 3u);
    rec.Gps.uiObd2 = n ^ 0xA5A5A5A5u;
    std::memset(rec.Gps.ucReserved2, static_cast<int>(n & 0xFF), sizeof rec.Gps.ucReserved2);
    return rec;
}

TEST_F(DevStatusTest, CopiesNeverTearWhileRecordsArePushed)
{
    constexpr uint32_t kPushes = 20000;
    CDevStatus status;
    std::atomic<bool> done{false};
    std::atomic<int> refused{0};

    std::thread writer([&] {
        for (uint32_t n = 1; n <= kPushes; ++n) {
            const _GPSVehicleState rec = CountedRecord(n);
            if (status.UpdateVehiRunning(&rec, 1) != 1)
                ++refused;
        }
        done = true;
    });

    int torn = 0;
    int backwards = 0;
    long copies = 0;
    uint32_t last = 0;
    const _GPSVehicleState zero{};
    for (bool finished = false; !finished;) {
        // Read before the copy, not after: once it is true, all pushes are over and one more copy
        // is still made, so the loop runs at least once and ends on the last record.
        finished = done.load();
        _GPSVehicleState copy{};
        status.CopyVehiRunning(copy);
        ++copies;
        // The holder starts with a zero record, which no count produces, since even
        // CountedRecord(0) carries a date in 2026.
        if (std::memcmp(&copy, &zero, sizeof copy) == 0)
            continue; // nothing pushed yet
        const uint32_t n = copy.Gps.uiSpeedFuel;
        const _GPSVehicleState expected = CountedRecord(n);
        if (std::memcmp(&copy, &expected, sizeof copy) != 0)
            ++torn;
        if (n < last)
            ++backwards;
        last = n;
    }
    writer.join();

    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_GT(copies, 0);
    _GPSVehicleState final{};
    status.CopyVehiRunning(final);
    EXPECT_EQ(final.Gps.uiSpeedFuel, kPushes);
}

} // namespace

} // namespace dev_status_test
