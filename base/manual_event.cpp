/*
 * Signals waiting threads through a flag under a mutex and a condition variable; Set leaves the
 * flag on until Reset.
 */
#include "base/manual_event.h"

#include <chrono>

void CManualEvent::Set()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_set = true;
    }
    m_cond.notify_all();
}

void CManualEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_set = false;
}

bool CManualEvent::IsSet() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_set;
}

bool CManualEvent::Wait(int ms) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (ms < 0) {
        // The predicate ignores spurious wakeups and returns at once when already set.
        m_cond.wait(lock, [this] { return m_set; });
        return true;
    }
    return m_cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_set; });
}
