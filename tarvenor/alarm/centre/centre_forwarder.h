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
// Queueing costs the main thread a lock and a 24-byte job (address number,
// device bytes, code, time): the 152-byte record is built on the worker.
// The jobs live in two vectors reserved for the bound that the worker swaps
// whole, so neither side allocates, and the main thread wakes the worker
// only when it sleeps with nothing queued; a burst wakes it once (it
// lingers for more after a batch before it sleeps).
#include "base/centre_records.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CentreForwarder {
public:
    static constexpr int kConnectMs = 2000;
    static constexpr int kSendMs = 1000;
    static constexpr size_t kMaxQueued = 20'000;
    static constexpr size_t kRunRecords = 64;
    // Each job vector's room: the bound and the dropped front not yet cut off.
    static constexpr size_t kReserved = kMaxQueued + kMaxQueued / 4;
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
    struct Job {
        std::chrono::steady_clock::time_point queuedAt;
        uint32_t address;
        uint16_t code;
        bool abandoned;  // dropped after a failure for its address
        char device[kCentreDeviceBytes];
    };
    static_assert(sizeof(Job) == 24, "a job stays small: the main thread writes one per alarm");
    struct Endpoint {
        std::string host;
        uint16_t port = 0;
    };
    void Run();
    // Drops the waiting records for this address; how many.
    size_t DropWaitingFor(const Job& failed);
    // Not dropped after a failure and younger than the age limit.
    bool Live(const Job& job) const;
    // Sends the run (records for the job's address); how many records went whole.
    size_t Deliver(const Job& job, const std::vector<_tagCentreAlarmRecord>& run);
    // Bytes sent on the connection before it stalled or failed.
    size_t SendSome(const uint8_t* data, size_t size);
    bool ConnectTo(uint32_t address);
    void CloseConnection();

    const std::chrono::milliseconds m_maxAge;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Endpoint> m_addresses;
    // Waiting jobs are m_jobs[m_head..]: the oldest are dropped by moving
    // m_head, and the dropped front is cut off a quarter of the bound at a time.
    std::vector<Job> m_jobs;
    size_t m_head = 0;
    std::atomic<bool> m_stop{false}; // written under m_lock, read by the worker between records
    bool m_busy = false;
    bool m_waiting = false;          // the worker waits for m_wake
    uint64_t m_sent = 0;
    uint64_t m_dropped = 0;
    std::thread m_thread;
    // Worker-owned connection.
    int m_socket = -1;
    uint32_t m_connected = 0; // address number of m_socket
};
