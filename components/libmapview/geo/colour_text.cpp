/*
 * Turns a hexadecimal colour text into its three byte values, two digits each.
 */
#include "components/libmapview/geo/colour_text.h"

#include "base/text_helpers.h"

#include <cwchar>

namespace mapview {

std::optional<Rgb> ParseColourText(const wchar_t* text)
{
    if (!text)
        return std::nullopt;
    if (*text == L'#')
        ++text;
    // Looking at seven characters is enough to refuse longer texts; "FF8000" gives 255, 128, 0.
    if (wcsnlen(text, 7) != 6)
        return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = HexDigit(text[i]);
        if (v[i] < 0)
            return std::nullopt;
    }
    return Rgb{static_cast<uint8_t>(v[0] * 16 + v[1]), static_cast<uint8_t>(v[2] * 16 + v[3]),
               static_cast<uint8_t>(v[4] * 16 + v[5])};
}

} // namespace mapview
