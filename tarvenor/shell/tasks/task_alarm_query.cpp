// The alarm history query task.
#include "tarvenor/shell/tasks/task_alarm_query.h"

#include "libsvrlink/svrlink_query.h"

#include <cstring>

// The library holds this object as the callbacks' user pointer, so the request is closed before
// the members are destroyed.
CTaskAlarmQuery::~CTaskAlarmQuery() { Stop(); }

// Null slots or a count of 0 or less leave the list empty. Otherwise count * 32 bytes must be
// readable; the third slot, for example, is read from byte 64.
void CTaskAlarmQuery::SetDeviceIdnos(const char* slots, int count)
{
    m_devices.assign(slots && count > 0 ? count : 0, DeviceSlot{});
    for (size_t i = 0; i < m_devices.size(); ++i)
        std::memcpy(m_devices[i].data(), slots + i * sizeof(DeviceSlot), sizeof(DeviceSlot));
}

void CTaskAlarmQuery::SetAlarmTypes(const void* items, int count)
{
    const auto* bytes = static_cast<const uint8_t*>(items);
    m_types.assign(bytes && count > 0 ? count : 0, AlarmTypeItem{});
    for (size_t i = 0; i < m_types.size(); ++i)
        std::memcpy(m_types[i].data(), bytes + i * sizeof(AlarmTypeItem), sizeof(AlarmTypeItem));
    // Start refuses a query whose kind is still 0, so this call has to come before it.
    m_queryKind = 3;
}

void CTaskAlarmQuery::SetPaging(int firstRow, int pageSize)
{
    m_firstRow = firstRow;
    m_pageSize = pageSize;
}

void CTaskAlarmQuery::SetTimeRange(const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    m_begin = begin;
    m_end = end;
}

void CTaskAlarmQuery::Start()
{
    Stop();
    // Clears the flags of an earlier run; with done false, no signal is sent.
    SetResult(false, false);
    if (m_queryKind == 0) {
        SetResult(true, true);
        return;
    }
    SVRLINK_QUERYHANDLE handle = nullptr;
    if (SVRLINK_OpenAlarmQuery(&handle, m_firstRow, m_pageSize) != 0 || !handle) {
        SetResult(true, true);
        return;
    }
    m_handle = handle;
    // The callbacks are set before the query starts, so that no early record or message is missed.
    SVRLINK_SetAlarmQueryMsgCB(handle, this, &CTaskAlarmQuery::OnMessage);
    SVRLINK_SetAlarmQueryDataCB(handle, this, &CTaskAlarmQuery::OnAlarm);
    SVRLINK_SetAlarmQueryCountCB(handle, this, &CTaskAlarmQuery::OnCount);
    // An empty device list goes as null with count 0, because front() on an empty vector is
    // undefined.
    SVRLINK_StartAlarmQueryMore(handle, m_devices.empty() ? nullptr : m_devices.front().data(),
                                static_cast<int>(m_devices.size()), m_types.data(), static_cast<int>(m_types.size()),
                                &m_begin, &m_end);
}

// Calling it again does nothing, since the handle is cleared. The flags, alarms and paging result
// stay readable afterwards.
void CTaskAlarmQuery::Stop()
{
    if (!m_handle)
        return;
    SVRLINK_StopAlarmQuery(m_handle);
    SVRLINK_CloseAlarmQuery(m_handle);
    m_handle = nullptr;
}

// The copy is made under the lock OnAlarm appends under, so the caller can walk it while records
// still arrive.
std::vector<_tagGPSVehicleAlarm> CTaskAlarmQuery::GetAlarms() const
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    return m_alarms;
}

CTaskAlarmQuery::PageInfo CTaskAlarmQuery::GetPageInfo() const
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    return m_pageInfo;
}

// The code is stored before the result, so a reader that sees done also finds the code. Kind 1
// ends the task as failed and kind 3 as successful; other kinds only update the code.
void CTaskAlarmQuery::OnMessage(int kind, int code, void* user)
{
    auto* task = static_cast<CTaskAlarmQuery*>(user);
    task->m_errorCode.store(code);
    if (kind == 1)
        task->SetResult(true, true);
    else if (kind == 3)
        task->SetResult(false, true);
}

void CTaskAlarmQuery::OnAlarm(const _tagGPSVehicleAlarm* record, void* user)
{
    if (!record)
        return;
    auto* task = static_cast<CTaskAlarmQuery*>(user);
    std::lock_guard<std::mutex> lock(task->m_resultLock);
    task->m_alarms.push_back(*record);
}

// Copies 12 bytes, so the record must be at least that long. A later count replaces the earlier
// one.
void CTaskAlarmQuery::OnCount(const void* record, void* user)
{
    if (!record)
        return;
    auto* task = static_cast<CTaskAlarmQuery*>(user);
    std::lock_guard<std::mutex> lock(task->m_resultLock);
    std::memcpy(task->m_pageInfo.data(), record, task->m_pageInfo.size());
}
