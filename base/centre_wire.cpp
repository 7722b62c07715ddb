/*
 * Converts bytes to and from hex text and splits a session line into a verb and up to two fields.
 * ParseLine copies the fields as they stand, so turning a hex field back into bytes takes a
 * separate FromHex call.
 */
#include "base/centre_wire.h"

namespace centre_wire {

namespace {
int WireHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string ToHex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that a byte above 0x7F cannot give a negative index; 0xAB becomes "AB".
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::optional<std::string> FromHex(std::string_view hex)
{
    // Empty text passes and yields an empty string, not nullopt.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = WireHexValue(hex[i]);
        const int low = WireHexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

std::optional<Line> ParseLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    Line parsed;
    std::string_view parts[3];
    int count = 0;
    size_t start = 0;
    while (start <= line.size()) {
        const size_t space = line.find(' ', start);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        // Checked before storing, so a fourth part rejects the line instead of overrunning parts.
        // Each space separates, so "V  x" gives an empty a and b "x".
        if (count == 3)
            return std::nullopt;
        parts[count++] = line.substr(start, end - start);
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    // Also catches a line that starts with a space.
    if (count == 0 || parts[0].empty())
        return std::nullopt;
    parsed.verb = std::string(parts[0]);
    if (count > 1)
        parsed.a = std::string(parts[1]);
    if (count > 2)
        parsed.b = std::string(parts[2]);
    return parsed;
}

} // namespace centre_wire
