/*
 * Runs one worker thread at a time and keeps its state in a heap-allocated record. StartThread
 * creates the thread, stores the record and then publishes it, which lets ThreadProc enter the
 * body; the body's end sets finished, which StopThread waits for. A stop that times out moves the
 * record from m_thread to m_abandoned, where the next start or the destructor joins it.
 */
#include "base/thread_base.h"

#include "base/debug_print.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

struct CThreadBase::Worker {
    CThreadBase::StartFunction function = nullptr;
    void* argument = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable cond;
    bool published = false; // the starting thread has stored this worker
    bool finished = false;
    uint32_t result = 0;
    uint32_t tid = 0;

    bool WaitFinished(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (ms < 0) {
            cond.wait(lock, [this] { return finished; });
            return true;
        }
        return cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished; });
    }
    bool IsFinished()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return finished;
    }
};

CThreadBase::CThreadBase() = default;

CThreadBase::~CThreadBase()
{
    // Joining is the only safe end for a std::thread that still uses this object.
    m_stopEvent.Set();
    if (m_thread && m_thread->thread.joinable())
        m_thread->thread.join();
    if (m_abandoned && m_abandoned->thread.joinable())
        m_abandoned->thread.join();
}

void CThreadBase::ThreadProc(CThreadBase* self, Worker* worker)
{
    // Run only once StartThread has stored the worker: a function that stops
    // or restarts its own thread at once must find itself held.
    {
        std::unique_lock<std::mutex> lock(worker->mutex);
        worker->cond.wait(lock, [worker] { return worker->published; });
    }
    // The mutex is not held while the body runs, so IsFinished and timed waits can still take it.
    uint32_t result = worker->function ? worker->function(worker->argument) : self->Run();
    std::lock_guard<std::mutex> guard(worker->mutex);
    worker->result = result;
    worker->finished = true;
    worker->cond.notify_all();
}

bool CThreadBase::ReapAbandoned()
{
    if (!m_abandoned)
        return true;
    if (!m_abandoned->IsFinished())
        return false;
    // finished is set just before the thread exits, so this join is brief; it must precede the
    // reset, because destroying a joinable std::thread terminates the program.
    m_abandoned->thread.join();
    m_abandoned.reset();
    return true;
}

int CThreadBase::StartThread(StartFunction function, void* argument)
{
    if (m_thread)
        return 0;
    if (!ReapAbandoned()) {
        DebugPrint("CThreadBase::StartThread: previous worker has not ended yet");
        return 0;
    }
    auto worker = std::make_unique<Worker>();
    worker->function = function;
    worker->argument = argument;
    // Reset only after the abandoned worker has ended: both share this event, and clearing it
    // earlier would take back that worker's stop request.
    m_stopEvent.Reset();
    try {
        worker->thread = std::thread(&CThreadBase::ThreadProc, this, worker.get());
    } catch (const std::system_error&) {
        return 0;
    }
    m_threadId = static_cast<uint32_t>(std::hash<std::thread::id>{}(worker->thread.get_id()));
    m_thread = std::move(worker);
    {
        // Set under the mutex so that ThreadProc cannot miss the wake-up between its check and its
        // wait.
        std::lock_guard<std::mutex> guard(m_thread->mutex);
        m_thread->published = true;
    }
    m_thread->cond.notify_all();
    return 1;
}

bool CThreadBase::IsWorkerThread() const
{
    return m_thread && m_thread->thread.get_id() == std::this_thread::get_id();
}

bool CThreadBase::IsThreadFinished() const { return m_thread && m_thread->IsFinished(); }

bool CThreadBase::WaitThreadFinished(int ms) const { return m_thread && m_thread->WaitFinished(ms); }

int CThreadBase::StopThread(int ms)
{
    if (!m_thread)
        return 0;
    m_stopEvent.Set();
    if (m_thread->WaitFinished(ms)) {
        m_thread->thread.join();
        m_thread.reset();
    } else {
        DebugPrint("CThreadBase::StopThread: worker did not end within %d ms; it is left to end by itself", ms);
        // m_abandoned is empty here, since a start succeeds only after ReapAbandoned has cleared
        // it; overwriting a joinable thread would terminate the program.
        m_abandoned = std::move(m_thread);
    }
    m_threadId = 0;
    return 1;
}
