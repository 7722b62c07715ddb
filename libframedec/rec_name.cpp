/*
 * Recovers a recording's start time, channel and alarm flag from its file name without opening the
 * file. ParseRecFilePath cuts the name from the path, checks length, extension and dash count, and
 * then places each field relative to the last '-', so extra dashes earlier in the name shift
 * nothing. The record is written after the last check that can fail.
 */
#include "libframedec/rec_name.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr size_t kMinNameLength = 36;
constexpr std::string_view kExtension = ".zrec";
constexpr size_t kMinDashes = 4;
// Offsets of the date and the start time before the last '-'.
constexpr size_t kDateBack = 20;
constexpr size_t kStartBack = 13;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Three two-digit numbers at the start of text.
bool ReadThreePairs(std::string_view text, int& a, int& b, int& c)
{
    if (text.size() < 6)
        return false;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const char high = text[2 * i];
        const char low = text[2 * i + 1];
        if (!IsDigit(high) || !IsDigit(low))
            return false;
        values[i] = (high - '0') * 10 + (low - '0');
    }
    a = values[0];
    b = values[1];
    c = values[2];
    return true;
}

bool EndsWithExtension(std::string_view name)
{
    // Needs a name at least as long as the extension, or the subtraction wraps and substr throws;
    // the caller's minimum of 36 ensures it.
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    for (size_t i = 0; i < kExtension.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i])
            return false;
    }
    return true;
}

} // namespace

bool ParseRecFilePath(const char* path, AVDEC_FILE_INFO& info)
{
    if (!path)
        return false;
    const std::string_view full(path);
    size_t separator = full.rfind('/');
    if (separator == std::string_view::npos)
        separator = full.rfind('\\');
    if (separator == std::string_view::npos)
        return false;
    const std::string_view name = full.substr(separator + 1);
    if (name.size() < kMinNameLength || !EndsWithExtension(name))
        return false;
    size_t dashes = 0;
    for (char c : name)
        dashes += c == '-';
    if (dashes < kMinDashes)
        return false;

    const size_t lastDash = name.rfind('-');
    if (lastDash < kDateBack)
        return false;
    int year, month, day, hour, minute, second;
    // With "240131-101500-104500-" ending at the last '-', 20 back starts the date 24, 01, 31 and
    // 13 back the time 10, 15, 00. The third group is not read.
    if (!ReadThreePairs(name.substr(lastDash - kDateBack), year, month, day) ||
        !ReadThreePairs(name.substr(lastDash - kStartBack), hour, minute, second))
        return false;

    // The kind and channel group, from the last '-' up to the first '.' after it.
    const size_t dot = name.find('.', lastDash);
    const std::string_view group = name.substr(lastDash, dot == std::string_view::npos ? dot : dot - lastDash);
    int channel = 0;
    // The group includes its leading '-'. "-00020500" has 9 characters, so index 6 gives 5 and
    // channel 4; "-000201200" has 10, so indexes 6 and 7 give 12 and channel 11. A shorter group
    // leaves channel 0.
    if (group.size() == 9) {
        if (!IsDigit(group[6]))
            return false;
        channel = group[6] - '0' - 1;
    } else if (group.size() > 9) {
        if (!IsDigit(group[6]) || !IsDigit(group[7]))
            return false;
        channel = (group[6] - '0') * 10 + (group[7] - '0') - 1;
    }
    const bool alarm = group.size() > 4 && (group[4] == '2' || group[4] == '3');

    SYSTEMTIME begin = info.stBegin;
    begin.wYear = static_cast<uint16_t>(year + 2000);
    begin.wMonth = static_cast<uint16_t>(month);
    begin.wDay = static_cast<uint16_t>(day);
    begin.wHour = static_cast<uint16_t>(hour);
    begin.wMinute = static_cast<uint16_t>(minute);
    begin.wSecond = static_cast<uint16_t>(second);
    info.stBegin = begin;
    info.stEnd = begin;
    info.iChannel = channel;
    info.iAlarm = alarm ? 1 : 0;
    return true;
}
