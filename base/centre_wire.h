#pragma once
// The text lines of the alarm-centre session (the partner library stand-in): hex fields and the
// parsing of one line, shared by the stand-in and the loopback centre.
#include <optional>
#include <string>
#include <string_view>

namespace centre_wire {

std::string ToHex(std::string_view bytes);
// nullopt when the text is not an even run of hex digits.
std::optional<std::string> FromHex(std::string_view hex);

struct Line {
    std::string verb;
    std::string a; // first field, decoded where it is hex
    std::string b; // second field
};
// "VERB" or "VERB x" or "VERB x y"; nullopt for an empty or malformed line.
std::optional<Line> ParseLine(std::string_view line);

} // namespace centre_wire
