/*
 * Reads a comma-separated text into a list of whole numbers, dropping each piece that is not one
 * from 0 to 1000.
 */
#include "components/libmapview/model/map_state.h"

#include "components/libmapview/coord_text.h"

#include <cmath>
#include <cwchar>

namespace mapview {

std::vector<int> ParseLayerList(const wchar_t* text)
{
    std::vector<int> layers;
    if (!text)
        return layers;
    const std::wstring_view all(text, wcsnlen(text, 1024));
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t comma = all.find(L',', pos);
        if (comma == std::wstring_view::npos)
            comma = all.size();
        const std::wstring_view piece = all.substr(pos, comma - pos);
        double value = 0;
        if (!piece.empty() && ParseDecimalText(piece, value) && value == std::floor(value) && value >= 0 &&
            value <= 1000)
            layers.push_back(static_cast<int>(value));
        // When no comma was left, comma equals the size, so this moves pos past it and ends the
        // loop.
        pos = comma + 1;
    }
    return layers;
}

} // namespace mapview
