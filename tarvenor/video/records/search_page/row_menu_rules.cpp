/*
 * Decides from the facts of a found row which entries its context menu holds and in what order.
 * Local files and file type 4 return early with a fixed pair of entries. The others are built up
 * step by step, and a type 2 file with two or more channels gets submenus with one entry per
 * channel.
 */
#include "tarvenor/video/records/search_page/row_menu_rules.h"

namespace rec_menu {

namespace {

PopupMenuItem Item(int command, int textId) { return PopupMenuItem(command, {}, false, textId); }

PopupMenuItem ChannelSubmenu(int textId, int firstCommand, int channels)
{
    PopupMenuItem sub(0, {}, false, textId);
    // Command ids run on from firstCommand, so three channels from 32972 give 32972, 32973 and
    // 32974.
    for (int n = 0; n < channels; ++n)
        sub.submenu.push_back(Item(firstCommand + n, 0));
    return sub;
}

} // namespace

std::vector<PopupMenuItem> RowMenu(const RowFacts& facts)
{
    std::vector<PopupMenuItem> items;
    if (facts.local) {
        items.push_back(Item(32861, 27051));
        items.push_back(Item(32859, 27041));
        return items;
    }
    if (facts.fileType == 4) {
        items.push_back(Item(32863, 27052));
        items.push_back(Item(33308, 27117));
        return items;
    }
    const int channels = facts.fileType == 2 ? facts.channelCount : 0;
    if (channels < 2) {
        items.push_back(Item(32863, 27052));
    } else if (facts.channel5Monitor) {
        items.push_back(Item(33283, 27052));
    } else {
        PopupMenuItem sub = ChannelSubmenu(27052, 33267, channels);
        // With 16 channels the ids above end at 33282, just below this one.
        sub.submenu.push_back(Item(33283, 40044));
        items.push_back(sub);
    }
    items.push_back(Item(33308, 27117));
    if (channels < 2)
        items.push_back(Item(32862, 27056));
    else
        items.push_back(ChannelSubmenu(27051, 32972, channels));
    if (facts.smoothPlay) {
        if (channels < 2)
            items.push_back(Item(33123, 27096));
        else
            items.push_back(ChannelSubmenu(27096, 33140, channels));
    }
    if (facts.trackPlayback && facts.fileType != 4)
        items.push_back(Item(33264, 0));
    return items;
}

} // namespace rec_menu
