// The search area editor's rules.
#include "tarvenor/fleet/mapobj/dlg_fence_time_rules.h"

#include "tarvenor/fleet/mapobj/dlg_marker_point_rules.h"

#include <cstdio>
#include <cstring>

namespace fence_time_rules {

// An edit text "Edit" and a name "Depot" give "Edit(Depot)"; outside edit mode the name is
// ignored.
std::wstring Title(bool editMode, const std::wstring& editText, const std::wstring& newText, const std::wstring& name)
{
    return editMode ? editText + L"(" + name + L")" : newText;
}

COLORREF ColourOfText(const char* text, size_t width)
{
    // Hexadecimal digits after optional white space; the value's low 24 bits count.
    uint32_t value = 0;
    size_t i = 0;
    while (i < width && text[i] != '\0' && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // Reading stops at the first character that is not a hexadecimal digit, and what was read so
    // far counts.
    for (; i < width && text[i] != '\0'; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        // Each digit moves the earlier ones up four bits, so in a longer text the last six digits
        // decide: "12FF8000" counts as FF8000.
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    const uint32_t red = (value >> 16) & 0xFF;
    const uint32_t green = (value >> 8) & 0xFF;
    const uint32_t blue = value & 0xFF;
    // Red and blue change places: "FF8000" has red FF, green 80 and blue 00, and becomes 0x0080FF.
    return red | (green << 8) | (blue << 16);
}

std::string TextOfColour(COLORREF colour)
{
    // Six digits and the closing zero need seven bytes; the masks keep each part to two digits.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

void ApplyOk(COLORREF colour, const std::wstring& name, const std::wstring& description, _tagGPSMapMarker& area)
{
    const std::string colourText = TextOfColour(colour);
    // Clearing first leaves nothing of an older, longer text behind the six copied digits. The
    // field must hold at least six bytes.
    std::memset(area.szColor, 0, sizeof area.szColor);
    std::memcpy(area.szColor, colourText.data(), colourText.size());
    marker_point_rules::CopyTextToField(name, false, area.szName, sizeof area.szName);
    marker_point_rules::CopyTextToField(description, false, area.szRemark, sizeof area.szRemark);
}

} // namespace fence_time_rules
