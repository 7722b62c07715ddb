#pragma once
// A re-entrant reader-writer lock, the main lock of the two managers: pushes,
// lookups and the long list and search walks hold it shared and run side by
// side; updates (reloads) hold it exclusive, so nothing a reader uses can be
// deleted under it.
//
// Re-entrant per thread, as the CMutexLock it replaces: a thread that holds
// it in either mode may take it shared again at once (even while a writer
// waits), and a thread that holds it exclusive may take it exclusive again.
// A thread that holds it only shared must not ask for it exclusive: such an
// upgrade waits for the other readers, and two upgraders wait for each other
// for ever. No path of the managers does that.
// Writers are preferred: once one waits, a thread that does not hold the lock
// yet waits behind it, so pushes and walks without pause cannot starve a
// reload.
#include "libdeskbase/deskbase_api.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class DESKBASE_API CSharedMutexLock {
public:
    CSharedMutexLock();
    ~CSharedMutexLock() = default;
    CSharedMutexLock(const CSharedMutexLock&) = delete;
    CSharedMutexLock& operator=(const CSharedMutexLock&) = delete;

    void LockShared();
    void UnlockShared();
    void Lock(); // exclusive
    void Unlock();
    // Threads waiting to hold it exclusive (for tests).
    int WaitingWriters();

private:
    // What one thread holds. Kept in the lock, not in thread-local storage,
    // so that it stays usable while the process exits (the managers take
    // their locks in their destructors, after the main thread's thread-local
    // objects are gone).
    struct Holder {
        std::thread::id thread;
        int shared;
        int exclusive;
        bool counted; // the thread is one of m_readers
    };
    Holder* Find(std::thread::id thread);
    Holder& FindOrAdd(std::thread::id thread);
    void DropIfFree(std::thread::id thread);

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_changed;
    std::vector<Holder> m_holders;
    int m_readers = 0; // threads holding it shared (each counted once)
    int m_writersWaiting = 0;
    bool m_writer = false; // a thread holds it exclusive
};

// Holds the lock shared for its lifetime.
class DESKBASE_API CSharedAutoLock {
public:
    explicit CSharedAutoLock(CSharedMutexLock& lock) : m_lock(lock) { m_lock.LockShared(); }
    ~CSharedAutoLock() { m_lock.UnlockShared(); }
    CSharedAutoLock(const CSharedAutoLock&) = delete;
    CSharedAutoLock& operator=(const CSharedAutoLock&) = delete;

private:
    CSharedMutexLock& m_lock;
};

// Holds the lock exclusive for its lifetime.
class DESKBASE_API CExclusiveAutoLock {
public:
    explicit CExclusiveAutoLock(CSharedMutexLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CExclusiveAutoLock() { m_lock.Unlock(); }
    CExclusiveAutoLock(const CExclusiveAutoLock&) = delete;
    CExclusiveAutoLock& operator=(const CExclusiveAutoLock&) = delete;

private:
    CSharedMutexLock& m_lock;
};
