/*
 * Plays the receiving end of two TCP links: a line-based session link that checks logins and takes
 * pushed events, and a link that collects fixed-size alarm records. ServeSession and ServeRecords
 * each handle one connection and write what they see into state shared under m_lock. They signal
 * m_changed when a count that the Wait methods test may have moved. Callers push events or drop
 * links through the same peer tables, which a connection enters when its serving starts and leaves
 * before its serving function returns.
 */
#include "tools/platform-sim/alarm_centre.h"

#include "base/centre_wire.h"
#include "base/sock.h"
#include "tools/platform-sim/fleet.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace sim {

namespace {
constexpr int kCentreSendMs = 1000;
constexpr int kCentreRecvWaitMs = 100;
constexpr size_t kCentreMaxLine = 4096;
} // namespace

namespace {
// A shutdown only: the peer sees the connection go at once, and the serving
// thread reads the end and closes the socket itself. Closing it here would
// free its number while that thread still waits on it, and a new connection
// given the same number would be read by the old connection's thread.
void DropCentreConnection(TcpAcceptor::Connection& connection)
{
    if (connection.Socket() >= 0)
        ::shutdown(connection.Socket(), SHUT_RDWR);
}
} // namespace

// The lock, tables and counters are declared after the acceptors and so are destroyed before them.
// Stopping here ends the serving while those members still exist.
AlarmCentre::~AlarmCentre()
{
    Stop();
}

bool AlarmCentre::Start(const std::string& bindAddress, uint16_t sessionPort, uint16_t recordPort)
{
    if (!m_sessions.Start(bindAddress, sessionPort, [this]() -> TcpAcceptor::Serve {
            return [this](TcpAcceptor::Connection& c) { ServeSession(c); };
        }))
        return false;
    if (!m_records.Start(bindAddress, recordPort, [this]() -> TcpAcceptor::Serve {
            return [this](TcpAcceptor::Connection& c) { ServeRecords(c); };
        })) {
        // Both ports or neither: a centre without its record port must not go on taking logins.
        m_sessions.Stop();
        return false;
    }
    return true;
}

// Counters, passwords and received records are kept, so they can still be read after the stop, and
// a later Start counts on from them.
void AlarmCentre::Stop()
{
    m_sessions.Stop();
    m_records.Stop();
}

void AlarmCentre::SetAccount(const std::string& user, const std::string& password)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_user = user;
    m_password = password;
}

void AlarmCentre::SetCustomer(const std::string& number, const std::string& name)
{
    // Sessions already logged in are not told: the table is sent once, in the reply to a login. A
    // number set twice keeps the later name.
    std::lock_guard<std::mutex> guard(m_lock);
    m_customers[number] = name;
}

bool AlarmCentre::SendLine(TcpAcceptor::Connection& connection, const std::string& line)
{
    // One lock for all connections keeps an event and a login reply from mixing on a socket. Where
    // m_lock is needed too, it is taken first; keep that order, or two senders can deadlock.
    std::lock_guard<std::mutex> guard(m_sendLock);
    const int fd = connection.Socket();
    return fd >= 0 && SendAll(fd, line.data(), line.size(), kCentreSendMs);
}

int AlarmCentre::PushEvent(int eventCode, const _tagCentreEventRecord& record)
{
    // The record goes as hex because its raw bytes could hold a newline, which ends a line on this
    // link.
    const std::string line = "EVT " + std::to_string(eventCode) + " " +
                             centre_wire::ToHex(std::string_view(reinterpret_cast<const char*>(&record), sizeof record)) +
                             "\n";
    // Held across the sends, so that no session can leave m_peers while its connection is in use.
    // The result counts successful sends, not events the peer has read.
    std::lock_guard<std::mutex> guard(m_lock);
    int reached = 0;
    for (auto& [connection, peer] : m_peers)
        if (peer.loggedIn && SendLine(*connection, line))
            ++reached;
    return reached;
}

// The entries stay in m_peers until the serving threads notice the end, so LoggedIn may still
// count them just after this returns.
void AlarmCentre::DropSessions()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_peers)
        DropCentreConnection(*entry.first);
}

void AlarmCentre::DropRecordConnections()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (TcpAcceptor::Connection* connection : m_recordPeers)
        DropCentreConnection(*connection);
}

void AlarmCentre::ServeSession(TcpAcceptor::Connection& connection)
{
    if (connection.Socket() < 0)
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_peers[&connection] = SessionPeer{&connection, false};
    }
    std::string pending;
    char buffer[2048];
    bool done = false;
    while (!done && !m_sessions.Stopping()) {
        const int fd = connection.Socket();
        if (fd < 0)
            break;
        // The short wait returns 0 when nothing came, which lets the loop look at Stopping again
        // about every 100 ms.
        const int got = SockRecvWait(fd, buffer, sizeof buffer, kCentreRecvWaitMs);
        if (got < 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
        // Checked before lines are taken out, so the limit covers everything pending: complete
        // lines that together pass 4096 bytes end the session too.
        if (pending.size() > kCentreMaxLine)
            break;
        size_t end;
        while (!done && (end = pending.find('\n')) != std::string::npos) {
            const auto line = centre_wire::ParseLine(std::string_view(pending).substr(0, end));
            pending.erase(0, end + 1);
            // Malformed lines and other verbs are skipped without an answer, and the session goes
            // on.
            if (!line || line->verb != "LOGIN")
                continue;
            const auto user = centre_wire::FromHex(line->a);
            const auto password = centre_wire::FromHex(line->b);
            std::unique_lock<std::mutex> guard(m_lock);
            // Recorded before the check, so refused attempts are listed too; a password that
            // cannot be decoded is listed as an empty string.
            m_loginPasswords.push_back(password.value_or(std::string()));
            if (!user || !password || *user != m_user || *password != m_password) {
                ++m_refusals;
                // Released before the send, so that a slow peer does not hold up the rest of the
                // centre. A waiter can therefore see the refusal before the client has its NO.
                guard.unlock();
                m_changed.notify_all();
                SendLine(connection, "NO\n");
                done = true;
                break;
            }
            std::string reply = "OK\n";
            for (const auto& [number, name] : m_customers)
                reply += "NAME " + centre_wire::ToHex(number) + " " + centre_wire::ToHex(name) + "\n";
            // Sent under m_lock and before loggedIn is set: PushEvent needs the same lock, so no
            // event can come ahead of the OK and NAME lines.
            SendLine(connection, reply);
            m_peers[&connection].loggedIn = true;
            ++m_logins;
            guard.unlock();
            m_changed.notify_all();
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Must happen before returning, as the table holds a bare pointer to the connection. The
        // signal after it wakes a WaitLoggedIn that waits for fewer sessions.
        m_peers.erase(&connection);
    }
    m_changed.notify_all();
}

void AlarmCentre::ServeRecords(TcpAcceptor::Connection& connection)
{
    if (connection.Socket() < 0)
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_recordPeers.push_back(&connection);
        ++m_recordConnections;
    }
    m_changed.notify_all();
    Record record{};
    // Stays false, so the rest of a record is ended by its arrival, a failure or the 2000 ms
    // limit, not by a stop.
    std::atomic<bool> never{false};
    while (!m_records.Stopping()) {
        const int fd = connection.Socket();
        if (fd < 0)
            break;
        // Records arrive whole; an idle connection is kept open.
        const int first = SockRecvWait(fd, record.data(), 1, kCentreRecvWaitMs);
        if (first == 0)
            continue;
        // The first byte is waited for alone, so an idle link costs nothing, while a record once
        // begun must be completed. A partial one is dropped with its connection.
        if (first < 0 || !RecvAll(fd, record.data() + 1, record.size() - 1, 2000, never))
            break;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_received.push_back(record);
        }
        m_changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::erase(m_recordPeers, &connection);
    }
}

template <class Pred>
bool AlarmCentre::WaitFor(int ms, Pred pred)
{
    // The predicate runs with m_lock held, so it must read the members directly: calling LoggedIn
    // or another locking getter from it would lock the mutex twice.
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::milliseconds(ms), pred);
}

int AlarmCentre::LoggedIn()
{
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    for (const auto& entry : m_peers)
        count += entry.second.loggedIn ? 1 : 0;
    return count;
}

int AlarmCentre::Logins()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_logins;
}

int AlarmCentre::Refusals()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_refusals;
}

int AlarmCentre::RecordConnections()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_recordConnections;
}

std::vector<std::string> AlarmCentre::LoginPasswords()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loginPasswords;
}

std::vector<AlarmCentre::Record> AlarmCentre::Records()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
}

bool AlarmCentre::WaitLoggedIn(int count, int ms)
{
    // Compares for equality, so it can also wait for sessions to go, down to 0. The other waits
    // use totals that only grow and accept a higher count.
    return WaitFor(ms, [&] {
        int n = 0;
        for (const auto& entry : m_peers)
            n += entry.second.loggedIn ? 1 : 0;
        return n == count;
    });
}

bool AlarmCentre::WaitLogins(int count, int ms)
{
    return WaitFor(ms, [&] { return m_logins >= count; });
}

bool AlarmCentre::WaitRefusals(int count, int ms)
{
    return WaitFor(ms, [&] { return m_refusals >= count; });
}

bool AlarmCentre::WaitRecords(size_t count, int ms)
{
    return WaitFor(ms, [&] { return m_received.size() >= count; });
}

bool AlarmCentre::WaitRecordConnections(int count, int ms)
{
    return WaitFor(ms, [&] { return m_recordConnections >= count; });
}

_tagCentreEventRecord AlarmCentre::MakeEvent(const std::string& customer, char qualifier, const std::string& code,
                                             char placeable)
{
    // Starts all zero, so short texts are padded with zeros. Longer ones are cut, and a text that
    // fills its field has no terminator.
    _tagCentreEventRecord record{};
    record.cPlaceable = placeable;
    std::memcpy(record.szCustomer, customer.data(), std::min(customer.size(), sizeof record.szCustomer));
    record.cQualifier = qualifier;
    std::memcpy(record.szCode, code.data(), std::min(code.size(), sizeof record.szCode));
    return record;
}

bool StartDemoAlarmCentre(AlarmCentre& centre, Fleet& fleet)
{
    int customers = 0;
    for (const FleetVehicle& vehicle : fleet.Vehicles()) {
        // Stops at the sixth vehicle, after five have been entered; a smaller fleet gives fewer
        // customers.
        if (customers++ == 5)
            break;
        centre.SetCustomer(vehicle.deviceId.substr(0, sizeof(_tagCentreEventRecord::szCustomer)),
                           "Customer " + vehicle.name);
    }
    const bool started = centre.Start("127.0.0.1", kCentreDefaultSessionPort, kCentreRecordPort);
    std::printf("platform-sim alarm centre %s\n", started ? "on ports 6906 and 7100" : "could not take its ports");
    std::fflush(stdout);
    return started;
}

} // namespace sim
