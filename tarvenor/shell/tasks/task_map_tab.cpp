// The map table download task.
#include "tarvenor/shell/tasks/task_map_tab.h"

#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/static_object.h"
#include "libsvrlink/svrlink_download.h"

CTaskMapTab::~CTaskMapTab() { Stop(); }

void CTaskMapTab::Start()
{
    Stop();
    SetResult(false, false);
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_DEVOpenMapTabDown(&handle) != 0 || !handle) {
        // A failed open or start still ends the task as not failed, so the runner counts no
        // failure and goes on to the follow-up task.
        SetResult(false, true);
        return;
    }
    m_handle = handle;
    SVRLINK_DEVRegMapTabDownCB(handle, this, &CTaskMapTab::OnRecord);
    if (SVRLINK_DEVStartMapTabDown(handle) != 0)
        SetResult(false, true);
}

void CTaskMapTab::Stop()
{
    // Returns early when no download is open, since Start, the runner and the destructor can call
    // this in turn.
    if (!m_handle)
        return;
    SVRLINK_DEVStopMapTabDown(m_handle);
    SVRLINK_DEVCloseMapTabDown(m_handle);
    m_handle = nullptr;
}

void CTaskMapTab::OnRecord(int kind, const void* record, void* user)
{
    auto* task = static_cast<CTaskMapTab*>(user);
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    // Kind 4 carries points and markers in the same record type: nType 1 goes to the points, any
    // other value to the markers.
    if (kind == 4 && record) {
        const auto* marker = static_cast<const _tagGPSMapMarker*>(record);
        if (marker->nType == 1)
            store->AddMapPoint(*marker);
        else
            store->AddMapMarker(*marker);
    } else if (kind == 5 && record) {
        store->AddMapLine(*static_cast<const _tagGPSMapLine*>(record));
    } else if (kind == 2 || kind == 3) {
        // Both end kinds give the same result; the records were already stored one by one as they
        // arrived.
        task->SetResult(false, true);
    }
}
