#pragma once
// A manual-reset event: stays signalled until reset.
#include <condition_variable>
#include <mutex>

class CManualEvent {
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits up to ms milliseconds (-1: no limit); true when signalled.
    bool Wait(int ms) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    bool m_set = false;
};
