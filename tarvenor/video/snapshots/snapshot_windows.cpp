/*
 * Keeps at most one snapshot window and one media list, each made on demand and reused while it
 * lives. The weak references become null when a window is destroyed, so the getters then return
 * null and the next show call makes a new one.
 */
#include "tarvenor/video/snapshots/snapshot_windows.h"

#include "tarvenor/video/snapshots/dlg_media_list.h"
#include "tarvenor/video/snapshots/dlg_snapshot.h"

#include <wx/weakref.h>

namespace snapshot_windows {

namespace {

wxWeakRef<CDlgSnapshot> g_snapshot;
wxWeakRef<CDlgMediaList> g_mediaList;

} // namespace

CDlgSnapshot* ShowSnapshotPicture(wxWindow* parent, const std::wstring& file)
{
    if (!g_snapshot)
        g_snapshot = new CDlgSnapshot(parent);
    g_snapshot->ShowPicture(file);
    g_snapshot->Show();
    g_snapshot->Raise();
    return g_snapshot.get();
}

CDlgSnapshot* GetSnapshotWindow() { return g_snapshot.get(); }

CDlgMediaList* CreateMediaList(wxWindow* parent)
{
    // The parent matters only when the list is made; an existing list keeps its parent, position
    // and visibility.
    if (!g_mediaList) {
        g_mediaList = new CDlgMediaList(parent);
        g_mediaList->Hide();
        g_mediaList->CentreOnParent();
    }
    return g_mediaList.get();
}

CDlgMediaList* OpenMediaList(wxWindow* parent)
{
    CreateMediaList(parent);
    g_mediaList->Show();
    g_mediaList->Raise();
    return g_mediaList.get();
}

CDlgMediaList* GetMediaList() { return g_mediaList.get(); }

bool AddMediaAlarm(const _tagGPSVehicleAlarm& alarm)
{
    if (!g_mediaList)
        return false;
    g_mediaList->AddAlarmRecord(alarm);
    return true;
}

} // namespace snapshot_windows
