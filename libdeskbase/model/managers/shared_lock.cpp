#include "libdeskbase/model/managers/shared_lock.h"

#include <algorithm>

// Guards release in reverse order, so a shared hold taken inside an exclusive
// one ends first; a holder's entry goes when it holds nothing.

CSharedMutexLock::CSharedMutexLock() { m_holders.reserve(8); }

CSharedMutexLock::Holder* CSharedMutexLock::Find(std::thread::id thread)
{
    for (Holder& h : m_holders)
        if (h.thread == thread)
            return &h;
    return nullptr;
}

CSharedMutexLock::Holder& CSharedMutexLock::FindOrAdd(std::thread::id thread)
{
    if (Holder* h = Find(thread))
        return *h;
    m_holders.push_back(Holder{thread, 0, 0, false});
    return m_holders.back();
}

void CSharedMutexLock::DropIfFree(std::thread::id thread)
{
    auto it = std::find_if(m_holders.begin(), m_holders.end(), [thread](const Holder& h) { return h.thread == thread; });
    if (it != m_holders.end() && it->shared == 0 && it->exclusive == 0)
        m_holders.erase(it);
}

void CSharedMutexLock::LockShared()
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_mutex);
    if (Holder* h = Find(me); h && (h->shared > 0 || h->exclusive > 0)) {
        ++h->shared; // re-entered: never waits, not even for a waiting writer
        return;
    }
    m_changed.wait(guard, [this] { return !m_writer && m_writersWaiting == 0; });
    Holder& h = FindOrAdd(me);
    h.shared = 1;
    h.counted = true;
    ++m_readers;
}

void CSharedMutexLock::UnlockShared()
{
    const std::thread::id me = std::this_thread::get_id();
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        Holder* h = Find(me);
        if (!h || h->shared <= 0)
            return; // not held: a guard's mistake, not worth a deadlock
        if (--h->shared == 0 && h->counted) {
            h->counted = false;
            --m_readers;
            // A writer may be waiting for no readers, or for itself alone.
            wake = m_writersWaiting > 0 && m_readers <= 1;
        }
        DropIfFree(me);
    }
    if (wake)
        m_changed.notify_all();
}

void CSharedMutexLock::Lock()
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_mutex);
    Holder* h = Find(me);
    if (h && h->exclusive > 0) {
        ++h->exclusive;
        return;
    }
    // A reader of its own asking for more waits for the other readers only.
    const int own = h && h->counted ? 1 : 0;
    ++m_writersWaiting;
    m_changed.wait(guard, [this, own] { return !m_writer && m_readers == own; });
    --m_writersWaiting;
    m_writer = true;
    FindOrAdd(me).exclusive = 1;
}

void CSharedMutexLock::Unlock()
{
    const std::thread::id me = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        Holder* h = Find(me);
        if (!h || h->exclusive <= 0)
            return;
        if (--h->exclusive > 0)
            return;
        m_writer = false;
        DropIfFree(me);
    }
    m_changed.notify_all();
}

int CSharedMutexLock::WaitingWriters()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_writersWaiting;
}
