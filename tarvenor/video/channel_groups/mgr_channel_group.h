#pragma once
// The process-wide store of channel groups: named lists of vehicle channels
// that a cell polls or that open together in the view pane. Groups keep
// their insertion order; the store owns them and never removes one, so a
// group found stays valid for the store's life.
#include "controls/skin/static_object.h"

#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// {vehicle id, channel}
using ChannelPair = std::pair<int, int>;

struct ChannelGroup {
    static constexpr size_t kNameBytes = 32;
    char name[kNameBytes] = {}; // the system code page, zero-terminated
    std::vector<ChannelPair> channels;
};

class CMgrChannelGroup : public CStaticObject<CMgrChannelGroup> {
public:
    CMgrChannelGroup() = default;
    virtual ~CMgrChannelGroup() = default;

    // Called when the device pane starts. No source of groups exists yet,
    // so it adds none.
    void Load();
    // Appends a group; its name is cut to the longest run of whole
    // characters that fits 31 bytes of the code page. The new group.
    const ChannelGroup* AddGroup(const std::wstring& name, std::vector<ChannelPair> channels);

    // The first group whose name equals name exactly (letter case counts); null when none.
    const ChannelGroup* Find(const std::wstring& name);
    // The name of the group at index (a negative index: the first); empty beyond the end.
    std::wstring GetName(int index);
    // The pair at index; {0, 0} beyond the end or for no group.
    static ChannelPair GetChannel(const ChannelGroup* group, int index);
    // Appends every pair of the group, in order.
    static void CopyChannels(const ChannelGroup* group, std::vector<ChannelPair>& out);
    size_t GetCount();

private:
    std::mutex m_lock;
    std::list<ChannelGroup> m_groups;
};
