#pragma once
// A recursive lock and its scoped guard.
#include <mutex>

class CMutexLock {
public:
    CMutexLock() = default;
    virtual ~CMutexLock() = default;
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Locks a CMutexLock for its lifetime; a null lock makes it a no-op.
class CAutoLock {
public:
    explicit CAutoLock(CMutexLock* lock) : m_lock(lock)
    {
        if (m_lock)
            m_lock->Lock();
    }
    virtual ~CAutoLock() { Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    // Releases early; the destructor then does nothing.
    void Unlock()
    {
        if (m_lock) {
            m_lock->Unlock();
            m_lock = nullptr;
        }
    }

private:
    CMutexLock* m_lock;
};
