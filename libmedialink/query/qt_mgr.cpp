// The transparent-query manager.
#include "libmedialink/query/qt_mgr.h"

#include "base/log_writer.h"
#include "libmedialink/query/io_query_transparent.h"

#include <cstdint>

namespace {

// Sessions are logged by the low 32 bits of their handle.
int QueryLogId(const CIOQueryTransparent* session)
{
    return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(session)));
}

} // namespace

CQTMgr& CQTMgr::GetInstance()
{
    static CQTMgr manager;
    return manager;
}

// The thread works through a bare pointer to this object, so it has to stop before the members go
// away.
CQTMgr::~CQTMgr() { StopMgr(); }

int CQTMgr::AddQT(CIOQueryTransparent* session)
{
    CLogWriter* log = CLogWriter::GetInstance();
    CLogWriter::Write(log, 2, "CQTMgr::AddQT %d start", QueryLogId(session));
    int result = 1;
    if (session != nullptr) {
        CAutoLock guard(&m_lock);
        // The set holds a session once; insert tells whether it was new, which decides between 0
        // and 1.
        result = m_queued.insert(session).second ? 0 : 1;
    }
    CLogWriter::Write(log, 2, "CQTMgr::AddQT %d end", result);
    return result;
}

int CQTMgr::DelQT(CIOQueryTransparent* session)
{
    CLogWriter* log = CLogWriter::GetInstance();
    CLogWriter::Write(log, 2, "CQTMgr::DelQT %d start", QueryLogId(session));
    int result = 1;
    if (session != nullptr) {
        // DoOneQT starts a session under this same lock, so once DelQT returns, the manager's
        // thread no longer uses the session and the caller may delete it.
        CAutoLock guard(&m_lock);
        m_queued.erase(session);
        // Removing a query that waits must not let a second one start
        // beside the query still running.
        if (session == m_started) {
            m_running = false;
            m_started = nullptr;
        }
        result = 0;
    }
    CLogWriter::Write(log, 2, "CQTMgr::DelQT %d end", result);
    return result;
}

void CQTMgr::DoOneQT()
{
    CAutoLock guard(&m_lock);
    // A query that has finished still holds the slot until DelQT removes it.
    if (m_running || m_queued.empty())
        return;
    // The session stays in the set while it runs; m_running is what keeps later turns from
    // starting it again.
    CIOQueryTransparent* session = *m_queued.begin();
    CLogWriter* log = CLogWriter::GetInstance();
    CLogWriter::Write(log, 2, "CQTMgr::DoOneQT %d start", QueryLogId(session));
    session->StartQuery(); // a session already running is left running
    m_running = true;
    m_started = session;
    CLogWriter::Write(log, 2, "CQTMgr::DoOneQT %d end", QueryLogId(session));
}

uint32_t CQTMgr::ThreadProc(void* self)
{
    auto* manager = static_cast<CQTMgr*>(self);
    // The wait serves as both pacing and stop signal, so the first turn comes only after a full
    // wait.
    while (!manager->m_thread.WaitStop(kTurnWaitMs))
        manager->DoOneQT();
    return 0;
}

int CQTMgr::StartMgr()
{
    m_thread.StartThread(&CQTMgr::ThreadProc, this);
    return 1;
}

int CQTMgr::StopMgr()
{
    // Stopped before the lock is taken: the thread may need m_lock to end its turn, and waiting
    // for it with the lock held would block both.
    m_thread.StopThread(-1);
    CAutoLock guard(&m_lock);
    // Only the pointers are forgotten; the sessions are neither stopped nor deleted.
    m_queued.clear();
    return 1;
}

bool CQTMgr::IsQueryRunning()
{
    CAutoLock guard(&m_lock);
    return m_running;
}

size_t CQTMgr::QueuedCount()
{
    CAutoLock guard(&m_lock);
    return m_queued.size();
}
