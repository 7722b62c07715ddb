/*
 * Holds an ini file as a list of lines, answers lookups on it, edits it and turns it back into
 * bytes. Lookups and edits parse the line texts afresh, so an edit has no index to update. Key
 * lookups and key deletion share one walk that hands a section's key lines to a callback.
 * Serialising encodes dirty lines from their text and copies the original bytes of the others.
 */
#include "platform/ini/ini_document.h"

#include "platform/ini/ini_line.h"

#include <set>

namespace platform::ini {

namespace {

// Folds A-Z only, as NamesEqual does, so that a set of folded names and a lookup agree on which
// names are duplicates.
std::string LowerAscii(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

} // namespace

IniDocument IniDocument::FromBytes(std::string_view bytes)
{
    IniDocument doc;
    doc.m_encoding = DetectEncoding(bytes);
    bool eolSeen = false;
    std::vector<RawLine> rawLines = SplitLines(bytes, doc.m_encoding);
    doc.m_lines.reserve(rawLines.size());
    for (RawLine& raw : rawLines) {
        if (!eolSeen && !raw.eol.empty()) {
            doc.m_newEol = raw.eol; // new lines follow the file's first line end
            eolSeen = true;
        }
        Line line;
        line.text = DecodeText(raw.raw, doc.m_encoding);
        line.raw = std::move(raw.raw);
        line.eol = std::move(raw.eol);
        line.dirty = false;
        doc.m_lines.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::ToBytes() const
{
    // The mark has to be put back here, because SplitLines leaves it out of the first line's
    // bytes.
    std::string bytes(ByteOrderMark(m_encoding));
    for (const Line& line : m_lines) {
        bytes += line.dirty ? EncodeText(line.text, m_encoding) : line.raw;
        bytes += EncodeText(line.eol, m_encoding);
    }
    return bytes;
}

// visit returns true to go on and false to stop. Each header switches inSection on or off, so keys
// above the first header reach no callback. The parsed views point into the line's text, so a
// callback must not change m_lines while it uses them.
template <class Visit>
void IniDocument::ForEachKeyLine(std::string_view section, Visit visit) const
{
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const ParsedLine parsed = ParseLine(m_lines[i].text);
        if (parsed.kind == LineKind::Section)
            inSection = NamesEqual(parsed.name, section);
        else if (inSection && parsed.kind == LineKind::Key && !visit(i, parsed))
            return;
    }
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const
{
    std::optional<std::string> value;
    ForEachKeyLine(section, [&](size_t, const ParsedLine& parsed) {
        if (!NamesEqual(parsed.name, key))
            return true;
        value = std::string(Unquote(parsed.value));
        return false;
    });
    return value;
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const Line& line : m_lines) {
        const ParsedLine parsed = ParseLine(line.text);
        // insert().second is true only for a first sighting, so [Net] followed by [NET] yields the
        // one name "Net".
        if (parsed.kind == LineKind::Section && seen.insert(LowerAscii(parsed.name)).second)
            names.emplace_back(parsed.name);
    }
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    for (auto& pair : SectionPairs(section))
        names.push_back(std::move(pair.first));
    return names;
}

std::vector<std::pair<std::string, std::string>> IniDocument::SectionPairs(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::set<std::string> seen;
    ForEachKeyLine(section, [&](size_t, const ParsedLine& parsed) {
        // A later duplicate is skipped, so each pair holds the same value that Value() would
        // return for that key.
        if (seen.insert(LowerAscii(parsed.name)).second)
            pairs.emplace_back(std::string(parsed.name), std::string(Unquote(parsed.value)));
        return true;
    });
    return pairs;
}

// Needed before a line is appended: without it "b=2" added after an unterminated "a=1" would give
// "a=1b=2".
void IniDocument::EndLastLine()
{
    if (m_lines.empty() || !m_lines.back().eol.empty())
        return;
    Line& last = m_lines.back();
    last.eol = m_newEol;
    // A UTF-16 file cut after an odd byte: re-encode that line so that the
    // lines after it stay aligned.
    if ((m_encoding == IniEncoding::Utf16LeBom || m_encoding == IniEncoding::Utf16BeBom) && last.raw.size() % 2 != 0)
        last.dirty = true;
}

// index may be at most m_lines.size(), which appends. The line stays dirty by default, as it has
// no original bytes.
void IniDocument::InsertLine(size_t index, std::string text)
{
    if (index == m_lines.size())
        EndLastLine();
    Line line;
    line.text = std::move(text);
    line.eol = m_newEol;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    size_t found = m_lines.size();
    size_t valueOffset = 0;
    ForEachKeyLine(section, [&](size_t i, const ParsedLine& parsed) {
        if (!NamesEqual(parsed.name, key))
            return true;
        found = i;
        valueOffset = parsed.valueOffset;
        return false;
    });
    if (found < m_lines.size()) {
        // Keep the key as spelled in the file and the blanks around '='.
        Line& line = m_lines[found];
        // For "Key = old" the offset is 6, so writing "new" keeps "Key = " and replaces all that
        // follows, trailing blanks included.
        line.text = line.text.substr(0, valueOffset) + std::string(value);
        line.dirty = true;
        return;
    }

    std::string keyLine = std::string(key) + "=" + std::string(value);
    size_t header = m_lines.size();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const ParsedLine parsed = ParseLine(m_lines[i].text);
        if (parsed.kind == LineKind::Section && NamesEqual(parsed.name, section)) {
            header = i;
            break;
        }
    }
    if (header == m_lines.size()) {
        InsertLine(m_lines.size(), "[" + std::string(section) + "]");
        InsertLine(m_lines.size(), std::move(keyLine));
        return;
    }
    // Starting at the header puts the key right below it when the section has no keys. With [a],
    // x=1, a comment and [b] at indexes 0 to 3, after ends at 1 and the key goes in at 2, above
    // the comment.
    size_t after = header;
    for (size_t i = header + 1; i < m_lines.size(); ++i) {
        const ParsedLine parsed = ParseLine(m_lines[i].text);
        if (parsed.kind == LineKind::Section)
            break;
        if (parsed.kind == LineKind::Key)
            after = i;
    }
    InsertLine(after + 1, std::move(keyLine));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key)
{
    std::vector<size_t> doomed;
    ForEachKeyLine(section, [&](size_t i, const ParsedLine& parsed) {
        if (NamesEqual(parsed.name, key))
            doomed.push_back(i);
        return true;
    });
    // Erased from the back, since removing a line shifts the lines after it and would make the
    // higher indexes in doomed wrong.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*it));
    return !doomed.empty();
}

// Drops everything from a matching header up to the next header of another name, comments and
// blank lines included. The lines kept stay in order.
bool IniDocument::DeleteSection(std::string_view section)
{
    std::vector<Line> kept;
    kept.reserve(m_lines.size());
    bool inSection = false;
    bool removed = false;
    for (Line& line : m_lines) {
        const ParsedLine parsed = ParseLine(line.text);
        if (parsed.kind == LineKind::Section)
            inSection = NamesEqual(parsed.name, section);
        if (inSection)
            removed = true;
        else
            kept.push_back(std::move(line));
    }
    m_lines = std::move(kept);
    return removed;
}

} // namespace platform::ini
