#pragma once
// What one line of an ini file is: blank, comment, section header, key=value,
// or anything else (kept as it stands and otherwise ignored).
#include <string_view>

namespace platform::ini {

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed, quotes still on
    size_t valueOffset = 0; // where the value starts in the line; what precedes it is kept on rewrite
};

ParsedLine ParseLine(std::string_view text);

// Removes spaces and tabs at both ends.
std::string_view TrimBlanks(std::string_view text);
// Removes one pair of enclosing double or single quotes.
std::string_view Unquote(std::string_view value);
// ASCII case-insensitive comparison of section and key names.
bool NamesEqual(std::string_view a, std::string_view b);

} // namespace platform::ini
