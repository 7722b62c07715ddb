#pragma once
// The device tree's right click in the device pane: the selection the
// commands read off the tree, and the device submenus of a two-device
// vehicle told apart (both hold the same commands) by a tag on the second
// one's commands that the chosen command gives back as the device index.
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
constexpr int kDeviceSubmenuTag = 0x100000;

// The menu with the n-th device submenu's commands tagged n times.
CMenuManager TagDeviceSubmenus(const CMenuManager& menu);
struct MenuChoice {
    int command = 0;
    int deviceIndex = 0;
    bool operator==(const MenuChoice&) const = default;
};
MenuChoice UntagChoice(int chosen);

} // namespace devcmd
