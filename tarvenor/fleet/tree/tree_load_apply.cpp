// Inserting the items of a tree build.
#include "tarvenor/fleet/tree/tree_load_apply.h"

#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_root_ref.h"

#include <memory>

namespace devtree {

namespace tree_load_apply_detail {
// Items inserted between two looks at the clock.
constexpr size_t kItemsPerBudgetCheck = 64;
} // namespace tree_load_apply_detail
using namespace tree_load_apply_detail;

// To be called before the first portion of a new build: the stored items belong to the tree being
// emptied, and the build's indices count from 0 again.
void CTreeLoadApplier::Begin()
{
    m_items.clear();
    CStaticObject<CDevCtrlMgr>::GetInstance()->ClearTree(m_tree);
}

void CTreeLoadApplier::Insert(const TreeLoadItem& item, TreeRootRef* maps)
{
    HTREEITEM parent = m_base;
    if (item.parent >= 0) {
        // A parent that was not made (or out of range) takes its children with it.
        if (static_cast<size_t>(item.parent) >= m_items.size() || !m_items[static_cast<size_t>(item.parent)]) {
            // The null keeps the place of the skipped item. Parents are found by their index in
            // the build, so without it each later item would be stored one place too low and
            // children would land under the wrong parent.
            m_items.push_back(nullptr);
            return;
        }
        parent = m_items[static_cast<size_t>(item.parent)];
    }
    HTREEITEM made = m_tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, item.text, item.image,
                                        item.image, 0, 0, 0, parent, TVI_LAST);
    // Stored even when the insertion failed, for the same reason; the null then makes the children
    // of this item be skipped too.
    m_items.push_back(made);
    if (!made)
        return;
    m_tree->SetItemData(made, item.data);
    switch (item.kind) {
    case TreeItemKind::Root:
        // The tree's entry is created before any group or vehicle of the build is put into the
        // maps; Apply delays its TreeRootRef until after this point.
        CStaticObject<CTreeRootMgr>::GetInstance()->CreateTreeRootData(TreeKey(m_tree));
        m_tree->SelectItem(made);
        break;
    case TreeItemKind::Group:
        if (maps)
            maps->SetGroupItem(item.id, made);
        break;
    case TreeItemKind::Vehicle:
        if (maps)
            maps->SetVehicleItem(item.id, made);
        break;
    case TreeItemKind::Channel:
        m_tree->SetItemState(made, 0, TVIS_STATEIMAGEMASK);
        break;
    }
    if (item.expand)
        m_tree->Expand(made, TVE_EXPAND);
}

// The caller keeps next between calls and passes the same portion until the result is true. Since
// the clock is first asked after 64 items, each call makes progress even when the budget is
// already spent: a portion of 150 items asks after items 64 and 128.
bool CTreeLoadApplier::Apply(const std::vector<TreeLoadItem>& portion, size_t& next,
                             const std::function<bool()>& overBudget)
{
    std::unique_ptr<TreeRootRef> maps;
    size_t sinceCheck = 0;
    while (next < portion.size()) {
        // next moves on before the insertion, so a call that stops at the budget resumes with the
        // following item and inserts none twice.
        const TreeLoadItem& item = portion[next++];
        // Made at the first item that is not the root and then shared by the rest of the call. In
        // a whole build the root has been entered by then.
        if (item.kind != TreeItemKind::Root && !maps)
            maps = std::make_unique<TreeRootRef>(m_tree);
        Insert(item, maps.get());
        if (overBudget && ++sinceCheck >= kItemsPerBudgetCheck) {
            sinceCheck = 0;
            if (overBudget())
                break;
        }
    }
    // Judged by position, not by the budget: running out of time exactly on the last item still
    // reports the portion as done.
    return next >= portion.size();
}

} // namespace devtree
