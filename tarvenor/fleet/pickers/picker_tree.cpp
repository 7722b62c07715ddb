// Item kinds, ids and checked vehicles of the vehicle tree dialogs' trees.
#include "tarvenor/fleet/pickers/picker_tree.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_root_ref.h"

namespace picker_tree {

using dev_tree_rules::ItemKind;

// Turns raw tree items into the kinds and ids that the dialogs' rules work with. The kind decides
// how item data is read: as a group handle, a vehicle handle or a channel number, so it is settled
// before an id is taken. Checked vehicles are found from the tree's list of vehicle ids, not by
// walking its items.
ItemKind KindOf(CTreeCtrl* tree, HTREEITEM item)
{
    if (!item)
        return ItemKind::None;
    if (CDevCtrlMgr::IsRootItem(tree, item))
        return ItemKind::Root;
    if (CDevCtrlMgr::IsGroupItem(tree, item))
        return ItemKind::Group;
    if (CDevCtrlMgr::IsVehicleItem(tree, item))
        return ItemKind::Vehicle;
    if (CDevCtrlMgr::IsChannelItem(tree, item))
        return ItemKind::Channel;
    return ItemKind::Other;
}

int VehicleIdOf(CTreeCtrl* tree, HTREEITEM item)
{
    // The data is taken as a vehicle handle unchecked, so the caller must pass a vehicle item. A
    // handle of 0 gives -1.
    const long vehicle = static_cast<long>(tree->GetItemData(item));
    return vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) : -1;
}

dev_tree_rules::Selection Describe(CTreeCtrl* tree, HTREEITEM item)
{
    dev_tree_rules::Selection selection;
    selection.kind = KindOf(tree, item);
    switch (selection.kind) {
    case ItemKind::Group: {
        const _tagGPSDEVGroup* group = COMMONGROUP_GetGroupInfo(static_cast<long>(tree->GetItemData(item)));
        // A handle that no longer leads to a group gives -1.
        selection.groupId = group ? group->nID : -1;
        break;
    }
    case ItemKind::Vehicle: selection.vehicleId = VehicleIdOf(tree, item); break;
    case ItemKind::Channel:
        // A channel item's data is only its number; the vehicle comes from the parent item.
        selection.vehicleId = VehicleIdOf(tree, tree->GetParentItem(item));
        selection.channel = static_cast<int>(tree->GetItemData(item));
        break;
    default: break;
    }
    return selection;
}

void CollectCheckedVehicles(CTreeCtrl* tree, std::set<int>& out)
{
    out.clear();
    devtree::TreeRootRef maps(tree);
    if (!maps)
        return;
    int* ids = nullptr;
    int count = 0;
    maps->GetAllVehicleID(&ids, count);
    if (!ids)
        return;
    for (int i = 0; i < count; ++i) {
        const HTREEITEM item = maps.FindVehicleItem(ids[i]);
        // An id may have no item, or a handle the tree no longer knows, so both are tested before
        // the state is read. Partly checked items do not count.
        if (item && tree->IsItem(item) && tree->GetStateImage(item) == 3)
            out.insert(ids[i]);
    }
    LIBCOMMON_Release(ids);
}

void InitTreeImages(wxImageList& images)
{
    // The active theme's common folder (tests install the program folder's).
    deskbase::DevImgMgr().InitDevStateImgList(images, platform::Utf8ToWide(ActiveTheme().GetCommonPath()));
}

} // namespace picker_tree
