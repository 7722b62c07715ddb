/*
 * Finds a named member in a zip held whole in memory, inflates it, and picks cells out of the
 * sheet's XML by plain text search instead of a parser. Control runs from ReadFirstSheet: it
 * fetches the workbook, the shared strings and the first sheet through ZipMember, cuts them into
 * tag and body pairs with Elements, and resolves a cell's index into the shared strings. Failure
 * is passed up as an empty optional and ends as a Sheet whose ok is false, so callers test ok
 * first.
 */
#pragma once
// Reading an .xlsx workbook back in tests: the zip's members inflated with
// zlib, the first sheet's cells as texts by reference ("A1"), its cell types,
// and the sheet names.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace xlsx_read_back {

// Reads width little-endian bytes, from the highest down; the caller must keep at + width inside
// the text.
inline uint32_t Le(const std::string& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// The member's bytes, or nothing when the zip or the member is not there.
inline std::optional<std::string> ZipMember(const std::string& path, const std::string& member)
{
    std::ifstream in(path, std::ios::binary);
    const std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (zip.size() < 22)
        return std::nullopt;
    // The end record is 22 bytes long without a comment, so the search starts there and walks back
    // over a comment if there is one.
    size_t end = zip.size() - 22;
    while (end > 0 && Le(zip, end, 4) != 0x06054b50)
        --end;
    if (Le(zip, end, 4) != 0x06054b50)
        return std::nullopt;
    const uint32_t entries = Le(zip, end + 10, 2);
    size_t at = Le(zip, end + 16, 4);
    for (uint32_t i = 0; i < entries && at + 46 <= zip.size() && Le(zip, at, 4) == 0x02014b50; ++i) {
        const uint32_t method = Le(zip, at + 10, 2);
        const uint32_t packed = Le(zip, at + 20, 4);
        const uint32_t size = Le(zip, at + 24, 4);
        const uint32_t nameLength = Le(zip, at + 28, 2);
        const uint32_t extra = Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
        const uint32_t local = Le(zip, at + 42, 4);
        const std::string name = zip.substr(at + 46, nameLength);
        // Moving on before the name is compared lets the continue below reach the next entry.
        at += 46 + nameLength + extra;
        if (name != member)
            continue;
        // The local header has its own name and extra lengths, which may differ from those in the
        // central directory, so the data offset is worked out from the local ones.
        const size_t data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        if (data + packed > zip.size())
            return std::nullopt;
        if (method == 0)
            return zip.substr(data, packed);
        std::string out(size, '\0');
        z_stream stream{};
        // Negative window bits select raw deflate, since zip data has no zlib header.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
        stream.avail_in = packed;
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = size;
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (result != Z_STREAM_END)
            return std::nullopt;
        return out;
    }
    return std::nullopt;
}

inline std::string Unescape(std::string text)
{
    // The ampersand entity comes last, so that an escaped entity in the text is unescaped once and
    // not twice.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + std::strlen(to)))
            text.replace(at, std::strlen(from), to);
    }
    return text;
}

struct Sheet {
    bool ok = false;
    std::vector<std::string> sheetNames;
    std::map<std::string, std::string> cells; // "A1" -> text (UTF-8)
    std::map<std::string, std::string> types; // "A1" -> the cell's t attribute
    bool hasFormula = false;
};

// The value of attribute name inside the tag text, or empty.
inline std::string Attribute(const std::string& tag, const std::string& name)
{
    // The leading space keeps a short name such as r from matching the end of a longer attribute
    // name.
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos)
        return {};
    const size_t begin = at + key.size();
    return tag.substr(begin, tag.find('"', begin) - begin);
}

// The bodies of every <element ...>body</element> in order, with their tags.
inline std::vector<std::pair<std::string, std::string>> Elements(const std::string& xml, const std::string& element)
{
    std::vector<std::pair<std::string, std::string>> out;
    const std::string open = "<" + element;
    const std::string close = "</" + element + ">";
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        // A search for c also hits cols; the character after the name tells the two apart.
        const char next = xml[at + open.size()];
        if (next != ' ' && next != '>' && next != '/')
            continue;
        const size_t tagEnd = xml.find('>', at);
        const std::string tag = xml.substr(at, tagEnd - at);
        if (!tag.empty() && tag.back() == '/') {
            out.emplace_back(tag, std::string());
            continue;
        }
        const size_t end = xml.find(close, tagEnd);
        out.emplace_back(tag, xml.substr(tagEnd + 1, end - tagEnd - 1));
    }
    return out;
}

// The workbook's first sheet.
inline Sheet ReadFirstSheet(const std::string& path)
{
    Sheet sheet;
    const auto workbook = ZipMember(path, "xl/workbook.xml");
    const auto xml = ZipMember(path, "xl/worksheets/sheet1.xml");
    if (!workbook || !xml)
        return sheet;
    for (const auto& [tag, body] : Elements(*workbook, "sheet"))
        sheet.sheetNames.push_back(Unescape(Attribute(tag, "name")));
    std::vector<std::string> shared;
    if (const auto strings = ZipMember(path, "xl/sharedStrings.xml")) {
        for (const auto& [tag, body] : Elements(*strings, "si")) {
            const auto texts = Elements(body, "t");
            shared.push_back(texts.empty() ? std::string() : Unescape(texts[0].second));
        }
    }
    for (const auto& [tag, body] : Elements(*xml, "c")) {
        const std::string ref = Attribute(tag, "r");
        const std::string type = Attribute(tag, "t");
        // The type is kept even for a cell without a value, while cells gets an entry just for
        // those with one.
        sheet.types[ref] = type;
        if (!Elements(body, "f").empty())
            sheet.hasFormula = true;
        const auto values = Elements(body, "v");
        if (values.empty())
            continue;
        if (type == "s") {
            const size_t index = std::stoul(values[0].second);
            sheet.cells[ref] = index < shared.size() ? shared[index] : std::string();
        } else {
            sheet.cells[ref] = Unescape(values[0].second);
        }
    }
    // Set last: a missing workbook or sheet returns earlier with ok false, but missing shared
    // strings do not.
    sheet.ok = true;
    return sheet;
}

} // namespace xlsx_read_back
