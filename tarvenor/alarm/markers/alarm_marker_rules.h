#pragma once
// What an alarm marker is: which alarms get one, its name, icon and the
// popup text with its five labelled lines. No window, no model.
#include <array>
#include <string>

namespace alarm_markers {

// The marker's name (language text) and icon kind.
constexpr int kTextMarkerName = 69203;
constexpr int kMarkerIcon = 8;
// The popup's labels, line by line: time, position, alarm, description, vehicle.
constexpr std::array<int, 5> kPopupLabelIds = {16112, 27109, 69517, 34005, 69518};

// Types 35, 36, 38 and 123 are shown on the map when their position is valid.
bool IsMarkerType(int alarmType);
// A marker is made only for a marker type with a valid position.
inline bool WantsMarker(int alarmType, bool validPosition) { return validPosition && IsMarkerType(alarmType); }

// The popup HTML: for every line the label in a bold span, then the value
// and a line break. Labels and values are escaped as HTML text.
std::wstring BuildPopupHtml(const std::array<std::wstring, 5>& labels, const std::array<std::wstring, 5>& values);

} // namespace alarm_markers
