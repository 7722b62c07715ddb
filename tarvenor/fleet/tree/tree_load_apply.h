#pragma once
// Puts the items of a tree build (tree_load_plan.h) into a tree control on
// the main thread, in portions: each item last under its parent, its data
// set, a channel without a check box, groups and vehicles entered in the
// tree's item maps, the root entered and selected as soon as it exists.
#include "controls/trees/tree_ctrl.h"
#include "tarvenor/fleet/tree/tree_load_plan.h"

#include <functional>
#include <vector>

namespace devtree {

class CTreeLoadApplier {
public:
    explicit CTreeLoadApplier(CTreeCtrl* tree) : m_tree(tree) {}

    // Empties the tree and drops its item maps.
    void Begin();
    // Items without a parent in the build go under this item (default: the
    // top level).
    void SetBaseParent(HTREEITEM parent) { m_base = parent; }
    // Inserts the portion's items from next on. overBudget (may be empty) is
    // asked every few items; once it answers true the call returns. True when
    // the portion is done.
    bool Apply(const std::vector<TreeLoadItem>& portion, size_t& next, const std::function<bool()>& overBudget = {});

    // The first item made (the root of a whole build).
    HTREEITEM GetRootItem() const { return m_items.empty() ? nullptr : m_items.front(); }
    size_t GetInsertedCount() const { return m_items.size(); }

private:
    void Insert(const TreeLoadItem& item, class TreeRootRef* maps);

    CTreeCtrl* m_tree;
    HTREEITEM m_base = TVI_ROOT;
    std::vector<HTREEITEM> m_items; // by the item's index in the build
};

} // namespace devtree
