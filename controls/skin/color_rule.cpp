/*
 * Converts between COLORREF numbers and comma-separated channel text. ParseColorValue cuts the
 * text into pieces and ReadNumber reads each one; malformed text yields some colour, not an error.
 */
#include "controls/skin/color_rule.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr size_t kMaxValue = 258;

// Leading blanks, an optional sign, then decimal digits; whatever follows
// (a fraction, letters) ends the number. No digits: 0. Saturates at 32 bits.
int64_t ReadNumber(const std::string& piece)
{
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = value * 10 + (piece[i] - '0');
        // Clamping after each digit keeps the next multiplication far inside 64 bits, however long
        // the digit run is.
        if (value > INT32_MAX)
            value = INT32_MAX;
    }
    return negative ? -value : value;
}

} // namespace

COLORREF ParseColorValue(const std::string& value)
{
    const std::string text = value.substr(0, kMaxValue);
    unsigned parts[3] = {0, 0, 0};
    size_t start = 0;
    // start may equal the text's length after a trailing comma: "1,2," then gives an empty third
    // piece, which reads as 0.
    for (int n = 0; n < 3 && start <= text.size(); ++n) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        // The mask wraps and does not clamp: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
        parts[n] = static_cast<unsigned>(ReadNumber(text.substr(start, comma - start)) & 0xFF);
        if (comma == text.size())
            break;
        start = comma + 1;
    }
    return MakeColorRef(parts[0], parts[1], parts[2]);
}

std::string FormatColorValue(COLORREF color)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u,%u,%u", ColorRefRed(color), ColorRefGreen(color),
                  ColorRefBlue(color));
    return buffer;
}
