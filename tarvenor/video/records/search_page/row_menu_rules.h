#pragma once
// The context menu of a found file, as plain entries (command and text id).
#include "tarvenor/shell/menus/menu_manager.h"

#include <vector>

namespace rec_menu {

struct RowFacts {
    bool local = false;          // location kind 3
    int fileType = 2;
    int channelCount = 0;        // channels of the file (recordings)
    bool channel5Monitor = false; // setting 149
    bool smoothPlay = false;     // a device entry whose device has property 36
    bool trackPlayback = false;  // privilege, layout and a time range row
};
// Entries with command and textId set; captions are left to the caller.
// Submenus hold one entry per channel whose textId is 0 and whose text is
// empty (the channel names go there).
std::vector<PopupMenuItem> RowMenu(const RowFacts& facts);

} // namespace rec_menu
