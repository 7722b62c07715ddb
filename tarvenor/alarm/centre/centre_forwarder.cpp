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

void CentreForwarder::Queue(uint32_t address, const char* device, int code)
{
    Job job;
    job.queuedAt = QueueClockNow();
    job.address = address;
    job.code = static_cast<uint16_t>(code);
    job.abandoned = false;
    std::memcpy(job.device, device, sizeof job.device);
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stop)
            m_stop = false;
        if (!m_thread.joinable()) {
            m_jobs.reserve(kReserved);
            m_thread = std::thread([this] { Run(); });
        }
        if (m_jobs.size() - m_head >= kMaxQueued) {
            ++m_head;
            ++m_dropped;
            if (m_head >= kMaxQueued / 4) {
                m_jobs.erase(m_jobs.begin(), m_jobs.begin() + static_cast<std::ptrdiff_t>(m_head));
                m_head = 0;
            }
        }
        m_jobs.push_back(job);
        // Only a sleeping worker needs the call, and only the first record
        // after its sleep makes it.
        wake = m_waiting;
        m_waiting = false;
    }
    if (wake)
        m_wake.notify_one();
}

void CentreForwarder::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
        m_dropped += m_jobs.size() - m_head;
        m_jobs.clear();
        m_head = 0;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

uint64_t CentreForwarder::Sent() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sent;
}

uint64_t CentreForwarder::Dropped() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dropped;
}

bool CentreForwarder::Idle() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_jobs.size() == m_head && !m_busy;
}

size_t CentreForwarder::Queued() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_jobs.size() - m_head;
}

size_t CentreForwarder::DropWaitingFor(const Job& failed)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto waiting = m_jobs.begin() + static_cast<std::ptrdiff_t>(m_head);
    const auto kept =
        std::remove_if(waiting, m_jobs.end(), [&](const Job& job) { return job.address == failed.address; });
    const auto dropped = static_cast<size_t>(m_jobs.end() - kept);
    m_jobs.erase(kept, m_jobs.end());
    m_dropped += dropped;
    return dropped;
}

void CentreForwarder::Run()
{
    // Everything queued is taken at once and sent in order: the queueing
    // thread meets the lock once per batch, not twice per record.
    std::vector<Job> batch;
    batch.reserve(kReserved);
    std::vector<_tagCentreAlarmRecord> run;
    run.reserve(kRunRecords);
    const auto due = [this] { return m_stop || m_jobs.size() > m_head; };
    for (;;) {
        size_t first = 0;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // After a batch the worker lingers a moment before it asks to be
            // woken: the records of a burst queued meanwhile cost the queueing
            // (main) thread no wake-up call each; a record after a pause
            // wakes it at once.
            if (!due())
                m_wake.wait_for(guard, kLinger, due);
            if (!due()) {
                m_waiting = true; // the next Queue clears it and wakes the worker
                m_wake.wait(guard, due);
                m_waiting = false;
            }
            if (m_stop)
                break;
            // The emptied batch goes back with its room for the next burst.
            batch.swap(m_jobs);
            first = m_head;
            m_head = 0;
            m_busy = true;
        }
        uint64_t sent = 0;
        for (size_t done = first; done < batch.size() && !m_stop.load();) {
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
            const size_t taken = Deliver(job, run);
            sent += taken;
            if (taken == run.size()) {
                done = end;
                continue;
            }
            // The centre did not take a record: what waits for the same
            // address would only wait longer for the same fate. The gaps are
            // counted as dropped below with the rest of the batch.
            const size_t failed = done + taken;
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
            m_dropped += batch.size() - first - sent;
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
