#pragma once
// The registry of tree controls: hands out each tree's item maps
// (CTreeRootData) by the caller's tree number under a reference count, so a
// tree being torn down is not freed under a reader. One instance,
// CStaticObject<CTreeRootMgr>::GetInstance(), built while the library loads.
#include "base/mutex_lock.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/tree_roots/tree_root_data.h"
#include "libdeskbase/settings/static_object.h"

#include <map>

class DESKBASE_API CTreeRootMgr {
public:
    CTreeRootMgr();
    virtual ~CTreeRootMgr(); // frees the map, not the objects still listed
    CTreeRootMgr(const CTreeRootMgr&) = delete;
    CTreeRootMgr& operator=(const CTreeRootMgr&) = delete;

    // The listed object (no reference added), else a new one with count 1,
    // listed. Null only when memory runs out.
    CTreeRootData* CreateTreeRootData(long tree);
    // Drops the registry's reference and unlists the number; the object is
    // deleted when that was the last reference. An unlisted number is ignored.
    void DeleteTreeRootData(long tree);
    // The listed object with one reference taken for the caller, or null.
    CTreeRootData* FindTreeRootData(long tree);
    // Gives back a reference of FindTreeRootData; deletes the object and nulls
    // data when it was the last one. Null is ignored.
    void FindUseFinish(CTreeRootData*& data);

    // Number of listed trees.
    int GetTreeCount();

private:
    CMutexLock m_lock; // guards m_trees only; never held while a data lock is taken
    std::map<long, CTreeRootData*> m_trees;
};

DESKBASE_STATIC_OBJECT(CTreeRootMgr);
