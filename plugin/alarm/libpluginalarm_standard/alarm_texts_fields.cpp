// Reading the alarm body's fields by their record offsets.
#include "plugin/alarm/libpluginalarm_standard/alarm_texts_fields.h"

#include <cstring>

namespace {

// Turns the raw bytes of an alarm body into typed fields. Offsets are written as record offsets
// and both readers subtract the 32 bytes ahead of the body, so record byte 144 is read at body
// byte 112; an offset below 32 would wrap around. No length is checked, so the caller must supply
// a whole body.
constexpr size_t kBodyStart = 32;

template <class T>
T ReadBodyAt(const unsigned char* body, size_t recordOffset)
{
    T value{};
    // Copied bytewise because the host's pointer need not be aligned for T.
    std::memcpy(&value, body + (recordOffset - kBodyStart), sizeof(T));
    return value;
}

std::string ReadBodyText(const unsigned char* body, size_t recordOffset, size_t width)
{
    const char* start = reinterpret_cast<const char*>(body + (recordOffset - kBodyStart));
    // A text that fills its field without a zero is kept at the full width, and the read stops
    // there.
    return std::string(start, strnlen(start, width));
}

} // namespace

AlarmTextFields DecodeAlarmBody(const void* body)
{
    const auto* bytes = static_cast<const unsigned char*>(body);
    AlarmTextFields fields;
    fields.speedWord = ReadBodyAt<uint32_t>(bytes, 72);
    fields.type = ReadBodyAt<int16_t>(bytes, 144);
    fields.a = ReadBodyAt<int16_t>(bytes, 146);
    fields.b = ReadBodyAt<int32_t>(bytes, 148);
    fields.c = ReadBodyAt<int32_t>(bytes, 152);
    fields.d = ReadBodyAt<int32_t>(bytes, 156);
    fields.e = ReadBodyAt<int32_t>(bytes, 160);
    fields.text1 = ReadBodyText(bytes, 164, 256);
    fields.f = ReadBodyAt<int16_t>(bytes, 420);
    fields.text2 = ReadBodyText(bytes, 428, 259);
    return fields;
}
