// The packed device time and the predicates on the position record.
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/tests/model_fixture.h"

#include <memory>

#include <gtest/gtest.h>

namespace gps_record_test {

namespace {

// Bit masks for the two status words: kValid, kAcc and kParked belong in uiStatus1, kLastFix in
// uiStatus2. Passing one in the wrong argument of Record() still compiles but sets an unrelated
// bit.
constexpr uint32_t kValid = 1u << 0;
constexpr uint32_t kAcc = 1u << 1;
constexpr uint32_t kParked = 1u << 13;
constexpr uint32_t kLastFix = 1u << 18;

// Value-initialises the record, so fields not set here are 0. The default coordinates are non-zero
// because a 0 in either one makes the position invalid whatever the status bits say.
_tagGPSVehicleGps Record(uint32_t status1, uint32_t status2 = 0, int lng = 113934280, int lat = 22553338,
                         int duration = 0)
{
    _tagGPSVehicleGps gps{};
    gps.uiStatus1 = status1;
    gps.uiStatus2 = status2;
    gps.nLongitude = lng;
    gps.nLatitude = lat;
    gps.nStateDuration = duration;
    return gps;
}

// ---- Packed time ----

struct PackedCase {
    uint32_t value;
    int year, month, day, hour, minute, second; // as stored (year since 2000)
};

// The low bits hold the largest unit: year in bits 0-5, month 6-9, day 10-14, hour 15-19, minute
// 20-25, second 26-31. Decoding does no range check, so month 15 or second 63 must come out as
// stored.
TEST(GpsTimeTest, DecodesEveryFieldFromItsOwnBits)
{
    const PackedCase cases[] = {
        // 2026-12-12 08:05:03, written out bit by bit.
        {26u | 12u << 6 | 12u << 10 | 8u << 15 | 5u << 20 | 3u << 26, 26, 12, 12, 8, 5, 3},
        {0, 0, 0, 0, 0, 0, 0},
        {0xFFFFFFFFu, 63, 15, 31, 31, 63, 63},
        // One field at its largest, the others 0: nothing spills over.
        {0x3Fu, 63, 0, 0, 0, 0, 0},
        {0xFu << 6, 0, 15, 0, 0, 0, 0},
        {0x1Fu << 10, 0, 0, 31, 0, 0, 0},
        {0x1Fu << 15, 0, 0, 0, 31, 0, 0},
        {0x3Fu << 20, 0, 0, 0, 0, 63, 0},
        {0x3Fu << 26, 0, 0, 0, 0, 0, 63},
        // Everything but one field set.
        {~(0xFu << 6), 63, 0, 31, 31, 63, 63},
        {~(0x3Fu << 20), 63, 15, 31, 31, 0, 63},
    };
    for (const PackedCase& c : cases) {
        SCOPED_TRACE(c.value);
        const _tagGPSTime t(c.value);
        EXPECT_EQ(c.year, t.Year());
        EXPECT_EQ(c.month, t.Month());
        EXPECT_EQ(c.day, t.Day());
        EXPECT_EQ(c.hour, t.Hour());
        EXPECT_EQ(c.minute, t.Minute());
        EXPECT_EQ(c.second, t.Second());

        const SYSTEMTIME st = Vonvert2SystemTime(t);
        // The stored year is an offset from 2000: 26 becomes 2026, and an all-zero value becomes
        // year 2000 with month and day 0, which is no real calendar date.
        EXPECT_EQ(c.year + 2000, st.wYear);
        EXPECT_EQ(c.month, st.wMonth);
        EXPECT_EQ(c.day, st.wDay);
        EXPECT_EQ(c.hour, st.wHour);
        EXPECT_EQ(c.minute, st.wMinute);
        EXPECT_EQ(c.second, st.wSecond);
        EXPECT_EQ(0, st.wDayOfWeek);
        EXPECT_EQ(0, st.wMilliseconds);
    }
    // GpsTimePack takes the full year, unlike the stored field, so 2026 must end up as 26 in the
    // low six bits.
    EXPECT_EQ(26u | 12u << 6 | 12u << 10 | 8u << 15 | 5u << 20 | 3u << 26, GpsTimePack(2026, 12, 12, 8, 5, 3));
}

// The later time packs to 27 + (1 << 6) + (1 << 10) = 1115, while the earlier one carries 3 << 26
// for its seconds and is far larger. Comparing uiValue directly would therefore reverse the order.
TEST(GpsTimeTest, LaterTimeWithSmallerIntegerComparesLater)
{
    const _tagGPSTime earlier(GpsTimePack(2026, 12, 12, 8, 5, 3));
    const _tagGPSTime later(GpsTimePack(2027, 1, 1, 0, 0, 0));
    ASSERT_LT(later.uiValue, earlier.uiValue); // the reason for the field-wise comparison
    EXPECT_EQ(1, CompareGPSTimeEx(later, earlier));
    EXPECT_EQ(-1, CompareGPSTimeEx(earlier, later));

    // The second sits in the highest bits, yet a later minute with an earlier
    // second is the later time.
    const _tagGPSTime a(GpsTimePack(2026, 12, 12, 8, 6, 0));
    // Here 59 << 26 outweighs the one-minute difference at bit 20, so the integers again order the
    // wrong way round.
    const _tagGPSTime b(GpsTimePack(2026, 12, 12, 8, 5, 59));
    ASSERT_LT(a.uiValue, b.uiValue);
    EXPECT_EQ(1, CompareGPSTimeEx(a, b));
}

// ---- Position validity ----

struct ValidCase {
    // The three expectations are separate because the predicates read different things: valid
    // needs the fix bit and two non-zero coordinates, last looks at the last-fix bit, and current
    // needs valid without last.
    const char* name;
    _tagGPSVehicleGps gps;
    int valid;
    int last;
    bool current;
};

TEST(GpsRecordTest, PositionValidity)
{
    // The two inverted masks set the 31 other bits of a status word, which catches a predicate
    // that tests the word for non-zero instead of testing its own bit.
    const ValidCase cases[] = {
        {"current fix", Record(kValid), 1, 0, true},
        {"fix bit clear", Record(0), 0, 0, false},
        {"latitude 0", Record(kValid, 0, 113934280, 0), 0, 0, false},
        {"longitude 0", Record(kValid, 0, 0, 22553338), 0, 0, false},
        {"negative coordinates", Record(kValid, 0, -70000000, -33000000), 1, 0, true},
        {"last valid fix", Record(kValid, kLastFix), 1, 1, false},
        {"last fix bit alone", Record(0, kLastFix), 0, 1, false},
        {"other status-2 bits", Record(kValid, ~kLastFix), 1, 0, true},
        {"other status-1 bits", Record(~kValid, 0), 0, 0, false},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.valid, IsValidGPS(c.gps));
        EXPECT_EQ(c.last, IsValidLastGPS(c.gps));
        EXPECT_EQ(c.current, IsValidCurrentGPS(&c.gps));
    }
    EXPECT_FALSE(IsValidCurrentGPS(nullptr));
}

// ---- Parked tests and state codes ----

struct StopCase {
    // Expected results for one record; accOn and accOff can both be 0 but are never both 1 in the
    // table, since they need opposite states of the ACC bit.
    const char* name;
    _tagGPSVehicleGps gps;
    int accOn;
    int accOff;
    int state; // without an alarm
};

TEST(GpsRecordTest, ParkedTestsAndStateCodes)
{
    // Idling needs ACC on, the parked bit and a duration above 180 s, so 181 passes and 180 does
    // not. The duration is signed: -1000 read as unsigned would be huge and count as idling.
    // Parked with ACC off has no minimum duration. Coordinates of 1 are enough for a valid
    // position.
    const StopCase cases[] = {
        {"idling 181 s", Record(kValid | kAcc | kParked, 0, 1, 1, 181), 1, 0, DEV_STATE_IDLING},
        {"idling exactly 180 s", Record(kValid | kAcc | kParked, 0, 1, 1, 180), 0, 0, DEV_STATE_NORMAL},
        {"parked, ACC off", Record(kValid | kParked, 0, 1, 1, 5000), 0, 1, DEV_STATE_NORMAL},
        {"parked, ACC off, no duration", Record(kValid | kParked, 0, 1, 1, 0), 0, 1, DEV_STATE_NORMAL},
        {"ACC on, moving", Record(kValid | kAcc, 0, 1, 1, 5000), 0, 0, DEV_STATE_NORMAL},
        {"negative duration", Record(kValid | kAcc | kParked, 0, 1, 1, -1000), 0, 0, DEV_STATE_NORMAL},
        // Without a current fix the parked tests fail, but the state code still says idling.
        {"idling at last fix", Record(kValid | kAcc | kParked, kLastFix, 1, 1, 600), 0, 0, DEV_STATE_IDLING},
        {"parked off at last fix", Record(kValid | kParked, kLastFix, 1, 1, 600), 0, 0, DEV_STATE_NORMAL},
        {"idling, no fix", Record(kAcc | kParked, 0, 0, 0, 600), 0, 0, DEV_STATE_IDLING},
        {"idling, latitude 0", Record(kValid | kAcc | kParked, 0, 1, 0, 600), 0, 0, DEV_STATE_IDLING},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.accOn, COMMON_IsStopAndAccOn(&c.gps));
        EXPECT_EQ(c.accOff, COMMON_IsStopAndAccOff(&c.gps));
        EXPECT_EQ(c.state, COMMON_SGetDevStatusNoOnline(&c.gps, 0));
        // An alarm wins over everything, idling included.
        EXPECT_EQ(DEV_STATE_ALARM, COMMON_SGetDevStatusNoOnline(&c.gps, 1));
        // A negative alarm value counts as an alarm too, so the test is for non-zero and not for
        // greater than zero.
        EXPECT_EQ(DEV_STATE_ALARM, COMMON_SGetDevStatusNoOnline(&c.gps, -7));
    }
    EXPECT_EQ(0, COMMON_IsStopAndAccOn(nullptr));
    EXPECT_EQ(0, COMMON_IsStopAndAccOff(nullptr));
    // A missing record falls back to the normal state, yet an alarm is still reported, because the
    // alarm is decided without the record.
    EXPECT_EQ(DEV_STATE_NORMAL, COMMON_SGetDevStatusNoOnline(nullptr, 0));
    EXPECT_EQ(DEV_STATE_ALARM, COMMON_SGetDevStatusNoOnline(nullptr, 1));
}

class GpsRecordDevTest : public model_test::ModelTest {};

// A handle is the address of a CDevBase passed as a long. Zero, the address of something else and
// the address of a destroyed device must each give 0, even with the alarm argument set.
TEST_F(GpsRecordDevTest, DevStatusRefusesHandlesThatAreNoLiveDevice)
{
    const _tagGPSVehicleGps gps = Record(kValid | kAcc | kParked, 0, 1, 1, 600);
    EXPECT_EQ(0, COMMON_SGetDevStatus(&gps, 1, 0));
    int notADevice = 0;
    EXPECT_EQ(0, COMMON_SGetDevStatus(&gps, 1, reinterpret_cast<long>(&notADevice)));

    long gone = 0;
    {
        // The inner scope destroys the device before the call below, leaving its former address in
        // gone. The address has to be taken while dev still exists.
        auto dev = std::make_unique<CDevBase>();
        gone = reinterpret_cast<long>(dev.get());
    }
    EXPECT_EQ(0, COMMON_SGetDevStatus(&gps, 1, gone));
}

// The order of precedence is offline, then alarm, then the state read from the record. The same
// idling record therefore gives three different answers as the online state and alarm argument
// change.
TEST_F(GpsRecordDevTest, DevStatusOfLiveDeviceFollowsItsOnlineState)
{
    const _tagGPSVehicleGps idling = Record(kValid | kAcc | kParked, 0, 1, 1, 600);
    const _tagGPSVehicleGps moving = Record(kValid | kAcc);
    CDevBase dev;
    const long handle = reinterpret_cast<long>(&dev);

    dev.SetOnline(0);
    EXPECT_EQ(DEV_STATE_OFFLINE, COMMON_SGetDevStatus(&idling, 1, handle)); // offline before the alarm
    EXPECT_EQ(DEV_STATE_OFFLINE, COMMON_SGetDevStatus(&moving, 0, handle));

    dev.SetOnline(1);
    EXPECT_EQ(DEV_STATE_ALARM, COMMON_SGetDevStatus(&idling, 1, handle));
    EXPECT_EQ(DEV_STATE_IDLING, COMMON_SGetDevStatus(&idling, 0, handle));
    EXPECT_EQ(DEV_STATE_NORMAL, COMMON_SGetDevStatus(&moving, 0, handle));
    // A live, online device without a record is treated like the null record in
    // COMMON_SGetDevStatusNoOnline: normal, not refused.
    EXPECT_EQ(DEV_STATE_NORMAL, COMMON_SGetDevStatus(nullptr, 0, handle));
}

} // namespace

} // namespace gps_record_test
