#pragma once
// The base of every background task: one library request (or worker), its
// done and failed flags, a retry count and an owned follow-up task.
#include <atomic>
#include <cstdint>
#include <memory>

// Told when a task reports done, so that its runner need not wait for its
// next pass. Called on the thread that reports the result.
class CTaskDoneSignal {
public:
    virtual void OnTaskDone() = 0;

protected:
    ~CTaskDoneSignal() = default;
};

class CTaskBase {
public:
    explicit CTaskBase(int32_t retryCount = 0) : m_retryCount(retryCount) {}
    virtual ~CTaskBase() = default; // a follow-up never handed to a runner goes with it
    CTaskBase(const CTaskBase&) = delete;
    CTaskBase& operator=(const CTaskBase&) = delete;

    // Stops an earlier run first, then opens and starts the request. A task
    // that cannot open its request sets its result (failed) at once.
    virtual void Start() = 0;
    // Stops and closes the open request; the handle becomes 0.
    virtual void Stop() = 0;
    virtual void ResetResults() {}
    virtual void OnIdle() {}

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    bool IsFailed() const { return m_failed.load(std::memory_order_acquire); }
    // Written failed first, then done, so a reader that sees done sees the outcome.
    // The signal is read before done is written: once done is seen, the
    // runner may delete the task.
    void SetResult(bool failed, bool done)
    {
        CTaskDoneSignal* signal = done ? m_doneSignal.load(std::memory_order_acquire) : nullptr;
        m_failed.store(failed, std::memory_order_release);
        m_done.store(done, std::memory_order_release);
        if (signal)
            signal->OnTaskDone();
    }
    // Set by the runner that owns the task; it outlives the task.
    void SetDoneSignal(CTaskDoneSignal* signal) { m_doneSignal.store(signal, std::memory_order_release); }
    // Takes ownership; replaces (and deletes) an earlier follow-up.
    void SetNextTask(CTaskBase* next) { m_nextTask.reset(next); }
    void SetNextTask(std::unique_ptr<CTaskBase> next) { m_nextTask = std::move(next); }
    CTaskBase* GetNextTask() const { return m_nextTask.get(); }
    // Hands the follow-up over (the runner queues it); the task keeps none.
    std::unique_ptr<CTaskBase> TakeNextTask() { return std::move(m_nextTask); }

    int32_t GetRetryCount() const { return m_retryCount; }
    void SetRetryCount(int32_t count) { m_retryCount = count; }

protected:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_failed{false};

private:
    std::atomic<CTaskDoneSignal*> m_doneSignal{nullptr};
    int32_t m_retryCount = 0;
    std::unique_ptr<CTaskBase> m_nextTask;
};
