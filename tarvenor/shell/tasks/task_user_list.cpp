// The platform user directory's download task.
#include "tarvenor/shell/tasks/task_user_list.h"

#include "libsvrlink/svrlink_download.h"

#include <cstring>

namespace {

// The bytes must hold a whole record, 68 or 104 depending on the map, because the full array size
// is copied. The key is the first four bytes in the machine's own byte order, read with memcpy so
// that alignment does not matter.
template <class Record>
void Keep(std::map<int32_t, Record>& records, const void* bytes)
{
    Record record;
    std::memcpy(record.data(), bytes, record.size());
    int32_t key = 0;
    std::memcpy(&key, record.data(), sizeof(key));
    records.emplace(key, record); // a present key keeps its first record
}

} // namespace

CTaskUserList::~CTaskUserList() { Stop(); }

void CTaskUserList::Start()
{
    Stop();
    SetResult(false, false);
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_USROpenDownUsrListEx(&handle, 0, static_cast<uint32_t>(-1)) != 0 || !handle) {
        SetResult(true, true);
        return;
    }
    m_handle = handle;
    // Registered before the start so that the first records are not lost.
    SVRLINK_USRSetDownUsrListCB(handle, this, &CTaskUserList::OnRecord);
    if (SVRLINK_USRStartDownUsrList(handle) != 0)
        SetResult(true, true);
}

void CTaskUserList::Stop()
{
    if (!m_handle)
        return;
    SVRLINK_USRStopDownUsrList(m_handle);
    SVRLINK_USRCloseDownUsrList(m_handle);
    m_handle = nullptr;
}

// Returns a copy made under the lock, so the caller can walk it while OnRecord still inserts.
std::map<int32_t, CTaskUserList::UserRecord> CTaskUserList::GetUsers() const
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    return m_users;
}

std::map<int32_t, CTaskUserList::SecondRecord> CTaskUserList::GetSecondRecords() const
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    return m_second;
}

void CTaskUserList::OnRecord(int kind, const void* record, void* user)
{
    auto* task = static_cast<CTaskUserList*>(user);
    // Records are stored under the result lock; a null one is skipped and the download goes on.
    if (kind == 7 || kind == 8) {
        if (!record)
            return;
        std::lock_guard<std::mutex> lock(task->m_resultLock);
        if (kind == 7)
            Keep(task->m_users, record);
        else
            Keep(task->m_second, record);
    } else if (kind == 2) {
        // Kind 2 ends the task as failed, kind 3 as successful.
        task->SetResult(true, true);
    } else if (kind == 3) {
        task->SetResult(false, true);
    }
}
