#pragma once
// What the audio/video channel list page decides, apart from its window: the
// two tables of channel entries, the shown page of each kind, and the value of
// parameter 0x0076 read from and written to the terminal.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace termsetup {

inline constexpr uint32_t kParamChannelList = 0x0076;

// One channel entry, the same in memory and in the parameter value.
struct ChannelEntry {
    uint8_t physical = 0;
    uint8_t logical = 0;
    uint8_t type = 0; // 0 video, any other value audio
    uint8_t flag = 0; // video: pan-tilt head connected; audio: output on
};
static_assert(sizeof(ChannelEntry) == 4);

inline constexpr int kChannelsPerKind = 8;
inline constexpr int kChannelRowsPerPage = 4;

// One kind (video or audio): its entries, its count and the page of four rows shown.
struct ChannelKind {
    std::array<ChannelEntry, kChannelsPerKind> entries{};
    int answerCount = 0; // count of the last answer (may exceed 8)
    int page = 0;        // 0 or 1

    // The page a count needs: 0 for counts up to 4, 1 above.
    static int PageForCount(int count) { return count <= 0 ? 0 : (count - 1) / kChannelRowsPerPage; }
    // Pages a count fills, at least one ("1/0" is shown for count 0).
    static int PageCount(int count) { return (count + 3) / kChannelRowsPerPage; }
    static bool RowEnabled(int page, int row, int count) { return page * kChannelRowsPerPage + row < count; }
    int EntryIndex(int row) const { return page * kChannelRowsPerPage + row; }
};

// The logical number as the row's edit gives it: a signed integer (0 when the
// text is no number), kept to its low 8 bits.
uint8_t LogicalFromText(const std::wstring& text);

// Takes one 0x0076 value into the two kinds: counts, then entries sorted by
// their type byte, each kind keeping at most 8 and dropping the rest. Places
// the value does not fill keep their bytes. False (nothing changed) for a value
// too short for its two counts.
bool ApplyChannelList(std::span<const uint8_t> value, ChannelKind& video, ChannelKind& audio);

// The 0x0076 value for counts v and a (each 0 to 8): v, a, then the entries
// with their 1-based positions as physical numbers and their type bytes 0 / 1.
std::vector<uint8_t> BuildChannelList(const ChannelKind& video, int v, const ChannelKind& audio, int a);

// The page's read: asks for 0x0076 and takes its first non-empty item. 1 when
// the host's callback succeeded (then both answer counts are set, 0 when the
// answer held no such item), else 0 and nothing changed.
int ReadChannelList(ChannelKind& video, ChannelKind& audio);
// The page's write of BuildChannelList; 1 when the terminal accepted it.
int WriteChannelList(const ChannelKind& video, int v, const ChannelKind& audio, int a);

} // namespace termsetup
