// Reading and writing the region tree's files.
#include "libdeskbase/model/regions/region_files.h"

#include "components/libmapview/data_file.h"
#include "components/libmapview/outline_file.h"
#include "components/libmapview/region_file.h"
#include "controls/base/string_split.h"
#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <limits>

namespace deskbase {

namespace {

// Copies wide text into a UTF-16 field, cut to the field with its
// terminator, never splitting a surrogate pair.
template <size_t N>
void PutRegionText(char16_t (&field)[N], const std::wstring& text)
{
    const std::u16string units = platform::WideToUtf16(text);
    // One unit is held back for the terminator, so a field of N units takes at most N - 1 units of
    // text.
    size_t n = std::min(units.size(), N - 1);
    // A high surrogate as the last kept unit, with more text behind it, means the cut falls inside
    // a pair, so that unit goes too. A field of 4 given two letters and one pair has n = 3, then
    // 2, and keeps just the letters.
    if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF)
        --n;
    // Clearing the whole field supplies the terminator and leaves no old units behind a shorter
    // text.
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(units.begin(), n, field);
}

// Writes `value` only on success; signs, spaces and an empty piece are refused.
bool ParseSelectedCityId(const std::string& piece, int32_t& value)
{
    // Ten digits are enough for 2147483647 and cannot overflow the 64-bit sum. Leading zeros count
    // towards the ten.
    if (piece.empty() || piece.size() > 10)
        return false;
    int64_t v = 0;
    for (char c : piece) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    // "2147483648" passes the length test and is refused here.
    if (v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

} // namespace

std::vector<_tagAdministrativeRegions> ParseRegionRecords(const std::string& bytes)
{
    size_t damage = 0;
    const std::vector<mapview::RegionRecord> parsed = mapview::ParseRegionFile(bytes, &damage);
    if (damage > 0)
        return {};
    std::vector<_tagAdministrativeRegions> records(parsed.size());
    for (size_t i = 0; i < parsed.size(); ++i) {
        // Starting from a zeroed record keeps the members not filled below at zero.
        records[i] = _tagAdministrativeRegions{};
        records[i].nID = parsed[i].id;
        records[i].nParentID = parsed[i].parent;
        PutRegionText(records[i].szName, parsed[i].name);
        PutRegionText(records[i].szDispName, parsed[i].display);
    }
    return records;
}

std::vector<_tagAdministrativeRegions> ReadRegionRecords(const std::string& path)
{
    std::string bytes;
    // A file that cannot be read and one that is damaged both give an empty vector, so the caller
    // cannot tell them apart.
    if (!mapview::ReadDataFile(path, 1, kRegionFileMaxBytes, bytes))
        return {};
    return ParseRegionRecords(bytes);
}

const char* RegionOutlines::ListAt(size_t offset) const
{
    // The returned text ends at the terminator ParseRegionOutlines wrote. The pointer holds only
    // while `text` is neither changed nor moved.
    return offset < text.size() ? text.c_str() + offset : "";
}

RegionOutlines ParseRegionOutlines(std::string bytes)
{
    RegionOutlines outlines;
    size_t damage = 0;
    const std::vector<mapview::OutlineSpan> spans = mapview::ScanOutlineFile(bytes, &damage);
    if (damage > 0 || spans.empty())
        return outlines;
    // Each list ends at a "|" or the carriage return, inside the bytes; they
    // become its terminator.
    for (const mapview::OutlineSpan& span : spans) {
        // Both terminators must land inside the bytes. With 10 bytes, a list at 4 of length 6
        // would end at 10 and the whole file is refused; the partly edited bytes are dropped with
        // it.
        if (span.lngPos + span.lngLen >= bytes.size() || span.latPos + span.latLen >= bytes.size())
            return RegionOutlines{};
        bytes[span.lngPos + span.lngLen] = '\0';
        bytes[span.latPos + span.latLen] = '\0';
        // emplace leaves an ID already present untouched, which is what makes its first record
        // win.
        outlines.index.emplace(span.id, RegionOutlines::Lists{span.lngPos, span.latPos});
    }
    // The index holds offsets, not pointers, so it stays right when the text moves to a new
    // string.
    outlines.text = std::move(bytes);
    return outlines;
}

RegionOutlines ReadRegionOutlines(const std::string& path)
{
    std::string bytes;
    if (!mapview::ReadDataFile(path, 1, kOutlineFileMaxBytes, bytes))
        return {};
    return ParseRegionOutlines(std::move(bytes));
}

std::set<int32_t> ParseSelectedCities(const std::string& text)
{
    std::vector<std::string> pieces;
    SplitStringA(text, ',', pieces);
    std::set<int32_t> cities;
    for (const std::string& piece : pieces) {
        int32_t id = 0;
        // The set sorts the IDs and drops repeats: "7,5,x,7" gives 5 and 7.
        if (ParseSelectedCityId(piece, id))
            cities.insert(id);
    }
    return cities;
}

std::set<int32_t> ReadSelectedCities(const std::string& path)
{
    std::string bytes;
    // The lower bound of 0 admits an empty file, which means no city is selected; a failed read
    // gives the same result.
    if (!mapview::ReadDataFile(path, 0, kSelCityFileMaxBytes, bytes))
        return {};
    return ParseSelectedCities(bytes);
}

bool WriteSelectedCities(const std::string& path, const std::set<int32_t>& cities)
{
    std::string text;
    // Cities 5 and 7 give "5,7,", and an empty set gives an empty file.
    for (int32_t id : cities)
        text += std::to_string(id) + ",";
    // Replaced whole, so a crash never leaves half a selection.
    return platform::ini::WriteFileAtomically(path, text);
}

} // namespace deskbase
