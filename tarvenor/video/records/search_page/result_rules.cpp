/*
 * Works out from plain values what the result list and the timeline show and play for a found
 * file. GetFileChannels settles the channel numbers, ChannelNames and ChannelText turn them into
 * the column text, and KeyOf with InsertPosition places the row in time order. FindTimelineHit and
 * SegmentStartMs give start offsets in milliseconds, and PlayCopy prepares the entry to be played.
 * The functions share no state, and names are read within the field's size because it may lack a
 * terminator.
 */
#include "tarvenor/video/records/search_page/result_rules.h"
#include "tarvenor/video/records/sessions/offset_ms.h"

#include "libdeskbase/model/texts/gps_texts.h"
#include "platform/code_page.h"

#include <cstdint>
#include <limits>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace rec_result {

namespace {

constexpr size_t kNameSize = sizeof(_tagGPSFile::szFile);

// 0-9 and upper-case A-F; anything else counts as 0.
int UpperHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Only text is lowered before comparing, so tail must be given in lower case.
bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i])
            return false;
    }
    return true;
}

// Bit n stands for channel n counted from 0, and the channels come out ascending: mask 5 adds 0
// and 2. Bits from `bits` upwards are ignored.
void AddMaskBits(std::vector<int>& out, uint32_t mask, int bits)
{
    for (int n = 0; n < bits; ++n) {
        if ((mask >> n) & 1u)
            out.push_back(n);
    }
}

// A null name gives an empty view, and a name without a terminator gives all `size` characters.
std::string_view BoundedName(const char* name, size_t size)
{
    if (!name)
        return {};
    const void* end = std::memchr(name, '\0', size);
    return {name, end ? static_cast<size_t>(static_cast<const char*>(end) - name) : size};
}

} // namespace

std::optional<uint8_t> ChannelMaskFromName(const char* name, size_t size)
{
    const std::string_view path = BoundedName(name, size);
    size_t cut = path.rfind('/');
    if (cut == std::string_view::npos)
        cut = path.rfind('\\');
    if (cut == std::string_view::npos)
        return std::nullopt;
    const std::string_view file = path.substr(cut + 1);
    // The length test comes first because indices 9, 20 and 21 are read without further checks.
    if (file.size() < 22 || file[0] != 'H' || file[9] != '-')
        return std::nullopt;
    if (!EndsWithNoCase(file, ".mdvx") && !EndsWithNoCase(file, ".mdv"))
        return std::nullopt;
    // The first digit is the high half: "0A" gives 0 * 16 + 10 = 10, which is channels 1 and 3.
    return static_cast<uint8_t>(UpperHex(file[20]) * 16 + UpperHex(file[21]));
}

// The first source that applies decides and the later ones are not consulted, so the order of the
// tests is part of the rule. An unknown device gives no channels.
std::vector<int> GetFileChannels(const _tagGPSFile& file, const ChannelFacts& facts)
{
    std::vector<int> out;
    if (!facts.deviceKnown)
        return out;
    // A value of 1 or more is a mask and outranks everything below, but only its low 16 bits
    // count.
    if (file.iValue248 >= 1) {
        AddMaskBits(out, static_cast<uint32_t>(file.iValue248), 16);
        return out;
    }
    // Comes before the device flags, so iValue308 of a storage file is taken as one channel number
    // even when the device uses masks.
    if (file.iLocation == rec_codes::kLocationStorage) {
        out.push_back(file.iValue308);
        return out;
    }
    if (facts.nameMask && file.iValue308 == rec_codes::kAllChannels) {
        // A name that carries no mask leaves the list empty; it does not fall back to all
        // channels.
        if (const auto mask = ChannelMaskFromName(file.szFile, kNameSize))
            AddMaskBits(out, *mask, 8);
        return out;
    }
    if (facts.channelMask) {
        if (!facts.channel5Monitor)
            AddMaskBits(out, static_cast<uint32_t>(file.iValue308), 16);
        return out;
    }
    // Here the all-channels code is expanded to 0 up to channelCount - 1, so a count of 0 gives an
    // empty list.
    if (file.iValue308 == rec_codes::kAllChannels) {
        for (int n = 0; n < facts.channelCount; ++n)
            out.push_back(n);
        return out;
    }
    out.push_back(file.iValue308);
    return out;
}

std::vector<std::wstring> ChannelNames(const std::vector<int>& channels, const std::vector<std::wstring>& vehicleNames)
{
    std::vector<std::wstring> out;
    const size_t count = std::min(channels.size(), vehicleNames.size());
    for (size_t i = 0; i < count; ++i) {
        const int channel = channels[i];
        // A channel the vehicle has no name for keeps its place with an empty text: channels 2 and
        // 9 with four names give the third name and an empty one.
        out.push_back(channel >= 0 && static_cast<size_t>(channel) < vehicleNames.size()
                          ? vehicleNames[static_cast<size_t>(channel)]
                          : std::wstring());
    }
    return out;
}

std::wstring ChannelText(const std::vector<std::wstring>& names, int vehicleChannelCount, bool allFlag, int fileChannel,
                         const std::wstring& allText)
{
    // The count must match as well: three names on a vehicle with four channels are listed one by
    // one.
    if (allFlag && fileChannel == rec_codes::kAllChannels && static_cast<int>(names.size()) == vehicleChannelCount)
        return allText;
    std::wstring text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            text += L",";
        text += names[i];
    }
    return text;
}

std::wstring TimeColumn(const SearchFileEntry& entry)
{
    const _tagGPSFile& f = entry.file;
    if (entry.fileType == rec_codes::kFilePicture)
        return FormatSecond(f.iBegin);
    wchar_t day[48];
    std::swprintf(day, 48, L"%04d-%02d-%02d  ", f.iYear, f.iMonth, f.iDay);
    return day + FormatSecond(f.iBegin) + L" - " + FormatSecond(f.iEnd);
}

int LocationTextId(int reportedLocation)
{
    switch (reportedLocation) {
    case rec_codes::kLocationDevice: return 27003;
    case rec_codes::kLocationStorage: return 27004;
    case rec_codes::kLocationDownload: return 27078;
    default: return 27063;
    }
}

std::wstring FileNameColumn(const _tagGPSFile& file, bool cut)
{
    // Cut on a copy, so the file keeps its full name.
    std::string name(BoundedName(file.szFile, kNameSize));
    if (cut) {
        const size_t semi = name.find(';');
        if (semi != std::string::npos)
            name.resize(semi);
    }
    return platform::AnsiToWide(name);
}

RowKey KeyOf(const _tagGPSFile& file)
{
    // The date comes from a server or device: summed in 64 bits, kept in range.
    const int64_t day = static_cast<int64_t>(file.iYear) * 10000 + static_cast<int64_t>(file.iMonth) * 100 + file.iDay;
    // 5 March 2024 gives 20240305, so comparing the numbers compares the dates. The clamp keeps an
    // absurd date from wrapping round and sorting at the wrong end.
    return {static_cast<int>(std::clamp<int64_t>(day, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
            file.iBegin};
}

size_t InsertPosition(const std::vector<RowKey>& rows, const RowKey& key)
{
    // upper_bound lands after equal keys, which keeps arrival order. The rows must already be
    // sorted.
    return static_cast<size_t>(std::upper_bound(rows.begin(), rows.end(), key) - rows.begin());
}

bool OnTimeline(const SearchFileEntry& entry, int searchYear, int searchMonth, int searchDay)
{
    return entry.fileType != rec_codes::kFilePicture && entry.file.iYear == searchYear &&
           entry.file.iMonth == searchMonth && entry.file.iDay == searchDay;
}

// Exactly one hour, 3600 seconds, still plays without asking; 3601 asks.
bool NeedsRange(const _tagGPSFile& file) { return file.iEnd - file.iBegin >= kRangeSeconds; }

std::optional<TimelineHit> FindTimelineHit(const std::vector<TimelineRow>& rows, int second, int channel)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const TimelineRow& row = rows[i];
        // The end is exclusive, so where one row ends at 100 and the next begins at 100, second
        // 100 belongs to the next.
        if (row.begin <= second && second < row.end &&
            std::find(row.channels.begin(), row.channels.end(), channel) != row.channels.end())
            return TimelineHit{i, second > row.begin ? records::OffsetMs(second, row.begin) : 0};
    }
    return std::nullopt;
}

// A segment that begins before the file starts at 0, so the offset is never taken from a negative
// difference.
int SegmentStartMs(int segmentBegin, int fileBegin)
{
    return segmentBegin > fileBegin ? records::OffsetMs(segmentBegin, fileBegin) : 0;
}

bool AppendToName(_tagGPSFile& file, const std::string& text)
{
    const size_t length = BoundedName(file.szFile, kNameSize).size();
    // One byte is kept for the terminator. Testing before the copy leaves the name untouched when
    // the text does not fit.
    if (length + text.size() > kNameSize - 1)
        return false;
    std::memcpy(file.szFile + length, text.data(), text.size());
    file.szFile[length + text.size()] = '\0';
    return true;
}

// Works on a copy so that the listed entry keeps its name without the suffix; for channel 2 the
// played name ends in ";2".
SearchFileEntry PlayCopy(const SearchFileEntry& entry, int channel, bool deviceProtocol6, bool deviceProperty43)
{
    SearchFileEntry copy = entry;
    copy.file.szFile[kNameSize - 1] = '\0';
    if (entry.fileType == rec_codes::kFileRecording && entry.location == rec_codes::kLocationDevice &&
        deviceProtocol6 && !deviceProperty43)
        AppendToName(copy.file, ";" + std::to_string(channel));
    return copy;
}

std::optional<std::array<int, 9>> ParseTimeRange(const std::wstring& column)
{
    std::array<int, 9> v{};
    // Each %*[^0-9] skips everything up to the next digit, so dashes are separators and never
    // signs. "2024-03-05  08:00:00 - 09:30:00" gives 2024, 3, 5, 8, 0, 0, 9, 30, 0.
    const int n = std::swscanf(column.c_str(),
                               L"%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d",
                               &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    if (n != 9)
        return std::nullopt;
    return v;
}

} // namespace rec_result
