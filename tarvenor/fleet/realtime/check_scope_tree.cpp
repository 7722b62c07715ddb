// The tick-state recompute of a device tree for a check scope.
#include "tarvenor/fleet/realtime/check_scope_tree.h"

#include "controls/trees/dg_tree_ctrl.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_item_index.h"

namespace realtime {

// Recomputes the tick states of one tree from the item its scope selects, then the heads of the
// custom vehicle lists. The heads are recomputed even when no item was found, while an unknown
// scope returns before both steps.
bool RecalcTreeChecks(CDGTreeCtrl& tree, int scope, int id)
{
    CDevCtrlMgr* trees = CDevCtrlMgr::GetInstance();
    HTREEITEM from = nullptr;
    switch (scope) {
    case 1:
    case 4:
        from = CDevCtrlMgr::GetLastRootItem(&tree);
        break;
    case 2:
        from = trees->FindGroupItem(&tree, id);
        break;
    case 3:
        // Starts one level above the vehicle, so the parent's own tick state is recomputed with
        // it.
        if (HTREEITEM vehicle = trees->FindVehicleItem(&tree, id))
            from = tree.GetParentItem(vehicle);
        break;
    default:
        return false;
    }
    if (from)
        tree.RecalcCheckState(from, true);
    CTreeItemIndex::GetInstance()->RecalcHeadCheck(0, &tree);
    return from != nullptr;
}

std::vector<int> TreeIndexMembers(int listId) { return CTreeItemIndex::GetInstance()->MemberIds(listId); }

} // namespace realtime
