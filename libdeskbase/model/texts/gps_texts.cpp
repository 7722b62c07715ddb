/*
 * Turns the raw numbers of a position record into display texts: coordinates, heading, speed,
 * mileage, vehicle values and times. Functions that take a record check or unpack its fields and
 * hand on to those for plain values, as FormatSpeed2String does to FomatSpeedToString. Num writes
 * the numbers, except coordinates, which GetLang writes digit by digit and FormatStrToInt reads
 * back. Words come from LangText, and settings choose the speed unit, the heading form and the
 * hemisphere marks.
 */
#include "libdeskbase/model/texts/gps_texts.h"

#include "libdeskbase/model/library_reads.h"
#include "controls/base/language.h"
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace {

// Language ids of the texts made here.
constexpr int kTextSouth = 19801;
constexpr int kTextNorth = 19802;
constexpr int kTextEast = 19803;
constexpr int kTextWest = 19804;
constexpr int kTextSpeed = 20007;
constexpr int kTextFirstSector = 20077; // 20077..20084: the eight compass sectors
constexpr int kTextNoPosition = 20085;
constexpr int kTextNoDirection = 20088;
constexpr int kTextFuelUnit = 39664;
constexpr int kTextOn = 61022;
constexpr int kTextOff = 61023;
constexpr int kTextObdUnit = 69202;
constexpr int kTextEngineSpeed = 84500;
constexpr int kTextVoltage = 84508;
constexpr int kTextPercent = 84509;
constexpr int kTextObdValue = 84510;
constexpr int kTextSwitch1 = 84511;
constexpr int kTextSwitch2 = 84512;
constexpr int kTextObdFlag = 84513;


// Divisors from kilometres: 100 km/h shows as 62.14 mp/h or 54.00 kn.
constexpr double kKmPerMile = 1.6093;
constexpr double kKmPerNauticalMile = 1.852;

using deskbase::LangText;
using deskbase::ReadSetting;


// Formats numbers with one of this file's own formats; texts from outside
// (language texts, units passed in) are appended, never used as a format.
std::wstring Num(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring Num(const char* format, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so the second pass needs a copy of its own.
    va_list again;
    va_copy(again, args);
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::wstring text;
    // n excludes the terminator, so a result of 128 characters was already cut in the buffer of
    // 128. A format error (n below 0) gives an empty text.
    if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) {
        text.assign(buffer, buffer + n); // ASCII only
    } else if (n > 0) {
        // Huge values ("%f" of 1e300) need more room: format again in full.
        std::string big(static_cast<size_t>(n) + 1, '\0');
        const int m = vsnprintf(big.data(), big.size(), format, again);
        if (m == n)
            text.assign(big.begin(), big.begin() + m);
    }
    va_end(again);
    return text;
}

std::wstring OnOff(bool on) { return LangText(on ? kTextOn : kTextOff); }

// Sector 0..7 of a heading; sector 0 is centred on north.
int Sector(int heading)
{
    // Half a sector is added before dividing: 22 gives 44 / 45 = 0, 23 gives 1, and 338 gives 8,
    // which wraps to 0. The 64-bit sum cannot overflow for a heading near the int limit.
    const int64_t sector = ((static_cast<int64_t>(heading) + 22) / 45) % 8;
    return static_cast<int>(sector < 0 ? sector + 8 : sector);
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

} // namespace

// ---- Position ----

// The digits "%lf" prints for value / 1e6 (the quotient is exact to six
// places), written from the integer: lists fill thousands of these at once.
std::wstring GetLang(const int& value)
{
    // Widened first, since the smallest int has no positive counterpart in 32 bits.
    const int64_t signedValue = value;
    const uint64_t magnitude = static_cast<uint64_t>(signedValue < 0 ? -signedValue : signedValue);
    // The longest result, -2147.483648, takes 12 characters.
    wchar_t buffer[24];
    wchar_t* const end = buffer + sizeof buffer / sizeof buffer[0];
    wchar_t* p = end;
    uint64_t fraction = magnitude % 1000000;
    // Written from the right with six places, leading zeros included: 12345678 becomes 12.345678
    // and -5 becomes -0.000005.
    for (int digit = 0; digit < 6; ++digit, fraction /= 10)
        *--p = static_cast<wchar_t>(L'0' + fraction % 10);
    *--p = L'.';
    uint64_t whole = magnitude / 1000000;
    // Runs at least once, so a value below one degree still gets its 0 before the point.
    do {
        *--p = static_cast<wchar_t>(L'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (signedValue < 0)
        *--p = L'-';
    return std::wstring(p, end);
}

std::wstring GetLat(const int& value) { return GetLang(value); }

std::wstring GetLang(const _tagGPSVehicleGps& gps)
{
    // Either a valid fix or a kept last one is enough; with neither the text is empty rather than
    // 0.000000.
    if ((gps.uiStatus1 & kGpsStatus1Valid) == 0 && (gps.uiStatus2 & kGpsStatus2LastFix) == 0)
        return {};
    const int value = gps.nLongitude;
    return GetLang(value);
}

std::wstring GetLat(const _tagGPSVehicleGps& gps)
{
    if ((gps.uiStatus1 & kGpsStatus1Valid) == 0 && (gps.uiStatus2 & kGpsStatus2LastFix) == 0)
        return {};
    const int value = gps.nLatitude;
    return GetLat(value);
}

std::wstring GetLangType(const _tagGPSVehicleGps& gps)
{
    if (gps.nLongitude == 0)
        return {};
    return LangText(gps.nLongitude > 0 ? kTextEast : kTextWest);
}

std::wstring GetLatType(const _tagGPSVehicleGps& gps)
{
    if (gps.nLatitude == 0)
        return {};
    return LangText(gps.nLatitude > 0 ? kTextNorth : kTextSouth);
}

std::wstring FormatGPSToStr(const _tagGPSVehicleGps& gps)
{
    // Stricter than GetLat and GetLang: a kept last fix counts as no position here.
    if (!IsValidGPS(gps) || IsValidLastGPS(gps))
        return LangText(kTextNoPosition);
    return GetLat(gps) + L", " + GetLang(gps);
}

std::wstring FormatGPSToStrEx(const _tagGPSVehicleGps& gps)
{
    // Looks at the coordinates alone, not at the status bits, so a last fix is shown too.
    if (gps.nLongitude == 0 || gps.nLatitude == 0)
        return LangText(kTextNoPosition);
    const int lat = gps.nLatitude;
    const int lng = gps.nLongitude;
    // The number keeps its sign beside the hemisphere text: longitude -1500000 gives -1.500000
    // with the west text.
    if (ReadSetting(INI_ID_MAP_TIP_ADDEND_INFO) != 0)
        return GetLat(lat) + L"(" + GetLatType(gps) + L")," + GetLang(lng) + L"(" + GetLangType(gps) + L")";
    return GetLat(lat) + L"," + GetLang(lng);
}

// Read exactly as a decimal (sign, digits, point, digits, exponent), so that
// every text GetLang prints comes back as the same integer; digits past the
// sixth decimal are cut off (toward zero). Values beyond the int range are
// held at its limits.
int FormatStrToInt(const wchar_t* text)
{
    if (text == nullptr)
        return 0;
    const wchar_t* p = text;
    while (*p == L' ' || *p == L'\t' || *p == L'\n' || *p == L'\r' || *p == L'\v' || *p == L'\f')
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = (*p++ == L'-');

    std::wstring digits; // significant digits without the point
    // Goes below zero for small fractions: 0.0025 is kept as digits 25 with point -2.
    long long point = 0; // digits before the decimal point
    bool any = false;
    for (; IsDigit(*p); ++p) {
        any = true;
        if (digits.empty() && *p == L'0')
            continue; // leading zeros carry nothing
        digits.push_back(*p);
        ++point;
    }
    if (*p == L'.') {
        ++p;
        for (; IsDigit(*p); ++p) {
            any = true;
            if (digits.empty() && *p == L'0') {
                --point;
                continue;
            }
            digits.push_back(*p);
        }
    }
    // No digits at all and nothing but zeros both give 0, whatever follows.
    if (!any || digits.empty())
        return 0;
    // An exponent counts only with a digit after it, so 12e reads as 12.
    if ((*p == L'e' || *p == L'E') && (IsDigit(p[1]) || ((p[1] == L'+' || p[1] == L'-') && IsDigit(p[2])))) {
        ++p;
        bool expNegative = false;
        if (*p == L'+' || *p == L'-')
            expNegative = (*p++ == L'-');
        long long exponent = 0;
        // The value stops growing at six digits, so a long exponent cannot overflow; its further
        // digits are still passed over.
        for (; IsDigit(*p); ++p)
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - L'0');
        point += expNegative ? -exponent : exponent;
    }

    // The integer part of value * 10^6: the first point + 6 digits.
    const long long wanted = point + 6;
    // The negative side reaches one further, to the smallest int.
    const long long limit = negative ? static_cast<long long>(INT_MAX) + 1 : INT_MAX;
    long long result = 0;
    // 12.5 has digits 125 and point 2, so 8 digits are taken, the missing ones as zeros: 12500000.
    // For 0.0025 four are taken: 2500. A count of zero or less leaves 0.
    for (long long i = 0; i < wanted; ++i) {
        const int digit = i < static_cast<long long>(digits.size()) ? digits[static_cast<size_t>(i)] - L'0' : 0;
        result = result * 10 + digit;
        // The first digit is never 0, so a huge exponent reaches the limit within a few rounds and
        // the loop ends early.
        if (result > limit) {
            result = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -result : result);
}

// ---- Direction ----

int GetGpsDirection(int heading)
{
    // With the setting on, callers get a sector 0 to 7 instead of degrees.
    if (ReadSetting(INI_ID_IS_CALIBRATION_DIRECTION) != 0)
        return Sector(heading);
    return heading;
}

std::wstring FormatGpsDirection(int heading) { return LangText(kTextFirstSector + Sector(heading)); }

std::wstring FormatDirection2String(const _tagGPSVehicleGps& gps)
{
    if ((gps.uiStatus1 & kGpsStatus1Valid) == 0)
        return LangText(kTextNoDirection);
    return FormatGpsDirection(GpsHeading(gps));
}

std::wstring FormatGpsSpeedAndDirection(const _tagGPSVehicleGps& gps)
{
    // The speed needs non-zero coordinates as well, the direction just the valid bit, so a record
    // can show 0 beside a direction.
    const std::wstring speed = IsValidGPS(gps) ? FormatSpeed2String(gps) : std::wstring(L"0");
    return speed + L"(" + FormatDirection2String(gps) + L")";
}

// ---- Speed, distance and other values ----

std::wstring FomatSpeedToString(float kmh)
{
    switch (ReadSetting(INI_ID_SPEEDUNIT)) {
    case 0:
        return Num("%0.2f", kmh) + L" km/h";
    case 1:
        return Num("%0.2f", static_cast<float>(kmh / kKmPerMile)) + L" mp/h";
    case 2:
        return Num("%0.2f", static_cast<float>(kmh / kKmPerNauticalMile)) + L" kn";
    default:
        // An unknown unit setting gives an empty text, not a number without a unit.
        return {};
    }
}

std::wstring FormatSpeed2String(const _tagGPSVehicleGps& gps)
{
    return FomatSpeedToString(static_cast<float>(GpsSpeedKmh(gps)));
}

std::wstring FormatLiCheng2String(double km, int withUnit)
{
    switch (ReadSetting(INI_ID_SPEEDUNIT)) {
    case 0:
        return Num("%0.2f", km) + (withUnit ? L" km" : L"");
    case 1:
        return Num("%0.2f", km / kKmPerMile) + (withUnit ? L" mp" : L"");
    case 2:
        return Num("%0.2f", km / kKmPerNauticalMile) + (withUnit ? L" n mile" : L"");
    default:
        return {};
    }
}

std::wstring FormatLiCheng2String(const _tagGPSVehicleGps& gps) { return FormatLiCheng2String(GpsMileageKm(gps), 1); }

std::wstring FormatHeight2String(const _tagGPSVehicleGps& gps)
{
    return Num("%d (m)", static_cast<int>(gps.sAltitude));
}

// Just the low 4 bits are the count, so 15 is the highest shown.
std::wstring FormatSatellites2String(const _tagGPSVehicleGps& gps) { return Num("%d", gps.usSatellite & 0xF); }

std::wstring FormaCountPeopeleString(const _tagGPSVehicleGps& gps)
{
    return Num("%d", static_cast<int>(gps.uiObd2 >> 24));
}

std::wstring FormatYouliang2String(const unsigned int& value)
{
    return Num("%0.2f", value / 100.0) + L" " + LangText(kTextFuelUnit);
}

std::wstring FormatOBD2String(const _tagGPSVehicleGps& gps)
{
    // Packs, from bit 0, the voltage in tenths (9 bits), a 7-bit value, five single flags (bits 16
    // to 20) and, from bit 22, a percentage in tenths (10 bits). A voltage field of 123 shows as
    // 12.30 V.
    const uint32_t w1 = gps.uiObd1;
    const uint32_t w2 = gps.uiObd2;
    std::wstring s;
    s += LangText(kTextVoltage) + L"(" + Num("%0.2f V", (w1 & 0x1FFu) / 10.0) + L"), ";
    s += LangText(kTextObdValue) + L"(" + Num("%d ", static_cast<int>((w1 >> 9) & 0x7Fu)) + LangText(kTextObdUnit) + L"), ";
    s += LangText(kTextEngineSpeed) + L"(" + Num("%0.2f rpm", static_cast<double>(w2 & 0x3FFFu)) + L"), ";
    s += LangText(kTextSpeed) + L"(" + Num("%0.2f km/h", ((w2 >> 14) & 0xFFu) / 10.0) + L"), ";
    s += LangText(kTextPercent) + L"(" + Num("%0.2f%%", ((w1 >> 22) & 0x3FFu) / 10.0) + L")";
    s += L", ACC " + OnOff((w1 & (1u << 16)) != 0);
    s += L", " + LangText(kTextSwitch1) + L" " + OnOff((w1 & (1u << 17)) != 0);
    s += L", " + LangText(kTextSwitch2) + L" " + OnOff((w1 & (1u << 18)) != 0);
    s += L", PTO " + OnOff((w1 & (1u << 19)) != 0);
    if (w1 & (1u << 20))
        s += LangText(kTextObdFlag);
    return s;
}

int IsValidDistance(double distance, long seconds)
{
    // Zero seconds must be answered before the division below.
    if (seconds == 0 || distance == 0)
        return 1;
    // A distance of 590 in 10 seconds passes as 59 per second, 600 does not; the sign is ignored.
    return std::fabs(distance / static_cast<double>(seconds)) < 60 ? 1 : 0;
}

// ---- Time ----

SYSTEMTIME Vonvert2SystemTime(const _tagGPSTime& time)
{
    SYSTEMTIME st{};
    // The record counts years from 2000. Weekday and milliseconds stay 0.
    st.wYear = static_cast<uint16_t>(time.Year() + 2000);
    st.wMonth = static_cast<uint16_t>(time.Month());
    st.wDay = static_cast<uint16_t>(time.Day());
    st.wHour = static_cast<uint16_t>(time.Hour());
    st.wMinute = static_cast<uint16_t>(time.Minute());
    st.wSecond = static_cast<uint16_t>(time.Second());
    return st;
}

std::wstring FormatGpsTime(const _tagGPSTime& time)
{
    // A zero year or month gives no text, so a time in the year 2000 shows as empty.
    if (time.Year() == 0 || time.Month() == 0)
        return {};
    SYSTEMTIME st = Vonvert2SystemTime(time);
    return FormatSystemTime(st);
}

std::wstring FormatSystemTime(SYSTEMTIME& time)
{
    return Num("%04d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
               time.wSecond);
}

std::wstring FormatSystemTimeEx(SYSTEMTIME& time, int mode)
{
    // Mode 0, the date, is the only form there is.
    if (mode != 0)
        return {};
    return Num("%04d-%02d-%02d", time.wYear, time.wMonth, time.wDay);
}

int CompareData(const unsigned int& a, const unsigned int& b)
{
    if (a > b)
        return 1;
    if (a < b)
        return -1;
    return 0;
}

int CompareGPSTimeEx(const _tagGPSTime& a, const _tagGPSTime& b)
{
    // Ordered from year to second, because the first differing field decides the result.
    const unsigned int fa[] = {static_cast<unsigned>(a.Year()), static_cast<unsigned>(a.Month()),
                               static_cast<unsigned>(a.Day()), static_cast<unsigned>(a.Hour()),
                               static_cast<unsigned>(a.Minute()), static_cast<unsigned>(a.Second())};
    const unsigned int fb[] = {static_cast<unsigned>(b.Year()), static_cast<unsigned>(b.Month()),
                               static_cast<unsigned>(b.Day()), static_cast<unsigned>(b.Hour()),
                               static_cast<unsigned>(b.Minute()), static_cast<unsigned>(b.Second())};
    for (int i = 0; i < 6; ++i)
        if (const int r = CompareData(fa[i], fb[i]); r != 0)
            return r;
    return 0;
}

std::wstring FormatSecond(int seconds)
{
    // Whole days fall away: 90000 seconds show as 01:00:00.
    const int s = seconds % 86400;
    return Num("%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60);
}

std::wstring FormatSecondEx(unsigned int seconds, const wchar_t* unit)
{
    // Each limit itself keeps the smaller form: 86400 gives 24:00:00, while 90061 gives
    // 1:01:01:01.
    if (seconds > 86400)
        return Num("%u:%02u:%02u:%02u", seconds / 86400, seconds % 86400 / 3600, seconds % 3600 / 60, seconds % 60);
    if (seconds > 3600)
        return Num("%02u:%02u:%02u", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    if (seconds > 60)
        return Num("%02u:%02u", seconds / 60, seconds % 60);
    std::wstring text = Num("%u", seconds);
    // The unit is added to plain seconds alone; the forms with colons have returned before.
    if (unit != nullptr)
        text += unit;
    return text;
}
