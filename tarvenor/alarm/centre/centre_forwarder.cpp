#include "tarvenor/alarm/centre/centre_forwarder.h"

#include "base/sock.h"
#include "tarvenor/alarm/centre/centre_rules.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <time.h>

namespace {

// The monotonic clock at its tick's resolution (a few milliseconds, far
// below the age limit) at a fraction of the precise clock's cost: every
// pushed alarm reads it on the main thread.
std::chrono::steady_clock::time_point QueueClockNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) +
                                                 std::chrono::nanoseconds(now.tv_nsec));
}

// How far `n` (a count, or a record's number) lies beyond the bound.
uint64_t BeyondBound(uint64_t n)
{
    return n > CentreForwarder::kMaxQueued ? n - CentreForwarder::kMaxQueued : 0;
}

} // namespace

CentreForwarder::CentreForwarder(std::chrono::milliseconds maxAge) : m_maxAge(maxAge) {}

CentreForwarder::~CentreForwarder()
{
    Stop();
}

uint32_t CentreForwarder::Address(const std::string& host, uint16_t port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = 0; i < m_addresses.size(); ++i)
        if (m_addresses[i].host == host && m_addresses[i].port == port)
            return static_cast<uint32_t>(i);
    m_addresses.push_back(Endpoint{host, port});
    return static_cast<uint32_t>(m_addresses.size() - 1);
}

void CentreForwarder::StartWorker()
{
    // Zeroed here, so that no alarm later pays for the ring's first touch.
    if (!m_ring)
        m_ring = std::make_unique<Slot[]>(kRingSlots);
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
}

void CentreForwarder::Queue(uint32_t address, const char* device, int code)
{
    if (!m_thread.joinable())
        StartWorker();
    Job job{};
    job.queuedAt = QueueClockNow();
    job.address = address;
    job.code = static_cast<uint16_t>(code);
    job.abandoned = false;
    std::memcpy(job.device, device, sizeof job.device);
    uint64_t words[kSlotWords];
    std::memcpy(words, &job, sizeof words);
    const uint64_t tail = m_tail.load(std::memory_order_relaxed);
    Slot& slot = m_ring[tail & (kRingSlots - 1)];
    // A worker still copying this slot's old record and reading any of these
    // words also reads a tail of at least `tail` after its copy (its acquire
    // fence), which puts that record past the bound.
    std::atomic_thread_fence(std::memory_order_release);
    for (size_t i = 0; i < kSlotWords; ++i)
        slot.words[i].store(words[i], std::memory_order_relaxed);
    // The new tail is ordered before the sleep flag is read, and the worker
    // reads the tail after raising the flag: one of the two sees the other.
    m_tail.exchange(tail + 1, std::memory_order_seq_cst);
    if (m_sleeping.load(std::memory_order_seq_cst))
        Wake();
}

void CentreForwarder::Wake()
{
    {
        // Under the lock the worker raised the flag with: it is either
        // waiting by now or still to look at the tail.
        std::lock_guard<std::mutex> guard(m_sleepLock);
        // Only the first record after the sleep makes the call.
        m_sleeping = false;
    }
    m_wake.notify_one();
}

void CentreForwarder::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_sleepLock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Nothing takes from the ring now: what waits is dropped.
    std::lock_guard<std::mutex> guard(m_lock);
    const uint64_t tail = m_tail.load(std::memory_order_relaxed);
    m_dropped += tail - m_head;
    m_head = tail;
}

uint64_t CentreForwarder::Sent() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sent;
}

uint64_t CentreForwarder::Dropped() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // With those past the bound that the worker has not come to yet.
    const uint64_t waiting = m_tail.load() - m_head;
    return m_dropped + BeyondBound(waiting);
}

bool CentreForwarder::Idle() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_tail.load() == m_head && !m_busy;
}

size_t CentreForwarder::Queued() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const uint64_t waiting = m_tail.load() - m_head;
    return static_cast<size_t>(waiting - BeyondBound(waiting));
}

void CentreForwarder::DropWaitingFor(const Job& failed)
{
    m_abandonBefore[failed.address] = m_tail.load(std::memory_order_acquire);
}

bool CentreForwarder::WaitForRecords(uint64_t next)
{
    const auto due = [&] { return m_stop || m_tail.load() != next; };
    std::unique_lock<std::mutex> guard(m_sleepLock);
    // After a batch the worker lingers a moment before it asks to be woken:
    // the records of a burst queued meanwhile cost the queueing (main)
    // thread no wake-up call each; a record after a pause wakes it at once.
    if (!due())
        m_wake.wait_for(guard, kLinger, due);
    if (!due()) {
        m_sleeping = true; // the next Queue clears it and wakes the worker
        m_wake.wait(guard, due);
        m_sleeping = false;
    }
    return !m_stop;
}

uint64_t CentreForwarder::Take(uint64_t next, std::vector<Job>& batch)
{
    const uint64_t queued = m_tail.load(std::memory_order_acquire);
    const uint64_t first = std::max(next, BeyondBound(queued));
    batch.resize(static_cast<size_t>(queued - first));
    for (uint64_t seq = first; seq < queued; ++seq) {
        const Slot& slot = m_ring[seq & (kRingSlots - 1)];
        uint64_t words[kSlotWords];
        for (size_t i = 0; i < kSlotWords; ++i)
            words[i] = slot.words[i].load(std::memory_order_relaxed);
        std::memcpy(&batch[static_cast<size_t>(seq - first)], words, sizeof words);
    }
    // The records taken are those within the bound now. A slot written again
    // during the copy belonged to a record past it (see Queue), so what is
    // kept was copied whole.
    std::atomic_thread_fence(std::memory_order_acquire);
    const uint64_t kept = std::min(queued, std::max(first, BeyondBound(m_tail.load(std::memory_order_relaxed))));
    batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(kept - first));
    if (!m_abandonBefore.empty()) {
        for (size_t i = 0; i < batch.size(); ++i) {
            const auto found = m_abandonBefore.find(batch[i].address);
            if (found != m_abandonBefore.end() && kept + i < found->second)
                batch[i].abandoned = true;
        }
        std::erase_if(m_abandonBefore, [queued](const auto& entry) { return entry.second <= queued; });
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_dropped += kept - next;
    m_head = queued;
    m_busy = true;
    return queued;
}

void CentreForwarder::Run()
{
    // Everything waiting is taken at once and sent in order.
    std::vector<Job> batch;
    batch.reserve(kMaxQueued);
    std::vector<_tagCentreAlarmRecord> run;
    run.reserve(kRunRecords);
    m_abandonBefore.clear();
    uint64_t taken = 0; // records taken or dropped so far
    {
        std::lock_guard<std::mutex> guard(m_lock);
        taken = m_head;
    }
    while (WaitForRecords(taken)) {
        taken = Take(taken, batch);
        uint64_t sent = 0;
        for (size_t done = 0; done < batch.size() && !m_stop.load();) {
            const Job& job = batch[done];
            if (!Live(job)) {
                ++done;
                continue;
            }
            // This record and the live ones for the same address right
            // behind it go in one send.
            run.clear();
            size_t end = done;
            for (; end < batch.size() && run.size() < kRunRecords; ++end) {
                const Job& next = batch[end];
                if (next.address != job.address || !Live(next))
                    break;
                run.push_back(centre_rules::BuildAlarmRecord(next.device, next.code));
            }
            const size_t whole = Deliver(job, run);
            sent += whole;
            if (whole == run.size()) {
                done = end;
                continue;
            }
            // The centre did not take a record: what waits for the same
            // address would only wait longer for the same fate. The gaps are
            // counted as dropped below with the rest of the batch.
            const size_t failed = done + whole;
            DropWaitingFor(batch[failed]);
            for (size_t later = failed + 1; later < batch.size(); ++later)
                if (batch[later].address == job.address)
                    batch[later].abandoned = true;
            done = failed + 1;
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_busy = false;
            m_sent += sent;
            // What a stop left in hand is dropped with the queue.
            m_dropped += batch.size() - sent;
        }
        batch.clear();
    }
    CloseConnection();
}

bool CentreForwarder::ConnectTo(uint32_t address)
{
    CloseConnection();
    Endpoint endpoint;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (address < m_addresses.size())
            endpoint = m_addresses[address];
    }
    SOCKET s = INVALID_SOCKET;
    if (endpoint.host.empty() || SockConnectHost(s, endpoint.host.c_str(), endpoint.port, kConnectMs) != 0)
        return false;
    m_socket = s;
    m_connected = address;
    return true;
}

void CentreForwarder::CloseConnection()
{
    if (m_socket >= 0)
        SockClose(m_socket);
    m_socket = -1;
}

bool CentreForwarder::Live(const Job& job) const
{
    return !job.abandoned && QueueClockNow() - job.queuedAt < m_maxAge;
}

size_t CentreForwarder::SendSome(const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        if (SockSelect(m_socket, kSockWaitWrite, kSendMs) <= 0)
            break;
        const int result = SockSendRaw(m_socket, data + done, static_cast<int>(size - done));
        if (result <= 0)
            break;
        done += static_cast<size_t>(result);
    }
    return done;
}

size_t CentreForwarder::Deliver(const Job& job, const std::vector<_tagCentreAlarmRecord>& run)
{
    // A record for another address than the open connection's goes there.
    if (m_socket >= 0 && job.address != m_connected)
        CloseConnection();
    // The centre never writes on this port: a readable connection was closed
    // by it, and a send into it would vanish.
    if (m_socket >= 0 && SockSelect(m_socket, kSockWaitRead, 0) != 0) {
        char probe;
        if (::recv(m_socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
            CloseConnection();
    }
    if (m_socket < 0 && !ConnectTo(job.address))
        return 0;
    constexpr size_t kRecord = sizeof(_tagCentreAlarmRecord);
    const auto* bytes = reinterpret_cast<const uint8_t*>(run.data());
    const size_t size = run.size() * kRecord;
    const size_t first = SendSome(bytes, size);
    if (first == size)
        return run.size();
    // One new connection for the rest, from the first record not sent whole
    // (the centre drops the cut one with the old connection).
    const size_t whole = first / kRecord;
    if (!ConnectTo(job.address))
        return whole;
    const size_t rest = size - whole * kRecord;
    const size_t second = SendSome(bytes + whole * kRecord, rest);
    if (second == rest)
        return run.size();
    CloseConnection();
    return whole + second / kRecord;
}
