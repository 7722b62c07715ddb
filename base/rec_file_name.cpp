/*
 * Builds the file name of a recording from its device, optional name, times, channel and type, and
 * takes such a name apart again. Both directions share one layout, so a change to the format
 * string needs the same change in the parser's widths and offsets. The parser works back from the
 * end of the name and does not return the device and name text in front of the times.
 */
#include "base/rec_file_name.h"

#include "base/file_name_part.h"

#include <cstdio>
#include <string>

// For device D1, no name, 5 March 2024 08:09:10 to 08:19:10, channel 0 and type 0 the result is
// "D1-240305-080910-081910-20010100.zrec".
bool FormatRecName(const char* deviceId, const char* name, const SYSTEMTIME& start, const SYSTEMTIME& end,
                   int channel, int recordType, char* out, size_t size)
{
    if (!out || size == 0)
        return false;
    std::string device = FileNamePart(deviceId);
    if (device.empty())
        device = "XXXXXXXX";
    const std::string extra = FileNamePart(name);
    // Every non-zero type becomes '2', so parsing recovers only zero or non-zero, as the alarm
    // flag.
    const char kind = recordType == 0 ? '1' : '2';
    const int written = std::snprintf(out, size, "%s%s%s-%02d%02d%02d-%02d%02d%02d-%02d%02d%02d-200%c0%lld00.zrec",
                                      device.c_str(), extra.empty() ? "" : "_", extra.c_str(),
                                      start.wYear - 2000, start.wMonth, start.wDay, start.wHour, start.wMinute,
                                      start.wSecond, end.wHour, end.wMinute, end.wSecond, kind,
                                      static_cast<long long>(channel) + 1);
    // snprintf returns the length the full name needs without its terminator, so a value equal to
    // size already means truncation; the caller then gets an empty string, not a partial name.
    if (written < 0 || static_cast<size_t>(written) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

namespace {

// Reads exactly count decimal digits, with no sign or blanks; callers pass at most 4, which keeps
// value far from overflow.
bool RecNameDigits(const char* text, size_t count, int& value)
{
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

bool ParseRecName(const char* path, RecNameInfo& info)
{
    if (!path)
        return false;
    std::string name(path);
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    // "-YYMMDD-HHMMSS-HHMMSS-200k0<channel+1>00.zrec" at the end.
    constexpr size_t kTimes = 21;      // "-YYMMDD-HHMMSS-HHMMSS"
    constexpr size_t kMinGroup = 14;   // "-200k0" + one digit + "00.zrec"
    if (name.size() < kTimes + kMinGroup)
        return false;
    std::string ext = name.substr(name.size() - 5);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext != ".zrec")
        return false;
    // The device and name may hold dashes themselves, so the last dash is the anchor. Requiring 21
    // characters before it keeps the times pointer below inside the string.
    const size_t groupStart = name.rfind('-');
    if (groupStart == std::string::npos || groupStart < kTimes)
        return false;
    const std::string group = name.substr(groupStart + 1, name.size() - 5 - groupStart - 1);
    // "200k0" + digits + "00"
    if (group.size() < 8 || group.compare(0, 3, "200") != 0 || group[4] != '0' ||
        group.compare(group.size() - 2, 2, "00") != 0)
        return false;
    const char kind = group[3];
    if (kind != '1' && kind != '2')
        return false;
    int channelPlusOne = 0;
    // Seven characters of the group are fixed: "200", the kind, "0" and the closing "00".
    // "200101200" leaves two digits, "12", which is channel 11.
    const size_t digits = group.size() - 7;
    if (digits > 4 || !RecNameDigits(group.c_str() + 5, digits, channelPlusOne) || channelPlusOne < 1)
        return false;
    const char* times = name.c_str() + groupStart - kTimes;
    if (times[0] != '-' || times[7] != '-' || times[14] != '-')
        return false;
    int date[3], start[3], end[3];
    for (int i = 0; i < 3; ++i) {
        if (!RecNameDigits(times + 1 + 2 * i, 2, date[i]) || !RecNameDigits(times + 8 + 2 * i, 2, start[i]) ||
            !RecNameDigits(times + 15 + 2 * i, 2, end[i]))
            return false;
    }
    if (date[1] < 1 || date[1] > 12 || date[2] < 1 || date[2] > 31 || start[0] > 23 || start[1] > 59 ||
        start[2] > 59 || end[0] > 23 || end[1] > 59 || end[2] > 59)
        return false;
    // Filled separately so that info stays untouched on every failure.
    RecNameInfo out;
    out.start.wYear = static_cast<uint16_t>(2000 + date[0]);
    out.start.wMonth = static_cast<uint16_t>(date[1]);
    out.start.wDay = static_cast<uint16_t>(date[2]);
    // The name carries one date, so end takes it from start before the times of day are set.
    out.end = out.start;
    out.start.wHour = static_cast<uint16_t>(start[0]);
    out.start.wMinute = static_cast<uint16_t>(start[1]);
    out.start.wSecond = static_cast<uint16_t>(start[2]);
    out.end.wHour = static_cast<uint16_t>(end[0]);
    out.end.wMinute = static_cast<uint16_t>(end[1]);
    out.end.wSecond = static_cast<uint16_t>(end[2]);
    out.channel = channelPlusOne - 1;
    out.alarm = kind != '1';
    info = out;
    return true;
}
