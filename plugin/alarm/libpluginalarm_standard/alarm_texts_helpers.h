#pragma once
// Building blocks of the alarm texts. the plug-in's language texts, wide formatting,
// durations, channel lists, area words, places and speeds.
#include "plugin/alarm/libpluginalarm_standard/alarm_texts_fields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace alarm_texts {

// The plug-in's language text of id (empty when missing).
std::wstring Text(int id);
// The start word (31019) or the end word (31020).
std::wstring StartEndWord(bool end);

// printf with wide rules (%ls for wide strings); never fails, long results
// are kept whole.
std::wstring Format(const wchar_t* format, ...);

// "h:m:s" above an hour, "m:s" above a minute, else the seconds; empty for 0.
// Fields are padded with spaces to two characters.
std::wstring FormatDuration(int seconds);
// The names of the device's channels whose bit (channel mod 32) is set in
// mask, joined with ","; empty when no device has the id.
std::wstring FormatChannelList(int deviceId, int32_t mask);
// The area kind with the start word (27 to 34) or the end word (77 to 84);
// empty for other types.
std::wstring FormatAreaWord(int type);
// The marker or region named by parameter C, with the kind text of kindId
// in place of the marker's type when given.
std::wstring FormatPlace(const AlarmTextFields& alarm, std::optional<int> kindId);
// The speed in the unit of setting 31 with the label of textId; empty for an
// unknown unit.
std::wstring FormatSpeed(double kmh, int textId);
// The area speed: marker of B, current speed, C / 10 and D / 10 in the unit
// of setting 31; empty for an unknown unit.
std::wstring FormatAreaSpeed(const AlarmTextFields& alarm);

} // namespace alarm_texts
