#pragma once
// Decisions of the record result list, without windows: the channels of a
// found file, its texts, where a row goes, what a timeline double click
// plays, the play request and the channel suffix of a played copy.
#include "tarvenor/video/records/search_page/found_file.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rec_result {

// What GetFileChannels needs of the device holding the file.
struct ChannelFacts {
    bool deviceKnown = false;
    bool nameMask = false;        // device property 27: mask written in the file name
    bool channelMask = false;     // device property 35: channel field holds a mask
    bool channel5Monitor = false; // setting 149
    int channelCount = 0;         // device property 2
};

// The channel mask written in a file name ("H", '-' tenth, ".mdv"/".mdvx",
// two hex digits at 21 and 22 of the part after the last '/', else after the
// last '\'). nullopt for any other name, for a path with no separator and
// for a name shorter than 22 characters. `name` need not be terminated
// within `size`.
std::optional<uint8_t> ChannelMaskFromName(const char* name, size_t size);
// Ordered channels of a found file.
std::vector<int> GetFileChannels(const _tagGPSFile& file, const ChannelFacts& facts);

// Channel names: the vehicle's names of the file's channels, at most as many
// as the vehicle has channels.
std::vector<std::wstring> ChannelNames(const std::vector<int>& channels, const std::vector<std::wstring>& vehicleNames);
// "All channels" (allText) for a channel 98 file of a vehicle with property
// 23 when every channel is named; else the names joined with ",".
std::wstring ChannelText(const std::vector<std::wstring>& names, int vehicleChannelCount, bool allFlag, int fileChannel,
                         const std::wstring& allText);

// Column 0: "%04d-%02d-%02d  hh:mm:ss - hh:mm:ss", for pictures the begin only.
std::wstring TimeColumn(const SearchFileEntry& entry);
// Column 4's text id by the location the record reports.
int LocationTextId(int reportedLocation);
// Column 6: the part before the first ';' when `cut`, else the whole name.
std::wstring FileNameColumn(const _tagGPSFile& file, bool cut);

// Row order: by day, then begin second; equal keys keep arrival order.
struct RowKey {
    int day = 0;   // year * 10000 + month * 100 + day
    int begin = 0;
    bool operator<(const RowKey& other) const
    {
        return day != other.day ? day < other.day : begin < other.begin;
    }
};
RowKey KeyOf(const _tagGPSFile& file);
// Where a new row goes among rows sorted by key.
size_t InsertPosition(const std::vector<RowKey>& rows, const RowKey& key);

// Whether an entry goes to the timeline: not a picture, and of the searched day.
bool OnTimeline(const SearchFileEntry& entry, int searchYear, int searchMonth, int searchDay);

// A recording this long or longer asks for a range before it plays.
constexpr int kRangeSeconds = 3601;
bool NeedsRange(const _tagGPSFile& file);

// A timeline double click at `second` on `channel`: the first row whose
// begin <= second < end and whose channels hold the channel, and the start
// offset in milliseconds.
struct TimelineHit {
    size_t row = 0;
    int startMs = 0;
};
struct TimelineRow {
    int begin = 0;
    int end = 0;
    std::vector<int> channels;
};
std::optional<TimelineHit> FindTimelineHit(const std::vector<TimelineRow>& rows, int second, int channel);
// Start offset of a chosen segment inside the file.
int SegmentStartMs(int segmentBegin, int fileBegin);

// Appends text to the 242-byte name when it fits whole (at most 241
// characters stay); false, name unchanged, when it does not.
bool AppendToName(_tagGPSFile& file, const std::string& text);
// The copy that is played: ";<channel>" appended for device recordings of
// protocol-6 devices without property 43.
SearchFileEntry PlayCopy(const SearchFileEntry& entry, int channel, bool deviceProtocol6, bool deviceProperty43);

// The time column of a range row read back: year, month, day, begin h m s,
// end h m s; nullopt when fewer than nine numbers are there.
std::optional<std::array<int, 9>> ParseTimeRange(const std::wstring& column);

} // namespace rec_result
