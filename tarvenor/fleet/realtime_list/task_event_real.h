#pragma once
// The real-time list's worker: takes add and remove requests (every vehicle,
// a group's, one vehicle, a tree's), expands them into pending vehicle ids
// and, every 20 ms, delivers at most 400 additions and 400 removals to the
// event pane (event_pane_link.h). The latest request for a vehicle wins:
// adding a vehicle that waits to be removed takes it off the removals, and
// the other way round. While there is no event pane, requests stay pending.
#include "base/mutex_lock.h"
#include "base/thread_base.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class CTaskEventReal {
public:
    static constexpr int kPassMs = 20;
    static constexpr int kBatchMax = 400;
    static constexpr int kKindAll = 1;
    static constexpr int kKindGroup = 2;
    static constexpr int kKindVehicle = 3;
    static constexpr int kKindTreeEntry = 4;

    CTaskEventReal();
    ~CTaskEventReal(); // stops the worker
    CTaskEventReal(const CTaskEventReal&) = delete;
    CTaskEventReal& operator=(const CTaskEventReal&) = delete;

    bool Start();
    // Asks the worker to end after its current pass.
    void RequestStop() { m_thread.RequestStop(); }
    void Stop();
    // True while a batch is being delivered.
    bool IsBusy() const { return m_busy.load(); }

    void AddRequest(int kind, int id, int online, int remove);
    // Requests not yet expanded, and vehicle ids waiting to be delivered.
    void GetBacklog(size_t& requests, size_t& adds, size_t& removes) const;

    // The vehicle ids a request names, filtered by online state (0x1 online,
    // 0x10 offline, -1 all); ascending by the model's order.
    static std::vector<int> ExpandRequest(int kind, int id, int online);

private:
    struct Request {
        int kind;
        int id;
        int online;
        int remove;
    };
    struct Pending {
        bool remove;
        uint64_t sequence;
    };
    static uint32_t ThreadMain(void* self);
    void Pass();
    void Queue(const std::vector<int>& ids, bool remove);
    std::vector<int> TakeBatch(std::map<uint64_t, int>& queue);

    CThreadBase m_thread;
    std::atomic<bool> m_busy{false};
    mutable CMutexLock m_lock;             // guards everything below
    std::vector<Request> m_requests;
    size_t m_expanding = 0;                // taken by the pass, not yet queued
    std::map<int, Pending> m_pending;      // vehicle id -> its latest request
    std::map<uint64_t, int> m_adds;        // in request order
    std::map<uint64_t, int> m_removes;
    uint64_t m_sequence = 0;
};
