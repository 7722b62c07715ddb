#pragma once
// A worker thread with a manual-reset stop event.
//
// The owner starts it with a function (or overrides Run), the worker polls
// IsStopRequested() or sleeps with WaitStop(ms), and the owner stops it with
// StopThread(ms). A worker is never killed: when a finite stop time-out runs
// out, the stop is reported and the thread is joined later (at the next start
// or at destruction); until it has ended, no new worker starts.
#include "base/manual_event.h"

#include <cstdint>
#include <memory>

class CThreadBase {
public:
    using StartFunction = uint32_t (*)(void* argument);

    CThreadBase();
    virtual ~CThreadBase();
    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    // 1 when a thread was created; 0 when one already runs (or an abandoned
    // one has not ended yet) or creation failed.
    int StartThread(StartFunction function, void* argument);
    // Starts the virtual Run as the thread body.
    int StartThread() { return StartThread(nullptr, nullptr); }

    // 0 when no thread runs, else 1. ms == -1 waits without limit.
    int StopThread(int ms);

    bool IsThreadRunning() const { return m_thread != nullptr; }
    // True on the worker's own thread (a callback that must not wait for itself).
    bool IsWorkerThread() const;
    // True once the body has returned (the thread stays held until StopThread).
    bool IsThreadFinished() const;
    // Waits up to ms for the body to return; true when it has (false when no
    // thread is held).
    bool WaitThreadFinished(int ms) const;
    uint32_t GetThreadId() const { return m_threadId; }

    // Sets the stop event without waiting (StopThread waits for the worker).
    void RequestStop() { m_stopEvent.Set(); }
    bool IsStopRequested() const { return m_stopEvent.IsSet(); }
    // Sleeps up to ms; true (at once) when a stop is requested.
    bool WaitStop(int ms) const { return m_stopEvent.Wait(ms); }
    const CManualEvent& StopEvent() const { return m_stopEvent; }

protected:
    // The thread body used when no start function was given.
    virtual uint32_t Run() { return 0; }

private:
    struct Worker;
    static void ThreadProc(CThreadBase* self, Worker* worker);
    bool ReapAbandoned();

    std::unique_ptr<Worker> m_thread;
    std::unique_ptr<Worker> m_abandoned;
    uint32_t m_threadId = 0;
    CManualEvent m_stopEvent;
};
