/*
 * Unpacks the date and time fields by shift and mask and converts them to seconds.
 */
#include "tarvenor/app/main_window/packed_date_time.h"

#include "controls/base/system_time.h"

// For example, 544412888 unpacks to 2024-03-05 06:07:08.
int64_t DecodePackedDateTime(uint32_t packed)
{
    SYSTEMTIME time{};
    // Six bits hold 0 to 63, so the years run from 2000 to 2063.
    time.wYear = static_cast<uint16_t>((packed & 0x3f) + 2000);
    time.wMonth = static_cast<uint16_t>((packed >> 6) & 0xf);
    time.wDay = static_cast<uint16_t>((packed >> 10) & 0x1f);
    time.wHour = static_cast<uint16_t>((packed >> 15) & 0x1f);
    time.wMinute = static_cast<uint16_t>((packed >> 20) & 0x3f);
    time.wSecond = static_cast<uint16_t>((packed >> 26) & 0x3f);
    time.wMilliseconds = 0;
    return static_cast<int64_t>(SystemTimeToTimeT(time));
}
