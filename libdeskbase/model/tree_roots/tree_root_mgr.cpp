// Registry of the tree controls' item maps.
#include "libdeskbase/model/tree_roots/tree_root_mgr.h"

#include <new>

CTreeRootMgr::CTreeRootMgr() = default;
CTreeRootMgr::~CTreeRootMgr() = default;

CTreeRootData* CTreeRootMgr::CreateTreeRootData(long tree)
{
    // One lock hold covers both the search and the insertion, so two threads asking for the same
    // number get the same object.
    CAutoLock guard(&m_lock);
    const auto it = m_trees.find(tree);
    if (it != m_trees.end())
        return it->second;
    CTreeRootData* data = new (std::nothrow) CTreeRootData;
    if (!data)
        return nullptr;
    data->AddRefCount(); // the registry's reference
    try {
        m_trees.emplace(tree, data);
    } catch (const std::bad_alloc&) {
        // The object was not listed yet, so no other thread can hold it and it is deleted without
        // regard to its count.
        delete data;
        return nullptr;
    }
    return data;
}

void CTreeRootMgr::DeleteTreeRootData(long tree)
{
    CTreeRootData* data = nullptr;
    {
        CAutoLock guard(&m_lock);
        const auto it = m_trees.find(tree);
        if (it == m_trees.end())
            return;
        data = it->second;
        // Unlisting and giving back the reference share one lock hold, so FindTreeRootData can't
        // pick up an object whose count has reached 0.
        m_trees.erase(it);
        // Decided on the decrement's own result, so of two threads giving
        // back the last two references exactly one deletes.
        if (data->ReleaseRef() != 0)
            return;
    }
    delete data;
}

CTreeRootData* CTreeRootMgr::FindTreeRootData(long tree)
{
    CAutoLock guard(&m_lock);
    const auto it = m_trees.find(tree);
    if (it == m_trees.end())
        return nullptr;
    // Counted before the lock is released; otherwise DeleteTreeRootData could free the object
    // between the search and the increment.
    it->second->AddRefCount();
    return it->second;
}

void CTreeRootMgr::FindUseFinish(CTreeRootData*& data)
{
    if (!data)
        return;
    if (data->ReleaseRef() == 0) {
        delete data;
        data = nullptr;
    }
}

int CTreeRootMgr::GetTreeCount()
{
    CAutoLock guard(&m_lock);
    return static_cast<int>(m_trees.size());
}
