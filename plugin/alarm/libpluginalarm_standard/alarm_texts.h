#pragma once
// The name and one-line description of an alarm, as PA_FormatAlarmString
// hands them to the host: the full formatter for vehicles whose main device
// is of the common kind, the short one for the others.
#include "plugin/alarm/libpluginalarm_standard/alarm_texts_fields.h"

#include <cstdint>
#include <string>

struct AlarmText {
    bool nameWritten = false;
    std::wstring name;
    int32_t endFlag = 0;
    bool descriptionWritten = false;
    std::wstring description;
};

// vehicle and device are model handles (the vehicle owning the device, the
// vehicle's main device; either may be 0).
AlarmText FormatAlarmFull(const AlarmTextFields& alarm, long vehicle, long device);
AlarmText FormatAlarmShort(const AlarmTextFields& alarm);

// Chooses the formatter as the host's call does: the vehicle owning the
// device id, its main device, the full formatter when that device's
// property 50 is 0.
AlarmText FormatAlarmForDevice(const AlarmTextFields& alarm, int32_t deviceId);

// Writes the text into the host's buffers: the name (259 characters at most
// and a zero) and the end flag of the name buffer (a _tagAlarmNameText), the
// description cut to maxChars - 1 characters and zero-terminated inside the
// caller's maximum; nothing for a null description buffer or a maximum
// below 1.
void WriteAlarmText(const AlarmText& text, void* nameBuffer, char16_t* description, int32_t maxChars);
