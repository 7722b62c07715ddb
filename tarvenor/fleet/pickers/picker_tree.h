#pragma once
// What the vehicle tree dialogs read from their trees: the kind and ids of an
// item, the checked vehicles, and the image list of device trees.
#include "controls/trees/tree_ctrl.h"
#include "tarvenor/fleet/pickers/dev_tree_rules.h"

#include <set>

class wxImageList;

namespace picker_tree {

dev_tree_rules::ItemKind KindOf(CTreeCtrl* tree, HTREEITEM item);
// The item as the dialogs' rules read it (group id, vehicle id, channel).
dev_tree_rules::Selection Describe(CTreeCtrl* tree, HTREEITEM item);
// Vehicle id of a vehicle item's handle, -1 when it has none.
int VehicleIdOf(CTreeCtrl* tree, HTREEITEM item);
// Empties the set, then adds every vehicle whose item in the tree is checked.
void CollectCheckedVehicles(CTreeCtrl* tree, std::set<int>& out);
// The 18 x 16 device-state images.
void InitTreeImages(wxImageList& images);

} // namespace picker_tree
