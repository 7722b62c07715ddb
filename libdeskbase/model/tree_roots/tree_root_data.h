#pragma once
// The item maps of one tree control of the program: group id -> tree item and
// vehicle id -> tree item, each under its own lock, with a reference count
// that the registry (tree_root_mgr.h) and its readers share. The tree items
// are the toolkit's item handles; they are stored, never dereferenced.
#include "base/mutex_lock.h"
#include "libdeskbase/deskbase_api.h"

#include <atomic>
#include <cstdint>
#include <map>

struct _TREEITEM;

class DESKBASE_API CTreeRootData {
public:
    CTreeRootData();
    virtual ~CTreeRootData(); // frees the maps, not the items
    CTreeRootData(const CTreeRootData&) = delete;
    CTreeRootData& operator=(const CTreeRootData&) = delete;

    _TREEITEM* FindGroupItem(int groupId);
    _TREEITEM* FindVehicleItem(int vehicleId);
    // A non-null item adds or replaces the entry; null removes it.
    void SetGroupItem(int groupId, _TREEITEM* item);
    void SetVehicleItem(int vehicleId, _TREEITEM* item);
    // Empties the group map, then the vehicle map (never both locks at once).
    void ClearAllData();
    // count := entries; when above 0 and ids is not null, *ids := a new array
    // of the ids in ascending order (freed with LIBCOMMON_Release).
    void GetAllGroupID(int** ids, int& count);
    void GetAllVehicleID(int** ids, int& count);

    void AddRefCount();
    void DelRefCount();
    int IsNullReg(); // 1 when the count is 0

    // Interlocked decrement answering the new count: whoever sees 0 deletes.
    int32_t ReleaseRef();
    int32_t RefCount() const { return m_refCount.load(); }

private:
    CMutexLock m_groupLock;
    std::map<int, _TREEITEM*> m_groups;
    CMutexLock m_vehicleLock;
    std::map<int, _TREEITEM*> m_vehicles;
    std::atomic<int32_t> m_refCount{0};
};
