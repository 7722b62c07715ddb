// The reminder query tasks.
#include "tarvenor/shell/tasks/task_chuan_tip.h"

#include "libsvrlink/svrlink_download.h"
#include "platform/tick_clock.h"

CTaskChuanTipBase::~CTaskChuanTipBase() { Stop(); }

// The counter rises before the boundary test, so starts 1 to 7 go on from the stored cursor and
// start 8 clears it. The first start also reads from the beginning, as the cursor is zero
// initially. The rows are cleared on each start, so they hold one run's page only.
void CTaskChuanTipBase::Start()
{
    Stop();
    SetResult(false, false);
    ++m_startCount;
    if (IsPageBoundary()) {
        std::lock_guard<std::mutex> lock(m_resultLock);
        m_cursor = SYSTEMTIME{};
    }
    ResetResults();
    if (!OpenRequest(GetCursor()))
        SetResult(true, true);
}

bool CTaskChuanTipBase::OpenRequest(const SYSTEMTIME& cursor)
{
    SYSTEMTIME position = cursor;
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_RMOpenRemindInfo(&handle, static_cast<uint32_t>(m_kind), &position) != 0 || !handle)
        return false;
    // Stored before the start call, so that Stop can close the handle even when the start is
    // refused.
    m_handle = handle;
    SVRLINK_RMSetRemindInfoCB(handle, this, &CTaskChuanTipBase::OnRecord);
    return SVRLINK_RMStartRemindInfo(handle) == 0;
}

void CTaskChuanTipBase::Stop()
{
    if (!m_handle)
        return;
    SVRLINK_RMStopRemindInfo(m_handle);
    SVRLINK_RMCloseRemindInfo(m_handle);
    m_handle = nullptr;
}

SYSTEMTIME CTaskChuanTipBase::GetCursor() const
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    return m_cursor;
}

// In kind 1 messages, sub-kind 0 carries the cursor for the next start; rows of another reminder
// kind are dropped.
void CTaskChuanTipBase::OnRecord(int kind, int subKind, const void* data, void* user)
{
    auto* task = static_cast<CTaskChuanTipBase*>(user);
    if (kind == 1) {
        if (!data)
            return;
        if (subKind == 0) {
            std::lock_guard<std::mutex> lock(task->m_resultLock);
            std::memcpy(&task->m_cursor, data, sizeof(task->m_cursor));
        } else if (subKind == task->m_kind) {
            task->AppendRow(data);
        }
        return;
    }
    // Stored before the result, so whoever sees done reads this run's tick.
    task->m_lastEndTick.store(platform::GetTickCount());
    if (kind == 2)
        task->SetResult(true, true);
    else if (kind == 3)
        task->SetResult(false, true);
}
