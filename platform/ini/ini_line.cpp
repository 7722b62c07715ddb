/*
 * Classifies one ini line and supplies the trimming, unquoting and name matching that go with it.
 * ParseLine tests for blank, comment and header in turn before it looks for '='. The returned
 * views point into the caller's text, which must outlive them.
 */
#include "platform/ini/ini_line.h"

namespace platform::ini {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view Unquote(std::string_view value)
{
    // The length test keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

ParsedLine ParseLine(std::string_view text)
{
    ParsedLine line;
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
        return line;
    }
    if (trimmed.front() == ';') {
        line.kind = LineKind::Comment;
        return line;
    }
    if (trimmed.front() == '[') {
        // The name runs to the first ']' (or the end of a line that has none);
        // anything after the ']' is ignored.
        std::string_view name = trimmed.substr(1);
        if (const size_t close = name.find(']'); close != std::string_view::npos)
            name = name.substr(0, close);
        line.kind = LineKind::Section;
        line.name = TrimBlanks(name);
        return line;
    }
    // Searched in text, not in trimmed, so that valueOffset counts from the true start of the
    // line. Only the first '=' splits: "k=a=b" has the value "a=b".
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return line;
    line.name = TrimBlanks(text.substr(0, eq));
    if (line.name.empty())
        return line;
    // "  Key =  v " gives the name "Key", the offset 9 and the value "v".
    size_t start = eq + 1;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    line.kind = LineKind::Key;
    line.valueOffset = start;
    line.value = TrimBlanks(text.substr(start));
    return line;
}

} // namespace platform::ini
