#pragma once
// An auto-reset event: Set() lets exactly one Wait() through (now or later);
// the waiter consumes it. Any thread.
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CLoadingEvent {
public:
    void Set();
    // Waits up to ms milliseconds; true (and the event reset) when signalled.
    bool Wait(uint32_t ms);
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_set = false;
};
