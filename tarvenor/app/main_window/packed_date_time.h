#pragma once
// The packed 32-bit device time of the track records and device replies.
#include <cstdint>

// Year - 2000 in bits 0-5, month 6-9, day 10-14, hour 15-19, minute 20-25,
// second 26-31, as a time_t of that local time.
int64_t DecodePackedDateTime(uint32_t packed);
