/*
 * Builds the text lines for position and alarm records, passing ids and coordinates through two
 * shared helpers so both kinds print alike.
 */
#include "tools/svrlink-cli/record_lines.h"

#include <cstdio>
#include <cstring>

namespace cli {

std::string FormatDegrees(int32_t millionths)
{
    // Widened first, because negating the smallest int32_t would overflow. The sign is printed
    // apart from the digits: -500000 has whole part 0 and still gives "-0.500000".
    const int64_t value = millionths;
    const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
    char text[32];
    std::snprintf(text, sizeof(text), "%s%llu.%06llu", value < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 1000000),
                  static_cast<unsigned long long>(magnitude % 1000000));
    return text;
}

std::string DeviceText(const char (&id)[32])
{
    // The bound covers an id that fills all 32 bytes without a zero.
    std::string text(id, strnlen(id, sizeof(id)));
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F)
            c = '?';
    }
    return text;
}

std::string PositionLine(const _GPSVehicleState& record)
{
    return "position " + DeviceText(record.szDevIDNO) + " " + FormatDegrees(record.Gps.nLongitude) + " " +
           FormatDegrees(record.Gps.nLatitude);
}

std::string AlarmLine(const _tagGPSVehicleAlarm& record)
{
    return "alarm " + DeviceText(record.szDevIDNO) + " type " + std::to_string(record.sAlarmType) + " sub " +
           std::to_string(record.sSubType) + " " + FormatDegrees(record.Gps.nLongitude) + " " +
           FormatDegrees(record.Gps.nLatitude);
}

} // namespace cli
