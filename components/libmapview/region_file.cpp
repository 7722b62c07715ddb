/*
 * Decodes the region file into records in a single forward scan. The bytes are first joined into
 * 16-bit units and converted to wide text, then cut at "#" and carriage return, and each body is
 * split at its first three commas. Damage is only counted here; the records that could be read are
 * returned all the same.
 */
#include "components/libmapview/region_file.h"

#include "platform/code_page.h"
#include "components/libmapview/data_file.h"

#include <limits>

namespace mapview {

// Zero is accepted, since a parent of 0 marks a province; the record parser refuses it for the ID
// itself. On failure the value is left untouched.
bool ParseRegionId(std::wstring_view text, int32_t& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    int64_t v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        v = v * 10 + (c - L'0');
    }
    if (v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

std::vector<RegionRecord> ParseRegionFile(std::string_view bytes)
{
    return ParseRegionFile(bytes, nullptr);
}

std::vector<RegionRecord> ParseRegionFile(std::string_view bytes, size_t* damage)
{
    size_t damaged = bytes.size() % 2;
    // Little-endian code units; an odd last byte is no unit.
    std::u16string units(bytes.size() / 2, u'\0');
    // The casts to unsigned char keep a byte of 0x80 or more from sign-extending over the other
    // half of the unit. Bytes 0x23 0x00 give 0x0023, which is "#".
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    const std::wstring text = platform::Utf16ToWide(units);
    const std::wstring_view all(text);
    if (all.find(L'\0') != std::wstring_view::npos)
        ++damaged;

    std::vector<RegionRecord> records;
    size_t pos = 0;
    while (true) {
        const size_t hash = all.find(L'#', pos);
        if (hash == std::wstring_view::npos)
            break;
        const size_t end = all.find(L'\r', hash + 1);
        if (end == std::wstring_view::npos)
            break; // the last record must end with a carriage return
        // Moves past this record before it is checked, so a skipped one cannot stall the loop.
        pos = end + 1;
        const std::wstring_view body = all.substr(hash + 1, end - hash - 1);
        const size_t c1 = body.find(L',');
        const size_t c2 = c1 == std::wstring_view::npos ? c1 : body.find(L',', c1 + 1);
        const size_t c3 = c2 == std::wstring_view::npos ? c2 : body.find(L',', c2 + 1);
        // Too few commas skips the record without counting it as damage, unlike a bad number
        // below.
        if (c3 == std::wstring_view::npos)
            continue;
        RegionRecord r;
        if (!ParseRegionId(body.substr(0, c1), r.id) || r.id == 0 ||
            !ParseRegionId(body.substr(c2 + 1, c3 - c2 - 1), r.parent)) {
            ++damaged;
            continue;
        }
        // For "12,North,0,North Region" the commas are at 2, 8 and 10, so the name is the 5
        // characters from 3. The display text is all that follows the third comma, further commas
        // included.
        r.name = std::wstring(body.substr(c1 + 1, c2 - c1 - 1).substr(0, kRegionNameChars));
        r.display = std::wstring(body.substr(c3 + 1).substr(0, kRegionDisplayChars));
        records.push_back(std::move(r));
    }
    if (damage)
        *damage = damaged;
    return records;
}

std::vector<RegionRecord> ReadRegionFile(const std::string& path)
{
    std::string bytes;
    if (!ReadDataFile(path, 1, kRegionFileMaxBytes, bytes))
        return {};
    return ParseRegionFile(bytes);
}

} // namespace mapview
