#pragma once
// Brings a built device tree up to date with the model's change records
// (tree_change_plan.h) on the main thread, a few records at a time: group
// names and new groups, vehicle labels, channels, moves, additions and
// deletions, each written as a trace line; then the counter labels of the
// groups whose vehicles changed and of the root, and the levels whose order
// may have changed are sorted again. The custom lists (tree_item_index.h)
// and the real-time list (tree_links.h) follow.
#include "controls/trees/tree_ctrl.h"
#include "tarvenor/fleet/tree/tree_change_plan.h"

#include <functional>
#include <map>
#include <set>

namespace devtree {

class TreeRootRef;

class CTreeChangeApplier {
public:
    CTreeChangeApplier(CTreeCtrl* tree, const TreeChangeSet& changes) : m_tree(tree), m_changes(changes) {}

    // Applies records from next on; overBudget (may be empty) is asked after
    // every record. True when every record is applied.
    bool Apply(size_t& next, const std::function<bool()>& overBudget = {});
    // Labels, the real-time list's refresh, and the sorting.
    void Finish();

private:
    void ApplyChange(uint32_t flags, int32_t id, const TreeChange* change, TreeRootRef& maps);
    void ApplyGroup(uint32_t flags, int32_t id, TreeRootRef& maps);
    void ApplyVehicle(uint32_t flags, int32_t id, const TreeChange* change, TreeRootRef& maps);
    void AddChannels(HTREEITEM vehicleItem, const TreeVehicleState& state, size_t from);
    void DeleteVehicle(int32_t id, bool moving, TreeRootRef& maps);
    void QueueSort(HTREEITEM item);
    std::wstring GroupNameOf(int32_t id) const;

    CTreeCtrl* m_tree;
    const TreeChangeSet& m_changes;
    std::set<HTREEITEM> m_sortQueue;
    std::map<int, HTREEITEM> m_labelQueue; // group id -> its item
    bool m_deletedWasListed = false;
};

} // namespace devtree
