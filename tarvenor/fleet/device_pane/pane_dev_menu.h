#pragma once
// The device tree's right click in the device pane: the selection the
// commands read off the tree, and which device of a two-device vehicle a
// chosen command is for (both device submenus hold the same commands; the
// choice tells its top-level place).
#include "tarvenor/fleet/device_pane/pane_dev_rules.h"
#include "tarvenor/shell/menus/menu_manager.h"

class CTreeCtrl;
struct CTreeItemNode;

namespace devcmd {

// The item's kind and handles as the command rules read them.
Selection ReadSelection(CTreeCtrl* tree, CTreeItemNode* item);

// Captions of the device submenus (positioning device or not).
constexpr int kTextDeviceSubmenuGps = 84304;
constexpr int kTextDeviceSubmenuOther = 84305;

// The device index (0 or 1) of a choice made at the menu's top-level place
// topIndex: the how-manieth device submenu that place is; 0 for any other place.
int DeviceIndexOf(const std::vector<PopupMenuItem>& items, int topIndex);

} // namespace devcmd
