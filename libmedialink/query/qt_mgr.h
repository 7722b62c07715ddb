#pragma once
// The transparent-query manager: queued queries are started one at a time by
// a thread of its own, at most one a second, and the next only once the
// started one has been removed.
#include "base/mutex_lock.h"
#include "base/thread_base.h"

#include <set>

class CIOQueryTransparent;

class CQTMgr {
public:
    static constexpr int kTurnWaitMs = 1000;

    // The process-wide manager.
    static CQTMgr& GetInstance();

    CQTMgr() = default;
    ~CQTMgr();
    CQTMgr(const CQTMgr&) = delete;
    CQTMgr& operator=(const CQTMgr&) = delete;

    // 0 queued; 1 for null or a session already queued.
    int AddQT(CIOQueryTransparent* session);
    // 0 removed (or absent); 1 for null. Only removing the started session
    // frees the running slot.
    int DelQT(CIOQueryTransparent* session);
    // One turn of the thread: starts the first queued session (by address)
    // when none runs.
    void DoOneQT();

    int StartMgr();
    // Stops the thread and forgets the queue; the running slot stays as it is.
    int StopMgr();

    bool IsQueryRunning();
    size_t QueuedCount();

private:
    static uint32_t ThreadProc(void* self);

    CThreadBase m_thread;
    CMutexLock m_lock;
    std::set<CIOQueryTransparent*> m_queued;
    bool m_running = false;                      // a started query is not yet removed
    CIOQueryTransparent* m_started = nullptr;    // that query; compared, never followed
};
