/*
 * Runs one paged query, one add and one delete at a time against the server library and turns
 * their callbacks into posted window messages. Each request keeps a handle, and starting a new one
 * first drops the previous handle of its kind. The callbacks receive the window's target id as
 * their user value, not the link, so they neither read nor change the link's members.
 */
#include "tarvenor/devices/tasks/dload_task_link.h"

#include "base/query_records.h"
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_download.h"
#include "libsvrlink/svrlink_query.h"
#include "tarvenor/devices/tasks/dload_task_rules.h"

#include <cstring>
#include <memory>

namespace {

// The user pointer is the target id in disguise and must never be dereferenced.
wnd::TargetId TaskTarget(void* user)
{
    return static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
}

void* TaskUser(wnd::TargetId target)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(target));
}

} // namespace

CDloadTaskLink::CDloadTaskLink(wnd::TargetId target) : m_target(target) {}

CDloadTaskLink::~CDloadTaskLink()
{
    StopQuery();
    ReleaseAdd();
    ReleaseDelete();
}

bool CDloadTaskLink::StartQuery(const std::string& idno, int pageOffset, int32_t state, const std::string& label,
                                const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    // A query that is still open is closed first, so m_query never loses a handle.
    StopQuery();
    if (SVRLINK_OpenDloadTaskQuery(&m_query, pageOffset, dload_task::kPageSize) != 0 || m_query == nullptr) {
        m_query = nullptr;
        return false;
    }
    // The callbacks are set before the start, so that an early count or record already finds its
    // receiver.
    SVRLINK_SetDloadTaskQueryMsgCB(m_query, TaskUser(m_target), &CDloadTaskLink::OnQueryMessage);
    SVRLINK_SetDloadTaskQueryCountCB(m_query, TaskUser(m_target), &CDloadTaskLink::OnQueryCount);
    SVRLINK_SetDloadTaskQueryDataCB(m_query, TaskUser(m_target), &CDloadTaskLink::OnQueryRecord);
    char ids[kQueryDevIdBytes] = {};
    // One byte less than the buffer is copied, so a long IDNO is cut and the zero terminator
    // stays.
    std::memcpy(ids, idno.data(), std::min(idno.size(), sizeof ids - 1));
    // When the start is refused the handle stays open; the next StartQuery, StopQuery or the
    // destructor closes it.
    return SVRLINK_StartDloadTaskQuery(m_query, ids, 1, state, label.c_str(), &begin, &end) == 0;
}

void CDloadTaskLink::StopQuery()
{
    if (m_query == nullptr)
        return;
    // Stop comes before close, and the null afterwards makes a second call do nothing.
    SVRLINK_StopDloadTaskQuery(m_query);
    SVRLINK_CloseDloadTaskQuery(m_query);
    m_query = nullptr;
}

bool CDloadTaskLink::Add(const std::vector<DloadTaskRecord>& records)
{
    // Happens even for an empty list. After a successful send m_add stays set, and IsAdding true,
    // until ReleaseAdd is called; the posted result does not clear it.
    ReleaseAdd();
    if (records.empty())
        return false;
    if (SVRLINK_MCAddDevDloadTask(records.data(), static_cast<int>(records.size()), TaskUser(m_target),
                                  &CDloadTaskLink::OnAddResult, &m_add) != 0 ||
        m_add == nullptr) {
        m_add = nullptr;
        return false;
    }
    return true;
}

bool CDloadTaskLink::Delete(int32_t taskId)
{
    ReleaseDelete();
    const uint32_t id = static_cast<uint32_t>(taskId);
    if (SVRLINK_MCDelDevDloadTask(&id, 1, TaskUser(m_target), &CDloadTaskLink::OnDeleteResult, &m_delete) != 0 ||
        m_delete == nullptr) {
        m_delete = nullptr;
        return false;
    }
    return true;
}

void CDloadTaskLink::ReleaseAdd()
{
    if (m_add != nullptr)
        SVRLINK_CMDReleaseHandle(m_add);
    m_add = nullptr;
}

void CDloadTaskLink::ReleaseDelete()
{
    if (m_delete != nullptr)
        SVRLINK_CMDReleaseHandle(m_delete);
    m_delete = nullptr;
}

// The query's end and count reach the window as posts: the library calls
// them on its own thread.
void CDloadTaskLink::OnQueryMessage(int kind, int code, void* user)
{
    // Other kinds are dropped, so the window hears only of a failure or the finish.
    if (kind == 1 || kind == 3)
        wnd::Post(TaskTarget(user), dload_task::UM_TASK_QUERY_END, static_cast<WPARAM>(kind),
                  static_cast<LPARAM>(code));
}

void CDloadTaskLink::OnQueryCount(int count, void* user)
{
    // WPARAM is unsigned, so a negative count would arrive as a huge total; it is sent as 0.
    wnd::Post(TaskTarget(user), dload_task::UM_TASK_COUNT, static_cast<WPARAM>(count < 0 ? 0 : count), 0);
}

void CDloadTaskLink::OnQueryRecord(const void* record, void* user)
{
    DloadTaskRecord copy;
    if (!dload_task::DecodeRecord(record, sizeof copy, copy))
        return;
    // The payload holds its own copy, because the window reads it after this callback has
    // returned.
    wnd::Post(TaskTarget(user), dload_task::UM_TASK_RECORD, 0, 0, wnd::MessagePayload::Copy(copy));
}

void CDloadTaskLink::OnAddResult(int kind, const void*, void* user)
{
    // Only final results are posted. The handle cannot be released here, as the callback has no
    // link; that is left to the owner.
    if (kind == 2 || kind == 3)
        wnd::Post(TaskTarget(user), dload_task::UM_TASK_ADDED, static_cast<WPARAM>(kind), 0);
}

void CDloadTaskLink::OnDeleteResult(int kind, const void*, void* user)
{
    if (kind == 2 || kind == 3)
        wnd::Post(TaskTarget(user), dload_task::UM_TASK_DELETED, static_cast<WPARAM>(kind), 0);
}
