#pragma once
// Runs tasks on a worker thread: up to a limit at once, follow-ups queued on
// success, no new starts after a failure, and one finish callback.
#include "base/thread_base.h"
#include "tarvenor/shell/tasks/task_base.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

class CTaskRunner : private CThreadBase, private CTaskDoneSignal {
public:
    // callback(failure count, user value); runs on the worker thread.
    using FinishCallback = void (*)(int32_t failures, intptr_t user);

    CTaskRunner() = default;
    ~CTaskRunner() override; // stops the worker, deletes pending, stops and deletes running
    CTaskRunner(const CTaskRunner&) = delete;
    CTaskRunner& operator=(const CTaskRunner&) = delete;

    // The runner owns the task from now on; null is ignored.
    void AddTask(CTaskBase* task);
    void AddTask(std::unique_ptr<CTaskBase> task) { AddTask(task.release()); }
    // (0, nullptr) clears it; may be called from inside the callback.
    void SetFinishCallback(intptr_t user, FinishCallback callback);
    // Limit 1..15, anything else runs with 4. Restarts a worker that still runs.
    void Start(int32_t limit);
    // Signals the worker and waits for it.
    void StopThread();

    int32_t GetLimit() const { return m_limit; }
    int32_t GetFailureCount() const { return m_failures; }
    bool IsRunning() const;

protected:
    uint32_t Run() override;

private:
    // One reap/finish/start pass; false when the worker should end. Sets
    // reaped when a task left the running list.
    bool Pass(bool& reaped);
    // A task reported done, or a stop was asked: the worker passes at once.
    void OnTaskDone() override;
    void RequestStopAndWake();
    // Waits up to the pass interval or until woken; true when a stop was asked.
    bool WaitForPass();

    // Declared before the lists: tasks point at it until they are deleted.
    std::mutex m_wakeLock;
    std::condition_variable m_wakeCondition;
    bool m_woken = false;
    mutable std::mutex m_listLock; // lets AddTask run beside the worker
    std::list<std::unique_ptr<CTaskBase>> m_pending;
    std::list<std::unique_ptr<CTaskBase>> m_running;
    int32_t m_limit = 4;
    std::atomic<int32_t> m_failures{0};
    std::mutex m_callbackLock;
    FinishCallback m_callback = nullptr;
    intptr_t m_user = 0;
};
