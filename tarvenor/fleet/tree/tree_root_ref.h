#pragma once
// A tree's item maps in the model (CTreeRootMgr), held for one use: the
// reference FindTreeRootData takes is given back when the holder goes, on
// every path. The maps store the tree's item handles as the model's opaque
// item type; the handles are stored, never followed.
#include "controls/trees/tree_ctrl.h"
#include "libdeskbase/model/tree_roots/tree_root_mgr.h"

namespace devtree {

// The key of a tree in the model's registry: the control's address.
inline long TreeKey(const CTreeCtrl* tree) { return reinterpret_cast<long>(tree); }

inline _TREEITEM* ToMapItem(HTREEITEM item) { return reinterpret_cast<_TREEITEM*>(item); }
inline HTREEITEM FromMapItem(_TREEITEM* item) { return reinterpret_cast<HTREEITEM>(item); }

class TreeRootRef {
public:
    explicit TreeRootRef(const CTreeCtrl* tree)
        : m_data(CStaticObject<CTreeRootMgr>::GetInstance()->FindTreeRootData(TreeKey(tree)))
    {
    }
    ~TreeRootRef() { CStaticObject<CTreeRootMgr>::GetInstance()->FindUseFinish(m_data); }
    TreeRootRef(const TreeRootRef&) = delete;
    TreeRootRef& operator=(const TreeRootRef&) = delete;

    explicit operator bool() const { return m_data != nullptr; }
    CTreeRootData* operator->() const { return m_data; }

    HTREEITEM FindVehicleItem(int vehicleId) const
    {
        return m_data ? FromMapItem(m_data->FindVehicleItem(vehicleId)) : nullptr;
    }
    HTREEITEM FindGroupItem(int groupId) const
    {
        return m_data ? FromMapItem(m_data->FindGroupItem(groupId)) : nullptr;
    }
    void SetVehicleItem(int vehicleId, HTREEITEM item) const
    {
        if (m_data)
            m_data->SetVehicleItem(vehicleId, ToMapItem(item));
    }
    void SetGroupItem(int groupId, HTREEITEM item) const
    {
        if (m_data)
            m_data->SetGroupItem(groupId, ToMapItem(item));
    }

private:
    CTreeRootData* m_data;
};

} // namespace devtree
