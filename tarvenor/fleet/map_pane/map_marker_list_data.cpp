// The per-map marker handles and the marker list's ids.
#include "tarvenor/fleet/map_pane/map_marker_list_data.h"

// Keeps one handle map per map mode, from marker id to the handle under which that map draws it,
// and beside them the ids behind the rows of the marker list. The handle methods take the lock for
// their map access, while the row ids are outside it. The object is created on the first call and
// lives until the program ends.
CMapMarkerListData* CMapMarkerListData::GetInstance()
{
    static CMapMarkerListData data;
    return &data;
}

long CMapMarkerListData::GetHandle(int markerId, int mode)
{
    if (mode < 0 || mode >= kModes)
        return 0;
    CAutoLock guard(&m_lock);
    const auto it = m_handles[mode].find(markerId);
    // An unknown marker and a mode outside 0 to 2 both answer 0, so 0 must not be stored as a real
    // handle.
    return it == m_handles[mode].end() ? 0 : it->second;
}

void CMapMarkerListData::SetHandle(int markerId, long handle, int mode)
{
    if (mode < 0 || mode >= kModes)
        return;
    CAutoLock guard(&m_lock);
    m_handles[mode][markerId] = handle;
}

void CMapMarkerListData::RemoveHandle(int markerId, int mode)
{
    CAutoLock guard(&m_lock);
    if (mode == -1) {
        for (auto& handles : m_handles)
            handles.erase(markerId);
    } else if (mode >= 0 && mode < kModes) {
        m_handles[mode].erase(markerId);
    }
}

void CMapMarkerListData::RemoveMode(int mode)
{
    if (mode < 0 || mode >= kModes)
        return;
    CAutoLock guard(&m_lock);
    m_handles[mode].clear();
}

int CMapMarkerListData::GetIdAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_ids.size()))
        return -1;
    return m_ids[static_cast<size_t>(row)];
}
