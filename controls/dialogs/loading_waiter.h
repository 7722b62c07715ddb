#pragma once
// Shows a loading window while work runs, and closes it when told. The
// window lives on the main thread (modeless, so the main thread keeps
// running it) while the work runs elsewhere; Show and Signal may be called
// from any thread. Each Show opens one window that closes at the first
// timer tick after a Signal (about one second), or after the time-out.
// A Signal before the window started stays pending until a window takes it.
#include <cstdint>
#include <memory>

class CLoadingEvent;

class CLoadingWaiter {
public:
    enum : uint32_t { kDefaultTimeoutMs = 20000 };

    CLoadingWaiter();
    ~CLoadingWaiter();
    CLoadingWaiter(const CLoadingWaiter&) = delete;
    CLoadingWaiter& operator=(const CLoadingWaiter&) = delete;

    // Opens a loading window on the main thread (queued there from another
    // thread). False when there is no running toolkit.
    bool Show();
    // Lets one window close.
    void Signal();

    void SetTimeoutMs(uint32_t ms) { m_timeoutMs = ms; }
    uint32_t GetTimeoutMs() const { return m_timeoutMs; }

private:
    // Shared with the windows' watchers, which may outlive the waiter.
    std::shared_ptr<CLoadingEvent> m_event;
    uint32_t m_timeoutMs = kDefaultTimeoutMs;
};
