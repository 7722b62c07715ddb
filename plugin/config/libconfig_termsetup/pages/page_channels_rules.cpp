// Channel list value of the audio/video channel page.
#include "plugin/config/libconfig_termsetup/pages/page_channels_rules.h"

#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace termsetup {

namespace {
const PageParamIdsRegistrar kChannelsPageIds(3006, "channels", {kParamChannelList});
} // namespace

uint8_t LogicalFromText(const std::wstring& text)
{
    // Read as the row's edit is read: leading blanks, a sign, digits; 0 when no number.
    wchar_t* end = nullptr;
    // Parsing stops at the first character that is no digit, so "12ab" gives 12.
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    if (end == text.c_str())
        return 0;
    // Only the low byte stays: 300 becomes 44 and -1 becomes 255. Text too large for long long is
    // held at its maximum by wcstoll and gives 255.
    return static_cast<uint8_t>(static_cast<uint64_t>(value) & 0xFF);
}

bool ApplyChannelList(std::span<const uint8_t> value, ChannelKind& video, ChannelKind& audio)
{
    if (value.size() < 2)
        return false;
    // The counts are stored as sent, up to 255, without a cut to 8; the page needs the real figure
    // to leave its list unselected.
    video.answerCount = value[0];
    audio.answerCount = value[1];
    // Counts 6 and 4 announce 10 entries, but a value of 31 bytes holds (31 - 2) / 4 = 7, so 7 are
    // read and the odd byte is ignored.
    const size_t announced = static_cast<size_t>(value[0]) + value[1];
    // Only whole entries that arrived are read.
    const size_t present = std::min(announced, (value.size() - 2) / sizeof(ChannelEntry));
    int nextVideo = 0;
    int nextAudio = 0;
    for (size_t i = 0; i < present; ++i) {
        const uint8_t* bytes = value.data() + 2 + i * sizeof(ChannelEntry);
        const ChannelEntry entry{bytes[0], bytes[1], bytes[2], bytes[3]};
        // The type byte alone picks the table; the two counts limit only the total, not how many
        // entries each kind takes.
        ChannelKind& kind = entry.type != 0 ? audio : video;
        int& next = entry.type != 0 ? nextAudio : nextVideo;
        if (next < kChannelsPerKind)
            kind.entries[static_cast<size_t>(next++)] = entry;
    }
    return true;
}

std::vector<uint8_t> BuildChannelList(const ChannelKind& video, int v, const ChannelKind& audio, int a)
{
    // The clamp keeps the loops inside the 8-entry tables. Counts 2 and 1 give 2 + 4 * 3 = 14
    // bytes.
    v = std::clamp(v, 0, kChannelsPerKind);
    a = std::clamp(a, 0, kChannelsPerKind);
    std::vector<uint8_t> value;
    value.reserve(2 + 4 * static_cast<size_t>(v + a));
    value.push_back(static_cast<uint8_t>(v));
    value.push_back(static_cast<uint8_t>(a));
    for (int i = 0; i < v; ++i) {
        const ChannelEntry& e = video.entries[static_cast<size_t>(i)];
        // Position and kind are written fresh; the physical and type bytes stored in the entry are
        // not used.
        value.insert(value.end(), {static_cast<uint8_t>(i + 1), e.logical, 0, e.flag});
    }
    for (int i = 0; i < a; ++i) {
        const ChannelEntry& e = audio.entries[static_cast<size_t>(i)];
        value.insert(value.end(), {static_cast<uint8_t>(i + 1), e.logical, 1, e.flag});
    }
    return value;
}

int ReadChannelList(ChannelKind& video, ChannelKind& audio)
{
    // The answer goes into copies, so a failed read leaves the caller's tables alone. The copies
    // also carry the shown page over.
    ChannelKind newVideo = video;
    ChannelKind newAudio = audio;
    newVideo.answerCount = 0;
    newAudio.answerCount = 0;
    const int ok = ReadParams({kParamChannelList}, [&](const TermParamItem& item) {
        if (item.id == kParamChannelList && item.length != 0)
            ApplyChannelList({item.value, item.length}, newVideo, newAudio);
    });
    if (!ok)
        return 0;
    video = newVideo;
    audio = newAudio;
    return 1;
}

int WriteChannelList(const ChannelKind& video, int v, const ChannelKind& audio, int a)
{
    const std::vector<uint8_t> value = BuildChannelList(video, v, audio, a);
    return WriteParams([&](TermParamWriter& writer) { writer.AppendBytes(kParamChannelList, value.data(), value.size()); });
}

} // namespace termsetup
