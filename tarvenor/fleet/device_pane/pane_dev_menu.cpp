// The device tree's right click in the device pane.
#include "tarvenor/fleet/device_pane/pane_dev_menu.h"

#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"

#include <algorithm>

namespace devcmd {

namespace {

// The text id alone does not count; the entry must also open a submenu.
bool IsDeviceSubmenu(const PopupMenuItem& item)
{
    return item.IsSubmenu() && (item.textId == kTextDeviceSubmenuGps || item.textId == kTextDeviceSubmenuOther);
}

} // namespace

Selection ReadSelection(CTreeCtrl* tree, CTreeItemNode* item)
{
    Selection selection;
    // A null argument, like an item of no known type, gives the default Selection.
    if (!tree || !item)
        return selection;
    if (CDevCtrlMgr::IsVehicleItem(tree, item)) {
        selection.kind = ItemKind::Vehicle;
        selection.vehicle = static_cast<long>(tree->GetItemData(item));
    } else if (CDevCtrlMgr::IsChannelItem(tree, item)) {
        selection.kind = ItemKind::Channel;
        // A channel item holds just its channel number, so the vehicle is read from its parent;
        // channels must therefore sit directly under their vehicle.
        selection.vehicle = static_cast<long>(tree->GetItemData(tree->GetParentItem(item)));
        selection.channel = static_cast<int>(tree->GetItemData(item));
    } else if (CDevCtrlMgr::IsGroupItem(tree, item)) {
        selection.kind = ItemKind::Group;
        selection.group = static_cast<long>(tree->GetItemData(item));
    } else if (CDevCtrlMgr::IsRootItem(tree, item)) {
        selection.kind = ItemKind::Root;
    } else if (CDevCtrlMgr::IsCustomListItem(tree, item)) {
        selection.kind = ItemKind::CustomList;
        selection.listId = static_cast<int>(tree->GetItemData(item));
    }
    return selection;
}

int DeviceIndexOf(const std::vector<PopupMenuItem>& items, int topIndex)
{
    // The range is tested before items is indexed. A position that is not a device submenu gives
    // 0, the same as the first device.
    if (topIndex < 0 || topIndex >= static_cast<int>(items.size()) || !IsDeviceSubmenu(items[topIndex]))
        return 0;
    // Counts the device submenus before topIndex: with device submenus at 1 and 3, topIndex 3
    // gives 1 and topIndex 1 gives 0.
    return static_cast<int>(std::count_if(items.begin(), items.begin() + topIndex, IsDeviceSubmenu));
}

} // namespace devcmd
