/*
 * Stores named channel groups in a list guarded by one mutex. AddGroup and Find hand out pointers
 * into that list, which stay good because list nodes don't move when others are appended.
 * GetChannel and CopyChannels take no lock: they read a group's channels, which no method here
 * changes once the group is in the list.
 */
#include "tarvenor/video/channel_groups/mgr_channel_group.h"

#include "platform/code_page.h"

#include <cstring>

void CMgrChannelGroup::Load() {}

const ChannelGroup* CMgrChannelGroup::AddGroup(const std::wstring& name, std::vector<ChannelPair> channels)
{
    ChannelGroup group;
    std::wstring kept = name;
    std::string narrow = platform::WideToAnsi(kept);
    // Whole characters only: a cut double-byte character would read back as another text.
    while (narrow.size() >= ChannelGroup::kNameBytes) {
        // Drops one wide character and converts again: 40 ASCII letters lose nine and end at 31
        // bytes.
        kept.pop_back();
        narrow = platform::WideToAnsi(kept);
    }
    // At most 31 bytes are copied into the zero-filled array, so the terminator survives.
    std::memcpy(group.name, narrow.data(), narrow.size());
    group.channels = std::move(channels);
    std::lock_guard<std::mutex> guard(m_lock);
    m_groups.push_back(std::move(group));
    return &m_groups.back();
}

const ChannelGroup* CMgrChannelGroup::Find(const std::wstring& name)
{
    // The comparison uses the stored name, so a name AddGroup has cut is found by its shortened
    // form and not by the full one.
    std::lock_guard<std::mutex> guard(m_lock);
    for (const ChannelGroup& group : m_groups)
        if (platform::AnsiToWide(group.name) == name)
            return &group;
    return nullptr;
}

std::wstring CMgrChannelGroup::GetName(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0)
        index = 0;
    for (const ChannelGroup& group : m_groups)
        if (index-- == 0)
            return platform::AnsiToWide(group.name);
    return {};
}

ChannelPair CMgrChannelGroup::GetChannel(const ChannelGroup* group, int index)
{
    if (group == nullptr || index < 0 || static_cast<size_t>(index) >= group->channels.size())
        return {0, 0};
    return group->channels[static_cast<size_t>(index)];
}

void CMgrChannelGroup::CopyChannels(const ChannelGroup* group, std::vector<ChannelPair>& out)
{
    if (group != nullptr)
        out.insert(out.end(), group->channels.begin(), group->channels.end());
}

size_t CMgrChannelGroup::GetCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_groups.size();
}
