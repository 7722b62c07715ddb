// Position, time and unit texts of the position record.
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/tests/model_fixture.h"

#include <climits>

#include <gtest/gtest.h>

namespace gps_texts_test {

namespace {

using model_test::Text;

// kValid goes into uiStatus1 and kLastFix into uiStatus2, matching the argument order of Record().
constexpr uint32_t kValid = 1u << 0;
constexpr uint32_t kLastFix = 1u << 18;

// Setting numbers passed to Setting(). The speed unit is 0 for kilometres, 1 for miles and 2 for
// nautical miles; the other two are switches. The formatters read them on the call, so a test must
// store the value it relies on first.
constexpr int kSpeedUnit = 31;
constexpr int kDirectionSectors = 102;
constexpr int kHemisphereTexts = 147;

// Fields not given here are 0, and tests fill in speed, direction or OBD words afterwards.
// Coordinates are in millionths of a degree: 113934280 is 113.934280.
_tagGPSVehicleGps Record(uint32_t status1, uint32_t status2 = 0, int lng = 113934280, int lat = 22553338)
{
    _tagGPSVehicleGps gps{};
    gps.uiStatus1 = status1;
    gps.uiStatus2 = status2;
    gps.nLongitude = lng;
    gps.nLatitude = lat;
    return gps;
}

class GpsTextsTest : public model_test::ModelTest {};

// ---- Coordinates ----

TEST_F(GpsTextsTest, CoordinateTextsAndTheirInverse)
{
    // The edge values are about sign and padding: -1 must keep its minus sign although the whole
    // part is 0, 511 needs leading zeros in the fraction, and INT_MIN has no positive counterpart
    // in an int, so it cannot simply be negated before printing.
    const struct {
        int value;
        const wchar_t* text;
    } cases[] = {
        {113934280, L"113.934280"}, {-22553338, L"-22.553338"}, {0, L"0.000000"},
        {1, L"0.000001"},           {-1, L"-0.000001"},        {511, L"0.000511"},
        {1001, L"0.001001"},        {180000000, L"180.000000"}, {INT_MAX, L"2147.483647"},
        {INT_MIN, L"-2147.483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.text, GetLang(c.value));
        EXPECT_EQ(c.text, GetLat(c.value));
        // Read back exactly, also for values a binary multiplication would cut one short.
        EXPECT_EQ(c.value, FormatStrToInt(GetLang(c.value).c_str()));
    }
    // Every millionth of a small range comes back as itself.
    for (int v = -3000; v <= 3000; ++v)
        ASSERT_EQ(v, FormatStrToInt(GetLang(v).c_str())) << v;
}

// The text is read as a leading decimal number, with optional spaces, sign and exponent, then
// scaled by 1000000. What follows the number is ignored, so 12abc gives 12000000, and an exponent
// mark without digits is dropped. Text without digits gives 0. Results outside int are clamped:
// 99999 would be 99999000000 and becomes INT_MAX.
TEST_F(GpsTextsTest, FormatStrToIntReadsDecimalTextTruncatedTowardZero)
{
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"22.553338", 22553338},  {L"22.5533389", 22553338}, {L"-22.5533389", -22553338},
        {L"  1.5", 1500000},       {L"+2", 2000000},          {L".5", 500000},
        {L"5.", 5000000},          {L"1e-3", 1000},           {L"1.5E2", 150000000},
        {L"0.0000009", 0},         {L"-0.0000009", 0},        {L"12abc", 12000000},
        {L"3e", 3000000},          {L"abc", 0},               {L"", 0},
        {L"-", 0},                 {L".", 0},                 {L"99999", INT_MAX},
        {L"-3000", INT_MIN},       {L"-2147.483648", INT_MIN}, {L"1e999999999999", INT_MAX},
        {L"000113.934280000", 113934280},
    };
    for (const auto& c : cases) {
        // The wide text goes through PrintToString so that a failure message shows it in readable
        // form, including the empty case.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(c.value, FormatStrToInt(c.text));
    }
    EXPECT_EQ(0, FormatStrToInt(nullptr));
}

// Three different conditions are at work. The coordinate texts appear when either the fix bit or
// the last-fix bit is set, the hemisphere texts follow the sign of the coordinate alone and are
// empty for 0, and the combined position needs a current fix, otherwise it becomes text 20085.
TEST_F(GpsTextsTest, RecordCoordinateTexts)
{
    const struct {
        const char* name;
        _tagGPSVehicleGps gps;
        const wchar_t* lng;
        const wchar_t* lat;
        std::wstring lngType;
        std::wstring latType;
        std::wstring position;
    } cases[] = {
        {"current fix", Record(kValid), L"113.934280", L"22.553338", Text(19803), Text(19802),
         L"22.553338, 113.934280"},
        {"west and south", Record(kValid, 0, -70500000, -33400000), L"-70.500000", L"-33.400000", Text(19804),
         Text(19801), L"-33.400000, -70.500000"},
        {"fix bit with longitude 0", Record(kValid, 0, 0, 22553338), L"0.000000", L"22.553338", L"", Text(19802),
         Text(20085)},
        {"last fix only", Record(0, kLastFix), L"113.934280", L"22.553338", Text(19803), Text(19802), Text(20085)},
        {"fix and last fix", Record(kValid, kLastFix), L"113.934280", L"22.553338", Text(19803), Text(19802),
         Text(20085)},
        {"neither bit", Record(0, 0, -1, -1), L"", L"", Text(19804), Text(19801), Text(20085)},
        {"no coordinates", Record(0, 0, 0, 0), L"", L"", L"", L"", Text(20085)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lng, GetLang(c.gps));
        EXPECT_EQ(c.lat, GetLat(c.gps));
        EXPECT_EQ(c.lngType, GetLangType(c.gps));
        EXPECT_EQ(c.latType, GetLatType(c.gps));
        // The combined text puts latitude first, the reverse of the longitude-then-latitude
        // argument order of Record().
        EXPECT_EQ(c.position, FormatGPSToStr(c.gps));
    }
}

// Unlike FormatGPSToStr, this variant puts no space after the comma and ignores the status bits. A
// single coordinate of 0 is enough to replace the whole text with 20085, under either value of the
// setting.
TEST_F(GpsTextsTest, FormatGPSToStrExFollowsHemisphereSetting)
{
    const _tagGPSVehicleGps gps = Record(kValid);
    Setting(kHemisphereTexts, 0);
    EXPECT_EQ(L"22.553338,113.934280", FormatGPSToStrEx(gps));
    // Only the coordinates count, not the fix bits.
    EXPECT_EQ(L"22.553338,113.934280", FormatGPSToStrEx(Record(0, kLastFix)));
    EXPECT_EQ(Text(20085), FormatGPSToStrEx(Record(kValid, 0, 113934280, 0)));
    EXPECT_EQ(Text(20085), FormatGPSToStrEx(Record(kValid, 0, 0, 22553338)));

    Setting(kHemisphereTexts, 1);
    EXPECT_EQ(L"22.553338(" + Text(19802) + L"),113.934280(" + Text(19803) + L")", FormatGPSToStrEx(gps));
    // The hemisphere text is added to the signed number and does not replace the minus sign.
    EXPECT_EQ(L"-33.400000(" + Text(19801) + L"),-70.500000(" + Text(19804) + L")",
              FormatGPSToStrEx(Record(0, 0, -70500000, -33400000)));
    EXPECT_EQ(Text(20085), FormatGPSToStrEx(Record(kValid, 0, 0, 0)));
}

// ---- Direction ----

TEST_F(GpsTextsTest, CompassSectors)
{
    // Sectors are 45 degrees wide and centred on their direction: 23 to 67 is sector 1, and 338
    // wraps round to sector 0. Headings beyond a full turn are accepted, since nine bits can hold
    // up to 511: 511 - 360 = 151, which falls in sector 3 (113 to 157).
    const struct {
        int heading;
        int sector;
    } cases[] = {
        {0, 0},   {22, 0},  {23, 1},  {67, 1},  {68, 2},  {90, 2},  {135, 3}, {180, 4},
        {225, 5}, {270, 6}, {315, 7}, {337, 7}, {338, 0}, {359, 0}, {360, 0}, {382, 0},
        {383, 1}, {511, 3},
    };
    Setting(kDirectionSectors, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(c.sector, GetGpsDirection(c.heading));
        EXPECT_EQ(Text(20077 + c.sector), FormatGpsDirection(c.heading));
    }
    // With the switch off, GetGpsDirection hands back the heading untouched, even above 360, so
    // its result may be a sector or a number of degrees depending on the setting.
    Setting(kDirectionSectors, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(c.heading, GetGpsDirection(c.heading));
        EXPECT_EQ(Text(20077 + c.sector), FormatGpsDirection(c.heading)); // the setting does not matter
    }
    // A negative heading still names one of the eight sectors.
    EXPECT_EQ(Text(20084), FormatGpsDirection(-100));
}

TEST_F(GpsTextsTest, DirectionAndSpeedOfRecord)
{
    Setting(kSpeedUnit, 0);
    _tagGPSVehicleGps gps = Record(kValid);
    // Network type and second speed above bit 8 are not part of the heading.
    gps.uiDirection = 90u | (5u << 9) | (3u << 12) | (1234u << 16);
    // Speed is stored in tenths of km/h in the low 14 bits, so 655 reads as 65.5. The fuel value
    // begins at bit 14.
    gps.uiSpeedFuel = 655u | (1234u << 14); // 65.5 km/h, fuel above
    EXPECT_EQ(Text(20079), FormatDirection2String(gps));
    EXPECT_EQ(L"65.50 km/h", FormatSpeed2String(gps));
    EXPECT_EQ(L"65.50 km/h(" + Text(20079) + L")", FormatGpsSpeedAndDirection(gps));

    _tagGPSVehicleGps noLng = gps;
    noLng.nLongitude = 0; // fix bit still set: heading shown, speed not
    EXPECT_EQ(L"0(" + Text(20079) + L")", FormatGpsSpeedAndDirection(noLng));

    _tagGPSVehicleGps noFix = gps;
    // Without the fix bit the heading is replaced by text 20088, and the speed falls back to a
    // bare 0 without a unit.
    noFix.uiStatus1 = 0;
    EXPECT_EQ(Text(20088), FormatDirection2String(noFix));
    EXPECT_EQ(L"0(" + Text(20088) + L")", FormatGpsSpeedAndDirection(noFix));

    // All 14 speed bits set make 16383 tenths, or 1638.30 km/h; a larger number would mean that
    // fuel bits had leaked in.
    gps.uiSpeedFuel = 0xFFFFFFFFu;
    EXPECT_EQ(L"1638.30 km/h", FormatSpeed2String(gps));
}

// ---- Speed, distance, other values ----

TEST_F(GpsTextsTest, SpeedAndMileageFollowSpeedUnit)
{
    // Inputs are always in km or km/h and are converted for display. A mile counts as 1.6093 km,
    // so 100 / 1.6093 gives 62.14 and 16.093 km gives 10.00. A nautical mile is 1.852 km, so 18.52
    // km also gives 10.00.
    const struct {
        int unit;
        float kmh;
        const wchar_t* speed;
        double km;
        const wchar_t* withUnit;
        const wchar_t* plain;
    } cases[] = {
        {0, 100.0f, L"100.00 km/h", 12.5, L"12.50 km", L"12.50"},
        {1, 100.0f, L"62.14 mp/h", 16.093, L"10.00 mp", L"10.00"},
        {2, 100.0f, L"54.00 kn", 18.52, L"10.00 n mile", L"10.00"},
        {0, 0.0f, L"0.00 km/h", 0.0, L"0.00 km", L"0.00"},
        // The store answers its default (kilometres) for values outside 0-2,
        // so the unit texts never come out empty through the setting.
        {3, 100.0f, L"100.00 km/h", 12.5, L"12.50 km", L"12.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // The formatters take no unit argument, so the setting has to be changed before the three
        // calls below.
        Setting(kSpeedUnit, c.unit);
        EXPECT_EQ(c.speed, FomatSpeedToString(c.kmh));
        EXPECT_EQ(c.withUnit, FormatLiCheng2String(c.km, 1));
        EXPECT_EQ(c.plain, FormatLiCheng2String(c.km, 0));
    }

    _tagGPSVehicleGps gps = Record(kValid);
    // The record counts mileage in metres: 123456 m is 123.456 km, rounded to 123.46.
    gps.uiMileage = 123456;
    Setting(kSpeedUnit, 0);
    EXPECT_EQ(L"123.46 km", FormatLiCheng2String(gps));
    gps.uiMileage = 0xFFFFFFFFu; // unsigned metres
    // The exact value is 4294967.295 km, but the nearest double lies just below it, so the text
    // ends in .29 and not .30. A signed reading would give a negative distance.
    EXPECT_EQ(L"4294967.29 km", FormatLiCheng2String(gps));
    // A value whose text is longer than any usual buffer comes out whole.
    const std::wstring huge = FormatLiCheng2String(1e300, 1);
    // 1e300 has 301 digits before the point; with .00 and the three characters of the unit that
    // makes 307.
    EXPECT_EQ(307u, huge.size());
    EXPECT_EQ(L"1000000000", huge.substr(0, 10));
    EXPECT_EQ(L".00 km", huge.substr(huge.size() - 6));

    // 1609300 m is 1609.3 km, and 1609.3 / 1.6093 is 1000 miles, so the record overload follows
    // the unit setting as well.
    gps.uiMileage = 1609300;
    Setting(kSpeedUnit, 1);
    EXPECT_EQ(L"1000.00 mp", FormatLiCheng2String(gps));
}

TEST_F(GpsTextsTest, HeightSatellitesPassengersFuel)
{
    _tagGPSVehicleGps gps = Record(kValid);
    gps.sAltitude = -12;
    // The satellite count is the low four bits: 0xFFF7 gives 7, and 0x0010 gives 0 because bit 4
    // lies outside it.
    gps.usSatellite = 0xFFF7;
    // The passenger count is the top byte of uiObd2, here 0xAB = 171. The lower 24 bits are filled
    // to show that they do not reach the result.
    gps.uiObd2 = 0xAB000000u | 0x00FFFFFFu;
    EXPECT_EQ(L"-12 (m)", FormatHeight2String(gps));
    EXPECT_EQ(L"7", FormatSatellites2String(gps));
    EXPECT_EQ(L"171", FormaCountPeopeleString(gps));
    gps.sAltitude = 32767;
    gps.usSatellite = 0x0010;
    gps.uiObd2 = 0x00FFFFFFu;
    EXPECT_EQ(L"32767 (m)", FormatHeight2String(gps));
    EXPECT_EQ(L"0", FormatSatellites2String(gps));
    EXPECT_EQ(L"0", FormaCountPeopeleString(gps));

    // Fuel is given in hundredths, so 1234 reads as 12.34.
    EXPECT_EQ(L"12.34 " + Text(39664), FormatYouliang2String(1234u));
    EXPECT_EQ(L"0.00 " + Text(39664), FormatYouliang2String(0u));
    EXPECT_EQ(L"2621.43 " + Text(39664), FormatYouliang2String(262143u)); // the 18 fuel bits full
}

// The summary takes its values from two packed words and joins them in a fixed order, with speed
// from uiObd2 and not from uiSpeedFuel. Bits 16 to 19 of uiObd1 are the switches, in the order
// ACC, 84511, 84512, PTO, and bit 20 appends text 84513 at the end without a separator.
TEST_F(GpsTextsTest, ObdSummary)
{
    const std::wstring on = Text(61022);
    const std::wstring off = Text(61023);
    _tagGPSVehicleGps gps = Record(kValid);

    // 24.5 V, value 100, ACC on, switch 2 on, flag, 87.5 %; 2500 rpm, 20.5 km/h, 40 people.
    gps.uiObd1 = 245u | (100u << 9) | (1u << 16) | (1u << 18) | (1u << 20) | (875u << 22);
    // Engine speed is a whole number in 14 bits, while the road speed above it is in tenths, so
    // 205 is 20.5 km/h. The passenger count in the top byte does not appear in the summary.
    gps.uiObd2 = 2500u | (205u << 14) | (40u << 24);
    EXPECT_EQ(Text(84508) + L"(24.50 V), " + Text(84510) + L"(100 " + Text(69202) + L"), " + Text(84500) +
                  L"(2500.00 rpm), " + Text(20007) + L"(20.50 km/h), " + Text(84509) + L"(87.50%), ACC " + on +
                  L", " + Text(84511) + L" " + off + L", " + Text(84512) + L" " + on + L", PTO " + off +
                  Text(84513),
              FormatOBD2String(gps));

    // Every field at its largest; bit 21 and word-2 bits 22-23 are not read.
    gps.uiObd1 = 0xFFFFFFFFu & ~(1u << 20);
    gps.uiObd2 = 0x00FFFFFFu;
    EXPECT_EQ(Text(84508) + L"(51.10 V), " + Text(84510) + L"(127 " + Text(69202) + L"), " + Text(84500) +
                  L"(16383.00 rpm), " + Text(20007) + L"(25.50 km/h), " + Text(84509) + L"(102.30%), ACC " + on +
                  L", " + Text(84511) + L" " + on + L", " + Text(84512) + L" " + on + L", PTO " + on,
              FormatOBD2String(gps));

    // Zero words still produce the complete list of entries; a value of 0 is not treated as
    // missing.
    gps.uiObd1 = 0;
    gps.uiObd2 = 0;
    EXPECT_EQ(Text(84508) + L"(0.00 V), " + Text(84510) + L"(0 " + Text(69202) + L"), " + Text(84500) +
                  L"(0.00 rpm), " + Text(20007) + L"(0.00 km/h), " + Text(84509) + L"(0.00%), ACC " + off + L", " +
                  Text(84511) + L" " + off + L", " + Text(84512) + L" " + off + L", PTO " + off,
              FormatOBD2String(gps));
}

// The limit is 60 distance units per second, exclusive: 599 in 10 s is 59.9 and passes, 600 in 10
// s is refused. The signs of distance and time do not matter. With 0 seconds there is no rate to
// compute, so even 1e12 is accepted.
TEST_F(GpsTextsTest, IsValidDistance)
{
    const struct {
        double distance;
        long seconds;
        int valid;
    } cases[] = {
        {599.0, 10, 1}, {600.0, 10, 0}, {5.0, 0, 1},      {0.0, 10, 1},    {-599.0, 10, 1},
        {-600.0, 10, 0}, {600.0, -10, 0}, {599.0, -10, 1}, {1e12, 0, 1},   {59.9, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " / " << c.seconds);
        EXPECT_EQ(c.valid, IsValidDistance(c.distance, c.seconds));
    }
}

// ---- Time ----

TEST_F(GpsTextsTest, TimeTexts)
{
    // A stored year or month of 0 gives an empty text. Year 2000 is stored as 0, so a time in 2000
    // cannot be shown, while day 0 or minute 63 is printed unchanged.
    const struct {
        uint32_t packed;
        const wchar_t* text;
    } cases[] = {
        {GpsTimePack(2026, 12, 12, 8, 5, 3), L"2026-12-12 08:05:03"},
        {GpsTimePack(2063, 15, 31, 31, 63, 63), L"2063-15-31 31:63:63"}, // shown as stored
        {GpsTimePack(2001, 1, 0, 0, 0, 0), L"2001-01-00 00:00:00"},      // only year and month are tested
        {GpsTimePack(2026, 0, 12, 8, 5, 3), L""},
        {GpsTimePack(2000, 12, 12, 8, 5, 3), L""},
        {0, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(c.text, FormatGpsTime(_tagGPSTime(c.packed)));
    }

    SYSTEMTIME st = Vonvert2SystemTime(_tagGPSTime(GpsTimePack(2026, 2, 3, 4, 5, 6)));
    EXPECT_EQ(L"2026-02-03 04:05:06", FormatSystemTime(st));
    // The second argument selects the form: 0 gives the date without the time, and the other
    // values tried here, 1 and -1, give an empty text.
    EXPECT_EQ(L"2026-02-03", FormatSystemTimeEx(st, 0));
    EXPECT_EQ(L"", FormatSystemTimeEx(st, 1));
    EXPECT_EQ(L"", FormatSystemTimeEx(st, -1));
    SYSTEMTIME zero{};
    // FormatSystemTime has no such test for an empty year or month, so an all-zero structure
    // prints as zeros.
    EXPECT_EQ(L"0000-00-00 00:00:00", FormatSystemTime(zero));
}

TEST_F(GpsTextsTest, CompareTimesFieldByField)
{
    EXPECT_EQ(1, CompareData(2u, 1u));
    EXPECT_EQ(-1, CompareData(1u, 2u));
    EXPECT_EQ(0, CompareData(5u, 5u));
    // Both values are unsigned. Taking the difference would wrap round: 0 - 0xFFFFFFFF is 1, which
    // would wrongly say that the first is larger.
    EXPECT_EQ(-1, CompareData(0u, 0xFFFFFFFFu));

    const uint32_t base = GpsTimePack(2026, 6, 15, 12, 30, 30);
    // In the cases before the last, a larger field is later while a smaller one is earlier than in
    // base. July 1 against June 15, for example, fails if the day is looked at before the month.
    const struct {
        const char* name;
        uint32_t other;
    } later[] = {
        {"year, earlier month", GpsTimePack(2027, 1, 1, 0, 0, 0)},
        {"month, earlier day", GpsTimePack(2026, 7, 1, 0, 0, 0)},
        {"day, earlier hour", GpsTimePack(2026, 6, 16, 0, 0, 0)},
        {"hour, earlier minute", GpsTimePack(2026, 6, 15, 13, 0, 0)},
        {"minute, earlier second", GpsTimePack(2026, 6, 15, 12, 31, 0)},
        {"second", GpsTimePack(2026, 6, 15, 12, 30, 31)},
    };
    for (const auto& c : later) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(1, CompareGPSTimeEx(_tagGPSTime(c.other), _tagGPSTime(base)));
        EXPECT_EQ(-1, CompareGPSTimeEx(_tagGPSTime(base), _tagGPSTime(c.other)));
    }
    EXPECT_EQ(0, CompareGPSTimeEx(_tagGPSTime(base), _tagGPSTime(base)));
    // Two unset times count as equal; the comparison does not treat 0 as an error.
    EXPECT_EQ(0, CompareGPSTimeEx(_tagGPSTime(0), _tagGPSTime(0)));
}

TEST_F(GpsTextsTest, DurationTexts)
{
    // FormatSecond has no day part and starts again after 24 hours: 90061 is 86400 + 3661 and
    // shows as 01:01:01.
    const struct {
        int seconds;
        const wchar_t* text;
    } day[] = {
        {0, L"00:00:00"},     {3725, L"01:02:05"}, {86399, L"23:59:59"},
        {86400, L"00:00:00"}, {90061, L"01:01:01"},
    };
    for (const auto& c : day) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(c.text, FormatSecond(c.seconds));
    }

    // FormatSecondEx changes its form just after each limit, not on it: up to 60 a plain number
    // with the unit, up to 3600 minutes and seconds (hence 60:00), up to 86400 hours (24:00:00),
    // then days. The unit is dropped beyond 60. The largest value is 49710 days with 23295 s left,
    // which is 06:28:15.
    const struct {
        unsigned int seconds;
        const wchar_t* unit;
        const wchar_t* text;
    } cases[] = {
        {60, L" s", L"60 s"},
        {0, nullptr, L"0"},
        {5, L"%s%n", L"5%s%n"}, // the unit is text, never a format
        {61, nullptr, L"01:01"},
        {61, L" s", L"01:01"},
        {3600, nullptr, L"60:00"},
        {3601, nullptr, L"01:00:01"},
        {86400, nullptr, L"24:00:00"},
        {86401, nullptr, L"1:00:00:01"},
        {0xFFFFFFFFu, nullptr, L"49710:06:28:15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(c.text, FormatSecondEx(c.seconds, c.unit));
    }
    // Leaving the unit out gives the same bare number as passing a null unit.
    EXPECT_EQ(L"7", FormatSecondEx(7));
}

} // namespace

} // namespace gps_texts_test
