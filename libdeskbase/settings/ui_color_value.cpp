/*
 * Parses the text of one colour strictly: it is cut to a maximum length, split at commas, trimmed
 * and converted piece by piece. The first bad piece rejects the whole text, and ReadUIColorValue
 * then substitutes the fallback.
 */
#include "libdeskbase/settings/ui_color_value.h"

namespace {

bool IsUIColorBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimUIColorPiece(std::string_view piece)
{
    while (!piece.empty() && IsUIColorBlank(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && IsUIColorBlank(piece.back()))
        piece.remove_suffix(1);
    return piece;
}

// One trimmed component: an optional sign and decimal digits, 0-255.
std::optional<unsigned> ParseUIColorComponent(std::string_view piece)
{
    size_t i = 0;
    const size_t end = piece.size();
    bool negative = false;
    if (i < end && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    if (i == end)
        return std::nullopt;
    unsigned value = 0;
    for (; i < end; ++i) {
        const char c = piece[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after every digit, so value is at most 255 before the next step and can't exceed
        // 2559, far from overflow.
        if (value > 255)
            return std::nullopt; // also stops long digit runs early
    }
    // "-0" passes as 0, while "-1" is rejected.
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<COLORREF> ParseUIColorValue(std::string_view text)
{
    text = text.substr(0, kUIColorValueMax);
    unsigned parts[3] = {};
    int found = 0;
    size_t start = 0;
    while (found < 3 && start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        const std::string_view piece = TrimUIColorPiece(text.substr(start, comma - start));
        if (!piece.empty()) {
            const std::optional<unsigned> value = ParseUIColorComponent(piece);
            if (!value)
                return std::nullopt;
            parts[found++] = *value;
        }
        // After the last piece comma equals text.size(), so start becomes size + 1 and ends the
        // loop.
        start = comma + 1;
    }
    if (found < 3)
        return std::nullopt;
    // Red goes in the low byte: "1,2,3" gives 0x030201.
    return static_cast<COLORREF>(parts[0] | (parts[1] << 8) | (parts[2] << 16));
}

COLORREF ReadUIColorValue(std::string_view text, COLORREF fallback)
{
    return ParseUIColorValue(text).value_or(fallback);
}
