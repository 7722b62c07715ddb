// Reading the platform list's records.
#include "tarvenor/fleet/event_pane/platform_rows.h"

#include "platform/code_page.h"

#include <cstring>
#include <string_view>

namespace event_pane {

std::optional<PlatformRecord132> ReadPlatformRecord132(const unsigned char* bytes, std::size_t size)
{
    if (!bytes || size < kPlatformRecord132Bytes)
        return std::nullopt;
    // Copied rather than cast, since a byte buffer need not be aligned for the struct.
    _tagGPSVehicleAlarm head;
    std::memcpy(&head, bytes, sizeof head);
    PlatformRecord132 record;
    record.deviceId = RecordDeviceNumber(head);
    record.gpsTime = head.Gps.GpsTime;
    record.number = head.nParam1;
    const char* text = reinterpret_cast<const char*>(bytes) + kPlatformRecordTextOffset;
    // The text has 1180 - 164 = 1016 bytes of room. strnlen stops at a zero or at that limit, so
    // unterminated text is not read past the record.
    const std::size_t room = kPlatformRecord132Bytes - kPlatformRecordTextOffset;
    record.text = platform::AnsiToWide(std::string_view(text, strnlen(text, room)));
    return record;
}

std::string RecordDeviceNumber(const _tagGPSVehicleAlarm& record)
{
    // The length is bounded by the field, because an id that fills it has no terminating zero.
    return std::string(record.szDevIDNO, strnlen(record.szDevIDNO, sizeof record.szDevIDNO));
}

std::wstring NumberedText(int32_t number, const std::wstring& text)
{
    return L"(" + std::to_wstring(number) + L")" + text;
}

} // namespace event_pane
