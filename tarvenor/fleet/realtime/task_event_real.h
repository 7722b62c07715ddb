#pragma once
// The real-time list's worker: tick requests are queued on the caller's
// thread, the worker expands them into a pending map (vehicle id -> remove
// flag, a later request overwriting the flag) and every 20 ms posts one
// portion of at most 100 additions and 100 removals, lowest ids first, to
// its receiver on the main thread, which applies it to the event pane.
// With the portion that empties the map goes the check scope of the
// requests, for the device tree's tick states.
//
// Threads: PushRequest on the main thread; the request queue and the check
// scope under the request lock; the pending map is the worker's alone.
#include "base/mutex_lock.h"
#include "base/thread_base.h"
#include "controls/window/target_registry.h"
#include "tarvenor/fleet/realtime/real_portion.h"
#include "tarvenor/fleet/realtime/real_request.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CTaskEventReal {
public:
    // Registers the portion receiver: main thread.
    CTaskEventReal();
    ~CTaskEventReal(); // stops the worker; portions still queued are dropped
    CTaskEventReal(const CTaskEventReal&) = delete;
    CTaskEventReal& operator=(const CTaskEventReal&) = delete;

    // Starts the worker unless it runs.
    bool Start();
    // Stops the worker and waits for it without a time limit.
    void Stop();
    // The worker leaves after its next drain.
    void RequestStop() { m_stopRequest = 1; }

    // kind 1 all, 2 group, 3 vehicle, 4 custom group; flags 0x1 online,
    // 0x10 offline (both or neither: all); remove 0 adds, 1 removes. One
    // vehicle added is handed to the event pane at once as well.
    void PushRequest(int kind, int id, int flags, int remove);

    // 1 while a portion is being handed over.
    int IsProcessing() const { return m_processing.load(); }
    // Requests not yet drained and vehicles pending (the latter is the
    // worker's: exact only while it waits).
    size_t QueuedRequests() const;
    size_t PendingVehicles() const { return m_pendingCount.load(); }
    realtime::CheckScope GetCheckScope() const;

    // Test hook, called on the worker between reading the check scope and
    // resetting it (null: none).
    void SetScopeTakenHook(std::function<void()> hook) { m_scopeTakenHook = std::move(hook); }

    // The vehicle ids of a request, filtered (kind 3: the id itself).
    static std::vector<int> ExpandRequest(const realtime::RealRequest& request);

private:
    class CReceiver;
    static uint32_t ThreadMain(void* self);
    void Drain();
    void HandOverPortion();

    CThreadBase m_thread;
    std::atomic<int> m_processing{0};
    std::atomic<int> m_stopRequest{0};
    mutable CMutexLock m_requestLock;
    std::deque<realtime::RealRequest> m_requests; // request lock
    size_t m_expanding = 0;                       // request lock: taken, not yet pending
    realtime::CheckScope m_check;                 // request lock
    std::map<int, uint8_t> m_pending;             // worker thread
    std::atomic<size_t> m_pendingCount{0};
    std::function<void()> m_scopeTakenHook; // set before use (tests)
    std::unique_ptr<CReceiver> m_receiver;
    wnd::TargetId m_target = wnd::kNoTarget;
};
