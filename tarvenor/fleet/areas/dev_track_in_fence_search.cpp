// The in-fence track session over the server link library.
#include "tarvenor/fleet/areas/dev_track_in_fence_search.h"

#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_query.h"

#include <memory>

CDevTrackInFenceSearch::~CDevTrackInFenceSearch()
{
    // Stop does nothing unless a query runs; CloseHandle then covers a handle left without one,
    // and is harmless after Stop because the handle is null by then.
    Stop();
    CloseHandle();
}

bool CDevTrackInFenceSearch::Start(const int32_t* vehicleIds, int count, const SYSTEMTIME& begin,
                                   const SYSTEMTIME& end, int mapType, int kind, const char* longitudes,
                                   const char* latitudes, int extra)
{
    if (m_running || count <= 0 || !vehicleIds)
        return false;
    if (!m_handle) {
        SVRLINK_QUERYHANDLE handle = nullptr;
        if (SVRLINK_VTOpenVehiTrackInFence(&handle) != 0 || !handle)
            return false;
        m_handle = handle;
        // The callbacks are static, so this travels as their user pointer. They are set before the
        // query starts, so that its first message already finds them.
        SVRLINK_VTSetVTrackInFenceMsgCB(m_handle, this, &CDevTrackInFenceSearch::OnMessage);
        SVRLINK_VTSetVTrackInFenceDataCB(m_handle, this, &CDevTrackInFenceSearch::OnRecord);
    }
    if (SVRLINK_VTStartVehiTrackInFence(m_handle, vehicleIds, count, &begin, &end, mapType, kind, longitudes,
                                        latitudes, extra) != 0) {
        // Dropping the handle here makes the next Start open a new one and set the callbacks
        // again.
        CloseHandle();
        return false;
    }
    m_running = true;
    return true;
}

void CDevTrackInFenceSearch::Stop()
{
    if (!m_running)
        return;
    // Cleared first, while the handle is still needed for the calls below; CloseHandle comes last
    // because it nulls it.
    m_running = false;
    SVRLINK_VTSetVTrackInFenceMsgCB(m_handle, this, nullptr);
    SVRLINK_VTStopVehiTrackInFence(m_handle);
    CloseHandle();
}

void CDevTrackInFenceSearch::CloseHandle()
{
    if (!m_handle)
        return;
    SVRLINK_VTCloseVehiTrackInFence(m_handle);
    m_handle = nullptr;
}

void CDevTrackInFenceSearch::OnMessage(int kind, int code, void* user)
{
    auto* session = static_cast<CDevTrackInFenceSearch*>(user);
    // Runs on the library's thread while SetOwner may be called from another, hence the atomic
    // owner.
    if (session)
        wnd::Post(session->m_owner.load(), UM_TRACK_IN_FENCE_MSG, static_cast<WPARAM>(kind), code);
}

void CDevTrackInFenceSearch::OnRecord(const void* record, void* user)
{
    auto* session = static_cast<CDevTrackInFenceSearch*>(user);
    // Decoded into a local and copied into the payload, so the message does not point into the
    // library's record. A record that does not decode is dropped.
    _tagGPSTrackInFence passage{};
    if (!session || !DecodeTrackInFence(record, kGpsTrackInFenceSize, passage))
        return;
    // A refused post keeps the copy in the payload, which frees it.
    wnd::Post(session->m_owner.load(), UM_TRACK_IN_FENCE_DATA, 0, 0, wnd::MessagePayload::Copy(passage));
}
