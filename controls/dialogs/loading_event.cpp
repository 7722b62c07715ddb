/*
 * A mutex-guarded flag with a condition variable; the flag remembers a signal that comes before
 * anyone waits.
 */
#include "controls/dialogs/loading_event.h"

#include <chrono>

void CLoadingEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
    }
    m_cond.notify_one();
}

bool CLoadingEvent::Wait(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_set; }))
        return false;
    // Cleared under the lock that saw it set, so two waiters cannot take one signal.
    m_set = false;
    return true;
}

bool CLoadingEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}
