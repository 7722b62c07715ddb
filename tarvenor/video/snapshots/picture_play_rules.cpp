/*
 * Gives the picture mode its channel checks, file names and switch timing, without windows or
 * downloads. ShowQueue has no lock of its own, so its caller must keep calls from overlapping.
 */
#include "tarvenor/video/snapshots/picture_play_rules.h"

#include "base/file_name_part.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdio>

namespace picture_play_rules {

int UsableChannels(int channelCount)
{
    return std::clamp(channelCount, 0, kSlotCount);
}

bool AcceptsChannel(int channel, int channelCount)
{
    return channel >= 0 && channel < UsableChannels(channelCount);
}

int ResolveShown(int wanted, const std::function<bool(int channel)>& loaded)
{
    if (wanted < 0 || wanted >= kSlotCount)
        return -1;
    if (loaded(wanted))
        return wanted;
    for (int channel = 0; channel < kSlotCount; ++channel)
        if (channel != wanted && loaded(channel))
            return channel;
    // With nothing loaded the wanted channel is still returned; -1 is kept for a channel outside
    // the slots.
    return wanted;
}

std::wstring PictureName(int vehicleId, int channel, bool extra)
{
    wchar_t name[64];
    std::swprintf(name, 64, extra ? L"%d-%d_extra.jpg" : L"%d-%d.jpg", vehicleId, channel);
    return name;
}

std::wstring SavedPictureName(const std::wstring& channelName, int year, int month, int day, int hour, int minute,
                              int second)
{
    wchar_t stamp[64];
    std::swprintf(stamp, 64, L"_%04d%02d%02d-%02d%02d%02d.BMP", year, month, day, hour, minute, second);
    return platform::Utf8ToWide(FileNamePart(platform::WideToUtf8(channelName).c_str())) + stamp;
}

bool ShowQueue::TakeDue(uint32_t now, uint32_t lastSwitch, int& channel)
{
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x2700 is
    // 10240 ms. A channel that is not yet due stays queued.
    if (m_channels.empty() || static_cast<uint32_t>(now - lastSwitch) < kSwitchMs)
        return false;
    channel = m_channels.front();
    m_channels.pop_front();
    return true;
}

} // namespace picture_play_rules
