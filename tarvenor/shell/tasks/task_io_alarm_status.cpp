// The input-alarm status task.
#include "tarvenor/shell/tasks/task_io_alarm_status.h"

#include "tarvenor/shell/tasks/io_alarm_status_buffer.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libsvrlink/svrlink_query.h"

namespace {

// Returns the ids of the vehicles the model lists. The call hands over an array of handles that is
// released here after the copy; a null array gives an empty list whatever the count says.
std::vector<int32_t> AllVehicleIds()
{
    std::vector<int32_t> ids;
    long* handles = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetAllDevMap(&handles, count, -1, -1, -1);
    for (int i = 0; handles && i < count; ++i)
        ids.push_back(COMMONVEHICLE_GetDevInt(handles[i], VEHI_INT_ID));
    LIBCOMMON_Release(handles);
    return ids;
}

} // namespace

CTaskIOAlarmStatuc::~CTaskIOAlarmStatuc() { Stop(); }

void CTaskIOAlarmStatuc::Start()
{
    // Ends an earlier run first, so its handle is closed before m_handle is overwritten.
    Stop();
    SetResult(false, false);
    // Reset before the query opens, so OnData cannot pair a new buffer with the count of the
    // previous run.
    m_announced.store(0);
    SVRLINK_QUERYHANDLE handle = nullptr;
    if (SVRLINK_OpenQueryCustom(&handle) != 0 || !handle) {
        SetResult(true, true);
        return;
    }
    m_handle = handle;
    // The callbacks are in place before the query starts, so no early message, count or buffer is
    // missed.
    SVRLINK_SetCustomMsgCB(handle, this, &CTaskIOAlarmStatuc::OnMessage);
    SVRLINK_SetCustomCountCB(handle, this, &CTaskIOAlarmStatuc::OnCount);
    SVRLINK_SetCustomDataCB(handle, this, &CTaskIOAlarmStatuc::OnData);
    // The filled list is kept: a later start queries the same ids unless SetVehicleIds changes
    // them.
    if (m_vehicleIds.empty())
        m_vehicleIds = AllVehicleIds();
    if (SVRLINK_StartCustomQuery(handle, m_vehicleIds.data(), static_cast<int>(m_vehicleIds.size()), 2, "", "@@") != 0)
        SetResult(true, true);
}

void CTaskIOAlarmStatuc::Stop()
{
    // Makes a repeated Stop harmless; Start, the runner and the destructor may all call it for one
    // run.
    if (!m_handle)
        return;
    SVRLINK_StopCustomQuery(m_handle);
    SVRLINK_CloseCustomQuery(m_handle);
    m_handle = nullptr;
}

// Kinds 1 and 3 both end the task without the failed flag; other kinds leave it running.
void CTaskIOAlarmStatuc::OnMessage(int kind, int /*code*/, void* user)
{
    if (kind == 1 || kind == 3)
        static_cast<CTaskIOAlarmStatuc*>(user)->SetResult(false, true);
}

void CTaskIOAlarmStatuc::OnCount(int count, void* user)
{
    static_cast<CTaskIOAlarmStatuc*>(user)->m_announced.store(count);
}

void CTaskIOAlarmStatuc::OnData(const void* buffer, int length, void* user)
{
    auto* task = static_cast<CTaskIOAlarmStatuc*>(user);
    ReadIoAlarmStatusBuffer(buffer, length, task->m_announced.load(), [](const IoAlarmStatusRecord& record) {
        COMMONJUXAIO_UpdateAlarmStatus(record.id, record.status, _tagGPSTime(record.time));
    });
}
