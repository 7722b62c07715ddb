#pragma once
// The marker list data: which of the operator's markers each of the three
// maps draws, under which handle, and the ids the marker list shows. One
// process-wide object; the handle maps are guarded for callers on any thread.
#include "base/mutex_lock.h"

#include <map>
#include <vector>

class CMapMarkerListData {
public:
    static CMapMarkerListData* GetInstance();

    // The marker's handle on the map of a mode, 0 when that map does not draw it.
    long GetHandle(int markerId, int mode);
    void SetHandle(int markerId, long handle, int mode);
    // Forgets the marker on the map of a mode; mode -1 on all three.
    void RemoveHandle(int markerId, int mode);
    // Forgets every marker of the map of a mode (its map was freed).
    void RemoveMode(int mode);

    // The id of a list row, -1 outside the list.
    int GetIdAt(int row) const;
    void SetIds(std::vector<int> ids) { m_ids = std::move(ids); }
    void SetHiddenKinds(int mask) { m_hiddenKinds = mask; }
    int GetHiddenKinds() const { return m_hiddenKinds; }

private:
    static constexpr int kModes = 3;
    CMutexLock m_lock;
    std::map<int, long> m_handles[kModes];
    std::vector<int> m_ids;
    int m_hiddenKinds = 0;
};
