#pragma once
// An ini file held as its lines. Lookups follow the profile rules (first
// occurrence wins, names case-insensitive, every occurrence of a section is
// searched in file order). Edits touch only the lines they change: every other
// line is written back with its original bytes and line end.
#include "platform/ini/ini_encoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::ini {

class IniDocument {
public:
    // A new, empty file: UTF-8 without BOM, LF line ends.
    IniDocument() = default;
    static IniDocument FromBytes(std::string_view bytes);
    std::string ToBytes() const;

    IniEncoding Encoding() const { return m_encoding; }

    // Value with blanks trimmed and one pair of quotes removed; nullopt when missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> SectionPairs(std::string_view section) const;

    // Names given to edits are trimmed and hold no line ends (the caller checks).
    // Rewrites the first occurrence of the key, or adds it after the last key line
    // of the section's first occurrence, or adds the section at the end.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Remove every occurrence; false when there was none.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

private:
    struct Line {
        std::string text; // UTF-8
        std::string raw;  // original bytes in the file's encoding; unused once dirty
        std::string eol;  // ASCII line end, "" for a last line without one
        bool dirty = true;
    };

    // Calls visit(index, parsed) for each key line inside an occurrence of the section.
    template <class Visit>
    void ForEachKeyLine(std::string_view section, Visit visit) const;
    void EndLastLine();
    void InsertLine(size_t index, std::string text);

    std::vector<Line> m_lines;
    IniEncoding m_encoding = IniEncoding::Utf8;
    std::string m_newEol = "\n";
};

} // namespace platform::ini
