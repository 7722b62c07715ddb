#pragma once
// The rules of a cell's picture mode: which channels have a slot, which
// channel is shown when its picture is missing, when the next downloaded
// picture is shown, and the local names of downloaded pictures.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

struct _SYSTEMTIME;

namespace picture_play_rules {

constexpr int kSlotCount = 16;
constexpr uint32_t kSwitchMs = 10000;
constexpr uint32_t kPassMs = 1000;

// The slots a device of channelCount channels uses: channels past the 16th
// have none.
int UsableChannels(int channelCount);
bool AcceptsChannel(int channel, int channelCount);

// The channel shown for wanted: wanted when its picture is loaded, else the
// first loaded channel, else wanted; -1 for an index outside the slots.
int ResolveShown(int wanted, const std::function<bool(int channel)>& loaded);

// "%d-%d.jpg" (or "%d-%d_extra.jpg") of the vehicle and channel.
std::wstring PictureName(int vehicleId, int channel, bool extra);
// "%s_%04d%02d%02d-%02d%02d%02d.BMP" of the channel name (made safe) and the
// local time.
std::wstring SavedPictureName(const std::wstring& channelName, int year, int month, int day, int hour, int minute,
                              int second);

// Downloaded channels waiting to be shown, one every 10 s.
class ShowQueue {
public:
    void Push(int channel) { m_channels.push_back(channel); }
    bool Empty() const { return m_channels.empty(); }
    // When 10 s passed since lastSwitch (tick, wrap-safe) and a channel
    // waits: true, with channel the oldest one, taken.
    bool TakeDue(uint32_t now, uint32_t lastSwitch, int& channel);

private:
    std::deque<int> m_channels;
};

} // namespace picture_play_rules
