#pragma once
// What the search area editor decides without a window: its title, the
// colour it shows for an area's colour text and writes back, and the name
// and description it stores.
#include "libdeskbase/model/mapobj/map_records.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

namespace fence_time_rules {

enum TextId : int32_t {
    kTextEdit = 69105,
    kTextNewArea = 69106,
    kTextName = 69405,
    kTextColour = 33103,
    kTextLongitude = 69403,
    kTextLatitude = 69404,
    kTextDescription = 69406,
    kTextOk = 10001,
    kTextCancel = 10003,
};

// What can be typed, in characters, and what is stored, in bytes.
constexpr int kNameChars = 16;
constexpr int kDescriptionChars = 32;

// Edit mode: "%s(%s)" of the edit text and the area's name; else the new-area text.
std::wstring Title(bool editMode, const std::wstring& editText, const std::wstring& newText,
                   const std::wstring& name);

// The colour text read as a hexadecimal number, red in the high byte, as a
// COLORREF (red in the low byte); 0 when it holds no hexadecimal digit.
COLORREF ColourOfText(const char* text, size_t width);
// "%02X%02X%02X" of red, green and blue.
std::string TextOfColour(COLORREF colour);

// OK: the colour, then the name (at most 31 bytes) and the description (at
// most 63 bytes) in the legacy code page, cut at a whole character. Nothing
// else of the record changes.
void ApplyOk(COLORREF colour, const std::wstring& name, const std::wstring& description, _tagGPSMapMarker& area);

} // namespace fence_time_rules
