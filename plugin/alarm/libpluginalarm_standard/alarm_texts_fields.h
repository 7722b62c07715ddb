#pragma once
// The fields of an alarm body that the alarm texts read. A body is the host's
// alarm record from its byte 32 on (716 bytes at least); offsets below are
// those of the record.
#include <cstdint>
#include <string>

struct AlarmTextFields {
    int16_t type = 0;         // record byte 144
    int16_t a = 0;            // 146
    int32_t b = 0;            // 148
    int32_t c = 0;            // 152
    int32_t d = 0;            // 156
    int32_t e = 0;            // 160
    std::string text1;        // 164, narrow, at most 256 bytes
    int16_t f = 0;            // 420
    std::string text2;        // 428, narrow, at most 259 bytes
    uint32_t speedWord = 0;   // 72: low 14 bits are the speed in 0.1 km/h

    // The speed in whole km/h.
    int SpeedKmh() const { return static_cast<int>((speedWord & 0x3FFFu) / 10u); }
    // The speed in km/h with its tenth.
    double SpeedKmhExact() const { return static_cast<double>(speedWord & 0x3FFFu) / 10.0; }
};

// Size of a body: the record's 748 bytes without the 32-byte device id.
constexpr size_t kAlarmBodyBytes = 748 - 32;

// Decodes the fields of a body of kAlarmBodyBytes; the texts end at their
// first zero or at the end of their fields.
AlarmTextFields DecodeAlarmBody(const void* body);
