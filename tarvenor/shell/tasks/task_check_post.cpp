// The check-post query task.
#include "tarvenor/shell/tasks/task_check_post.h"

#include "libsvrlink/svrlink_query.h"

#include <cstring>

// Closes the request while the records and the lock its callbacks use still exist.
CTaskCheckPost::~CTaskCheckPost() { Stop(); }

void CTaskCheckPost::SetPaging(int firstRow, int pageSize)
{
    m_firstRow = firstRow;
    m_pageSize = pageSize;
}

void CTaskCheckPost::SetTimeRange(const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    m_begin = begin;
    m_end = end;
}

void CTaskCheckPost::Start()
{
    Stop();
    SetResult(false, false);
    SVRLINK_QUERYHANDLE handle = nullptr;
    if (SVRLINK_CPOpenCheckPostQuery(&handle, m_firstRow, m_pageSize) != 0 || !handle) {
        SetResult(true, true);
        return;
    }
    m_handle = handle;
    SVRLINK_CPSetCheckPostQueryMsgCB(handle, this, &CTaskCheckPost::OnMessage);
    SVRLINK_CPSetCheckPostQueryDataCB(handle, this, &CTaskCheckPost::OnRecord);
    SVRLINK_CPSetCheckPostQueryCountCB(handle, this, &CTaskCheckPost::OnCount);
    // A refused start ends the task as failed, but the handle stays in m_handle until Stop closes
    // it.
    if (SVRLINK_CPStartCheckPostQuery(handle, m_queryKind, &m_begin, &m_end) != 0)
        SetResult(true, true);
}

void CTaskCheckPost::Stop()
{
    if (!m_handle)
        return;
    SVRLINK_CPStopCheckPostQuery(m_handle);
    SVRLINK_CPCloseCheckPostQuery(m_handle);
    m_handle = nullptr;
}

CTaskCheckPost::PageInfo CTaskCheckPost::GetPageInfo() const
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    return m_pageInfo;
}

size_t CTaskCheckPost::GetRecordCount() const
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    return m_records.size();
}

// Runs at the end message, before done is set. The first four bytes of the paging result are read
// as a count and only compared with zero, so while no paging result has arrived nothing is handed
// over. The receiver is called with m_resultLock held and must not call GetPageInfo or
// GetRecordCount, which take the same non-recursive lock.
void CTaskCheckPost::HandOver()
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    int32_t announced = 0;
    std::memcpy(&announced, m_pageInfo.data(), sizeof(announced));
    if (announced == 0 || m_records.empty() || !m_handover)
        return;
    for (const Record& record : m_records) {
        auto entry = std::make_unique<Entry>();
        // A record fills the first 748 bytes; the other 260 of the 1008 stay zero.
        entry->fill(0);
        std::memcpy(entry->data(), record.data(), record.size());
        m_handover(std::move(entry));
    }
}

void CTaskCheckPost::OnMessage(int kind, int code, void* user)
{
    auto* task = static_cast<CTaskCheckPost*>(user);
    task->m_errorCode.store(code);
    if (kind == 1) {
        task->SetResult(true, true);
    } else if (kind == 3) {
        // The entries go out before the result is set: once done is seen, the runner may delete
        // the task, so nothing may touch it after SetResult.
        task->HandOver();
        task->SetResult(false, true);
    }
}

void CTaskCheckPost::OnRecord(const void* record, void* user)
{
    if (!record)
        return;
    auto* task = static_cast<CTaskCheckPost*>(user);
    Record copy;
    // The record is copied before the lock is taken, so the lock covers only the append. All 748
    // bytes must be readable.
    std::memcpy(copy.data(), record, copy.size());
    std::lock_guard<std::mutex> lock(task->m_resultLock);
    task->m_records.push_back(copy);
}

void CTaskCheckPost::OnCount(const void* record, void* user)
{
    if (!record)
        return;
    auto* task = static_cast<CTaskCheckPost*>(user);
    std::lock_guard<std::mutex> lock(task->m_resultLock);
    // This has to arrive before the end message, as HandOver reads the count from here.
    std::memcpy(task->m_pageInfo.data(), record, task->m_pageInfo.size());
}
