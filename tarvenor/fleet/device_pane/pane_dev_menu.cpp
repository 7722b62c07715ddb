// The device tree's right click in the device pane.
#include "tarvenor/fleet/device_pane/pane_dev_menu.h"

#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"

namespace devcmd {

namespace {

void Tag(std::vector<PopupMenuItem>& items, int tag)
{
    for (PopupMenuItem& item : items) {
        if (item.command)
            item.command += tag;
        Tag(item.submenu, tag);
    }
}

} // namespace

Selection ReadSelection(CTreeCtrl* tree, CTreeItemNode* item)
{
    Selection selection;
    if (!tree || !item)
        return selection;
    if (CDevCtrlMgr::IsVehicleItem(tree, item)) {
        selection.kind = ItemKind::Vehicle;
        selection.vehicle = static_cast<long>(tree->GetItemData(item));
    } else if (CDevCtrlMgr::IsChannelItem(tree, item)) {
        selection.kind = ItemKind::Channel;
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

CMenuManager TagDeviceSubmenus(const CMenuManager& menu)
{
    CMenuManager tagged;
    int cursor = 0;
    int device = 0;
    for (PopupMenuItem item : menu.GetItems()) {
        if (item.IsSubmenu() && (item.textId == kTextDeviceSubmenuGps || item.textId == kTextDeviceSubmenuOther))
            Tag(item.submenu, kDeviceSubmenuTag * device++);
        tagged.InsertAt(cursor, std::move(item));
    }
    return tagged;
}

MenuChoice UntagChoice(int chosen)
{
    if (chosen <= 0)
        return {};
    return MenuChoice{chosen % kDeviceSubmenuTag, chosen / kDeviceSubmenuTag};
}

} // namespace devcmd
