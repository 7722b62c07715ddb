/*
 * Turns decimal texts into doubles by checking the characters first and leaving the arithmetic to
 * std::from_chars, which ignores the locale. One template serves wide and narrow texts, and the
 * coordinate pair adds null, length and range checks on top. Outputs are written only on success.
 */
#include "components/libmapview/coord_text.h"

#include <charconv>
#include <cmath>
#include <cwchar>

namespace mapview {

namespace {

// Counts all characters, sign and point included.
constexpr size_t kMaxDigits = 40;

template <class Char>
bool ParseDecimal(std::basic_string_view<Char> text, double& value)
{
    if (text.empty() || text.size() > kMaxDigits)
        return false;
    char narrow[kMaxDigits + 1];
    size_t n = 0;
    size_t pos = 0;
    // std::from_chars accepts no leading plus, so it is dropped: "+12.5" is passed on as "12.5".
    if (text[0] == '-' || text[0] == '+') {
        if (text[0] == '-')
            narrow[n++] = '-';
        pos = 1;
    }
    int digits = 0;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        const Char c = text[pos];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
        narrow[n++] = static_cast<char>(c);
    }
    // Refuses "-" and "."; ".5" and "5." pass.
    if (digits == 0)
        return false;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(narrow, narrow + n, parsed, std::chars_format::fixed);
    if (ec != std::errc() || end != narrow + n || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

} // namespace

bool ParseDecimalText(std::wstring_view text, double& value) { return ParseDecimal(text, value); }
bool ParseDecimalText(std::string_view text, double& value) { return ParseDecimal(text, value); }

bool ParseCoordinateTexts(const wchar_t* longitude, const wchar_t* latitude, double& lng, double& lat)
{
    if (!longitude || !latitude)
        return false;
    // Bounded scan: a text longer than any number is refused without reading on.
    const size_t lngLen = wcsnlen(longitude, kMaxDigits + 1);
    const size_t latLen = wcsnlen(latitude, kMaxDigits + 1);
    double x = 0, y = 0;
    // A longer text arrives as 41 characters, one over the limit, and is refused.
    if (!ParseDecimalText(std::wstring_view(longitude, lngLen), x) ||
        !ParseDecimalText(std::wstring_view(latitude, latLen), y))
        return false;
    if (x < -180.0 || x > 180.0 || y < -90.0 || y > 90.0)
        return false;
    lng = x;
    lat = y;
    return true;
}

} // namespace mapview
