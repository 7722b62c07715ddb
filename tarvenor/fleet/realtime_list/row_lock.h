#pragma once
// The row lock of the real-time list: a recursive lock like CMutexLock that
// also counts the threads waiting for it, so that a test can see a removal
// held up by a reader instead of guessing with a delay.
#include <atomic>
#include <mutex>

class CRowLock {
public:
    void lock()
    {
        if (m_mutex.try_lock())
            return;
        m_waiting.fetch_add(1);
        m_mutex.lock();
        m_waiting.fetch_sub(1);
    }
    void unlock() { m_mutex.unlock(); }
    // Threads waiting for the lock now.
    int Waiting() const { return m_waiting.load(); }

private:
    std::recursive_mutex m_mutex;
    std::atomic<int> m_waiting{0};
};
