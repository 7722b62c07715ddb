#pragma once
// The download task requests of one window: the paged query, the add and
// the delete. Every answer of the server library is posted to the window's
// target; nothing here runs window code on the library's threads.
//
// Posted messages (wParam, payload):
//   UM_TASK_RECORD   0, a heap copy of the DloadTaskRecord
//   UM_TASK_COUNT    the total of matching tasks
//   UM_TASK_QUERY_END  the query's end: 1 failed (lParam: error), 3 finished
//   UM_TASK_ADDED    2 failure, 3 success
//   UM_TASK_DELETED  2 failure, 3 success
#include "base/dload_task_records.h"
#include "controls/window/target_registry.h"

#include <string>
#include <vector>

namespace dload_task {
enum : uint32_t {
    UM_TASK_RECORD = 0x3400,
    UM_TASK_ADDED = 0x1401,
    UM_TASK_DELETED = 0x1402,
    UM_TASK_COUNT = 0x1403,
    UM_TASK_QUERY_END = 0x1404,
};
} // namespace dload_task

class CDloadTaskLink {
public:
    explicit CDloadTaskLink(wnd::TargetId target);
    ~CDloadTaskLink();
    CDloadTaskLink(const CDloadTaskLink&) = delete;
    CDloadTaskLink& operator=(const CDloadTaskLink&) = delete;

    // Stops and closes a running query, then opens one for 20 tasks from
    // pageOffset. False when the library refused to open or start it.
    bool StartQuery(const std::string& idno, int pageOffset, int32_t state, const std::string& label,
                    const SYSTEMTIME& begin, const SYSTEMTIME& end);
    void StopQuery();

    // False when the command could not be sent (nothing will be posted).
    bool Add(const std::vector<DloadTaskRecord>& records);
    bool Delete(int32_t taskId);
    bool IsAdding() const { return m_add != nullptr; }
    bool IsDeleting() const { return m_delete != nullptr; }
    void ReleaseAdd();
    void ReleaseDelete();

private:
    static void OnQueryMessage(int kind, int code, void* user);
    static void OnQueryCount(int count, void* user);
    static void OnQueryRecord(const void* record, void* user);
    static void OnAddResult(int kind, const void* record, void* user);
    static void OnDeleteResult(int kind, const void* record, void* user);

    wnd::TargetId m_target;
    void* m_query = nullptr;
    void* m_add = nullptr;
    void* m_delete = nullptr;
};
