// Item maps of one tree control.
#include "libdeskbase/model/tree_roots/tree_root_data.h"

#include "libdeskbase/model/common_array.h"

#include <vector>

namespace tree_item_maps {

// Null can only mean that the id has no entry, because SetTreeItem erases on null instead of
// storing it. The lock covers the lookup alone, not the later use of the handle.
_TREEITEM* FindTreeItem(CMutexLock& lock, const std::map<int, _TREEITEM*>& items, int id)
{
    CAutoLock guard(&lock);
    const auto it = items.find(id);
    return it == items.end() ? nullptr : it->second;
}

// Erasing an id that has no entry does nothing, so an item can be cleared twice.
void SetTreeItem(CMutexLock& lock, std::map<int, _TREEITEM*>& items, int id, _TREEITEM* item)
{
    CAutoLock guard(&lock);
    if (item)
        items[id] = item;
    else
        items.erase(id);
}

// The keys are gathered and copied out under one lock hold, so the count and the array describe
// the same moment.
void CopyOutTreeIds(CMutexLock& lock, const std::map<int, _TREEITEM*>& items, int** ids, int& count)
{
    CAutoLock guard(&lock);
    std::vector<int> keys;
    keys.reserve(items.size());
    for (const auto& entry : items)
        keys.push_back(entry.first); // the map is ordered: ascending
    deskbase::CopyOutArray(keys, ids, count);
}

} // namespace tree_item_maps

CTreeRootData::CTreeRootData() = default;
CTreeRootData::~CTreeRootData() = default;

_TREEITEM* CTreeRootData::FindGroupItem(int groupId) { return tree_item_maps::FindTreeItem(m_groupLock, m_groups, groupId); }

_TREEITEM* CTreeRootData::FindVehicleItem(int vehicleId) { return tree_item_maps::FindTreeItem(m_vehicleLock, m_vehicles, vehicleId); }

void CTreeRootData::SetGroupItem(int groupId, _TREEITEM* item) { tree_item_maps::SetTreeItem(m_groupLock, m_groups, groupId, item); }

void CTreeRootData::SetVehicleItem(int vehicleId, _TREEITEM* item)
{
    tree_item_maps::SetTreeItem(m_vehicleLock, m_vehicles, vehicleId, item);
}

void CTreeRootData::ClearAllData()
{
    {
        // The inner block ends the group lock before the vehicle lock is taken. In between, a
        // reader can find the groups gone and the vehicles still there.
        CAutoLock guard(&m_groupLock);
        m_groups.clear();
    }
    CAutoLock guard(&m_vehicleLock);
    m_vehicles.clear();
}

void CTreeRootData::GetAllGroupID(int** ids, int& count) { tree_item_maps::CopyOutTreeIds(m_groupLock, m_groups, ids, count); }

void CTreeRootData::GetAllVehicleID(int** ids, int& count) { tree_item_maps::CopyOutTreeIds(m_vehicleLock, m_vehicles, ids, count); }

void CTreeRootData::AddRefCount() { m_refCount.fetch_add(1); }

// Drops the count without looking at the result, so it can't decide on deletion; ReleaseRef is for
// that.
void CTreeRootData::DelRefCount() { m_refCount.fetch_sub(1); }

int CTreeRootData::IsNullReg() { return m_refCount.load() == 0 ? 1 : 0; }

// fetch_sub returns the value before the subtraction, hence the - 1: a count of 1 answers 0.
int32_t CTreeRootData::ReleaseRef() { return m_refCount.fetch_sub(1) - 1; }
