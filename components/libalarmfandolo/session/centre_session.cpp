/*
 * Keeps a login session with the centre alive on a thread of its own. Start launches Run, which
 * calls ServeOnce once per connection and decides from its Ending whether to dial again, wait for
 * the stop or leave. ServeOnce cuts the received bytes into lines, fills the customer table and
 * makes the callbacks on that same thread, without holding m_lock. That lock covers the stop flag,
 * the socket and the customers, which other threads reach through Stop and FindCustomer;
 * m_reported belongs to the session thread alone.
 */
#include "components/libalarmfandolo/session/centre_session.h"

#include "base/centre_records.h"
#include "base/sock.h"
#include "base/centre_wire.h"

#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <utility>

namespace {
constexpr int kSessionRecvWaitMs = 200;
// Bounds only the unfinished rest of a line, since complete lines are taken out before the check.
constexpr size_t kSessionMaxLine = 4096;
} // namespace

// A zero or negative time-out becomes 2000 ms. The value limits connecting and sending, and is
// also the pause between dials.
CentreSession::CentreSession(LIBALARM_LinkStateCallback linkState, LIBALARM_EventCallback event, std::string host,
                             int port, std::string user, std::string password, int timeoutMs)
    : m_linkState(linkState), m_event(event), m_host(std::move(host)), m_port(port), m_user(std::move(user)),
      m_password(std::move(password)), m_timeoutMs(timeoutMs > 0 ? timeoutMs : 2000)
{
}

CentreSession::~CentreSession()
{
    Stop();
}

void CentreSession::Start()
{
    m_thread = std::thread([this] { Run(); });
}

// The flag and the socket are handled under one lock, so either this sees the socket ServeOnce
// stored or ServeOnce sees the flag. The socket is only shut down here; ServeOnce closes it. A
// second call, as from the destructor, finds nothing to join.
void CentreSession::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
        if (m_socket >= 0)
            ::shutdown(m_socket, SHUT_RDWR);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool CentreSession::FindCustomer(const std::string& number, std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_customers.find(number);
    if (found == m_customers.end())
        return false;
    name = found->second;
    return true;
}

// True once m_stop is set; 0 ms merely polls the flag.
bool CentreSession::WaitStopped(int ms)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stop; });
}

// Passes on changes only: a centre that was never reached causes no call, and a drop after login
// causes a single 0.
void CentreSession::ReportLink(int state)
{
    if (state == m_reported)
        return;
    m_reported = state;
    if (m_linkState)
        m_linkState(state);
}

void CentreSession::Run()
{
    for (;;) {
        const Ending ending = ServeOnce();
        if (ending == Ending::kStopped)
            break;
        ReportLink(0);
        if (ending == Ending::kRefused) {
            // The same user and password would be refused again: the session
            // waits for its end (new settings open a new session).
            std::unique_lock<std::mutex> guard(m_lock);
            m_wake.wait(guard, [this] { return m_stop; });
            break;
        }
        if (WaitStopped(m_timeoutMs))
            break;
    }
    // Reports the link down after kStopped; the other endings have already done so. Stop joins
    // this thread, so the report comes before Stop returns.
    ReportLink(0);
}

CentreSession::Ending CentreSession::ServeOnce()
{
    SOCKET s = INVALID_SOCKET;
    if (m_port <= 0 || m_port > 65535 ||
        SockConnectHost(s, m_host.c_str(), static_cast<uint16_t>(m_port), m_timeoutMs) != 0)
        return WaitStopped(0) ? Ending::kStopped : Ending::kDropped;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Stop may have come during the connect, when m_socket was still -1 and there was nothing
        // to shut down.
        if (m_stop) {
            SockClose(s);
            return Ending::kStopped;
        }
        m_socket = s;
    }
    const std::string login = "LOGIN " + centre_wire::ToHex(m_user) + " " + centre_wire::ToHex(m_password) + "\n";
    bool stopped = false;
    bool refused = false;
    if (SockSendAll(s, login.data(), static_cast<int>(login.size()), m_timeoutMs) == static_cast<int>(login.size())) {
        std::string pending;
        char buffer[2048];
        for (;;) {
            if (WaitStopped(0)) {
                stopped = true;
                break;
            }
            const int got = SockRecvWait(s, buffer, sizeof buffer, kSessionRecvWaitMs);
            if (got < 0)
                break;
            pending.append(buffer, static_cast<size_t>(got));
            size_t end;
            // One receive can hold several lines or part of one: "OK\nNAME 4" handles OK and keeps
            // "NAME 4" for the next bytes.
            while ((end = pending.find('\n')) != std::string::npos) {
                const auto line = centre_wire::ParseLine(std::string_view(pending).substr(0, end));
                pending.erase(0, end + 1);
                if (!line)
                    continue;
                if (line->verb == "OK") {
                    ReportLink(1);
                } else if (line->verb == "NO") {
                    refused = true;
                    break;
                } else if (line->verb == "NAME") {
                    const auto number = centre_wire::FromHex(line->a);
                    const auto name = centre_wire::FromHex(line->b);
                    if (number && name) {
                        std::lock_guard<std::mutex> guard(m_lock);
                        m_customers[*number] = *name;
                    }
                } else if (line->verb == "EVT" && m_reported) {
                    char* tail = nullptr;
                    const long code = std::strtol(line->a.c_str(), &tail, 10);
                    if (tail == line->a.c_str() || *tail != '\0')
                        continue;
                    const auto record = centre_wire::FromHex(line->b);
                    // A full-size record is passed on and an empty field becomes null; a record of
                    // another length is dropped.
                    if (record && record->size() == sizeof(_tagCentreEventRecord))
                        m_event ? m_event(static_cast<int>(code), record->data()) : void();
                    else if (line->b.empty() && m_event)
                        m_event(static_cast<int>(code), nullptr);
                }
            }
            if (refused || pending.size() > kSessionMaxLine)
                break;
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Cleared before the close, so Stop cannot shut down a descriptor number that has since
        // been reused.
        m_socket = -1;
    }
    SockClose(s);
    // If Stop's shutdown ends the receive first, this returns kDropped; Run then finds m_stop set
    // and does not dial again.
    if (stopped)
        return Ending::kStopped;
    return refused ? Ending::kRefused : Ending::kDropped;
}
