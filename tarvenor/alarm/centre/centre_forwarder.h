#pragma once
// Sends forwarded alarm records to the centre's record port on a worker of
// its own, in the order they were queued: connect within 2000 ms when not
// connected (a failure drops that record), send within 1000 ms, and when a
// send does not complete one new connection and one resend of what was not
// sent whole. Records queued together for one address go in one send of up
// to kRunRecords. The connection stays open for the next records. The main
// thread only queues.
// An unreachable or stalled centre costs seconds per attempt, so the queue is
// bounded (the oldest record goes first), a record older than the age limit
// is dropped unsent, and a failed record takes with it the records for the
// same address that were waiting behind it: the next alarm tries again. The
// bound holds a burst of pushed alarms whole, so a centre that takes records
// gets every one, in order.
// Queueing costs the main thread neither a lock nor a call: it writes a
// 24-byte job (address number, device bytes, code, time) into a ring and
// moves the tail; the 152-byte record is built on the worker. One thread
// queues (Queue and Stop are the main thread's). The ring has room beyond
// the bound, so the bound needs nothing of the queueing side: the worker
// takes everything waiting at once, and what had kMaxQueued records queued
// after it by then was dropped. Only a worker asleep with nothing queued is
// woken, and a burst wakes it once (it lingers for more after a batch before
// it sleeps).
#include "base/centre_records.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class CentreForwarder {
public:
    static constexpr int kConnectMs = 2000;
    static constexpr int kSendMs = 1000;
    static constexpr size_t kMaxQueued = 20'000;
    static constexpr size_t kRunRecords = 64;
    // The ring's slots: a power of two above the bound, so that a slot is
    // written again only once its record is past the bound.
    static constexpr size_t kRingSlots = 32'768;
    static_assert((kRingSlots & (kRingSlots - 1)) == 0 && kRingSlots > kMaxQueued);
    static constexpr std::chrono::milliseconds kMaxAge{60'000};
    // How long the worker waits for more records after a batch before a
    // record must wake it.
    static constexpr std::chrono::milliseconds kLinger{2};

    explicit CentreForwarder(std::chrono::milliseconds maxAge = kMaxAge);
    ~CentreForwarder(); // Stop
    CentreForwarder(const CentreForwarder&) = delete;
    CentreForwarder& operator=(const CentreForwarder&) = delete;

    // The number of host:port for Queue; each address is kept for the
    // forwarder's life.
    uint32_t Address(const std::string& host, uint16_t port);
    // Queues the record of a device number's first kCentreDeviceBytes bytes
    // and a centre code for an address of Address (the worker starts on
    // first use).
    void Queue(uint32_t address, const char* device, int code);
    // Ends the worker after the record in hand, drops what is queued and
    // closes the connection.
    void Stop();

    // Records sent whole, and records dropped (tests and the benchmark).
    uint64_t Sent() const;
    uint64_t Dropped() const;
    // True once everything queued so far was sent or dropped.
    bool Idle() const;
    // Records waiting (not counting those the worker has in hand).
    size_t Queued() const;

private:
    static constexpr size_t kCacheLine = 64;
    struct Job {
        std::chrono::steady_clock::time_point queuedAt;
        uint32_t address;
        uint16_t code;
        bool abandoned;  // dropped after a failure for its address
        char device[kCentreDeviceBytes];
    };
    static_assert(sizeof(Job) == 24, "a job stays small: the main thread writes one per alarm");
    // A job as words: the worker may copy a slot while the main thread
    // writes it again (its record is then past the bound and the copy is
    // thrown away), which atomic words make a defined race.
    static constexpr size_t kSlotWords = sizeof(Job) / sizeof(uint64_t);
    struct Slot {
        std::atomic<uint64_t> words[kSlotWords];
    };
    static_assert(sizeof(Slot) == sizeof(Job));
    struct Endpoint {
        std::string host;
        uint16_t port = 0;
    };
    void StartWorker();
    // A sleeping worker is told to look.
    void Wake();
    void Run();
    // Worker: waits for a record after the first `next` records, lingering
    // first; false on a stop.
    bool WaitForRecords(uint64_t next);
    // Worker: moves the records waiting after the first `next` into batch
    // (the ones past the bound are dropped) and returns the new `next`.
    uint64_t Take(uint64_t next, std::vector<Job>& batch);
    // Drops the records for this address waiting now (when the worker takes them).
    void DropWaitingFor(const Job& failed);
    // Not dropped after a failure and younger than the age limit.
    bool Live(const Job& job) const;
    // Sends the run (records for the job's address); how many records went whole.
    size_t Deliver(const Job& job, const std::vector<_tagCentreAlarmRecord>& run);
    // Bytes sent on the connection before it stalled or failed.
    size_t SendSome(const uint8_t* data, size_t size);
    bool ConnectTo(uint32_t address);
    void CloseConnection();

    // The queueing thread's line: records queued so far, written by each
    // Queue and read by the worker once or twice a batch.
    alignas(kCacheLine) std::atomic<uint64_t> m_tail{0};
    std::unique_ptr<Slot[]> m_ring;
    std::thread m_thread;
    // Read by each Queue, written only around the worker's sleeps and stops.
    alignas(kCacheLine) std::atomic<bool> m_sleeping{false};
    std::atomic<bool> m_stop{false};
    alignas(kCacheLine) std::mutex m_sleepLock;
    std::condition_variable m_wake;
    // The worker's account, for the readers above (Queue never takes m_lock).
    alignas(kCacheLine) mutable std::mutex m_lock;
    uint64_t m_head = 0; // records taken by the worker or dropped
    bool m_busy = false;
    uint64_t m_sent = 0;
    uint64_t m_dropped = 0;
    std::vector<Endpoint> m_addresses;
    const std::chrono::milliseconds m_maxAge;
    // Worker-owned: per address, the records before this count that wait
    // behind a failed one; the connection.
    std::unordered_map<uint32_t, uint64_t> m_abandonBefore;
    int m_socket = -1;
    uint32_t m_connected = 0; // address number of m_socket
};
