#pragma once
// Colour texts of markers and tracks: six hexadecimal digits of red, green
// and blue ("FF0000"), a leading '#' allowed.
#include <cstdint>
#include <optional>

namespace mapview {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Nothing for a null text or one that is not exactly six hex digits.
std::optional<Rgb> ParseColourText(const wchar_t* text);

} // namespace mapview
