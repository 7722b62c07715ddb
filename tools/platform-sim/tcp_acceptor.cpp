/*
 * Accepts connections on one thread and normally serves each on its own. AcceptLoop asks the
 * OnAccept callback for a serving function, then starts a worker that shares a State with the
 * worker list. m_lock guards that list and the closing of sockets, so Stop can shut down live ones
 * while workers close theirs. Stop ends the accept thread first, so no worker is added afterwards,
 * then wakes and joins the rest.
 */
#include "tools/platform-sim/tcp_acceptor.h"

#include <poll.h>
#include <sys/socket.h>

#include <system_error>

namespace sim {

namespace {

constexpr int kAcceptorPollMs = 100; // how soon the accept thread sees Stop
constexpr int kAcceptorBacklog = 64;

} // namespace

struct TcpAcceptor::Connection::State {
    explicit State(int fd) : socket(fd) {}
    Fd socket; // written only under the acceptor's lock
    std::atomic<bool> done{false};
};

TcpAcceptor::Connection::Connection(std::mutex& lock, std::shared_ptr<State> state)
    : m_lock(lock), m_state(std::move(state))
{
}

int TcpAcceptor::Connection::Socket() const
{
    return m_state->socket.Get();
}

void TcpAcceptor::Connection::Close()
{
    // Under the lock, so Stop never shuts down a number already reused.
    std::lock_guard<std::mutex> guard(m_lock);
    m_state->socket.Reset();
}

TcpAcceptor::~TcpAcceptor()
{
    Stop();
}

bool TcpAcceptor::Start(const std::string& bindAddress, uint16_t port, OnAccept onAccept)
{
    if (m_listen.Valid())
        return true;
    m_listen = BindSocket(SOCK_STREAM, bindAddress, port);
    if (!m_listen.Valid() || ::listen(m_listen.Get(), kAcceptorBacklog) != 0) {
        m_listen.Reset();
        return false;
    }
    // Read back from the socket, since with port 0 the kernel picks the number.
    m_port = LocalPort(m_listen.Get());
    m_onAccept = std::move(onAccept);
    m_stopping = false;
    m_acceptThread = std::thread(&TcpAcceptor::AcceptLoop, this);
    return true;
}

void TcpAcceptor::Stop()
{
    if (!m_listen.Valid())
        return;
    m_stopping = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Worker& w : m_workers)
            if (w.state->socket.Valid())
                ::shutdown(w.state->socket.Get(), SHUT_RDWR);
        // The workers are joined outside the lock, because each one takes it in Close before it
        // ends.
        workers.swap(m_workers);
    }
    for (Worker& w : workers)
        w.thread.join();
    m_listen.Reset();
    m_port = 0;
}

void TcpAcceptor::ReapWorkers()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->state->done.load()) {
            // done is the worker's last store, made after Close has released the lock, so this
            // join is brief although the caller holds m_lock.
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void TcpAcceptor::AcceptLoop()
{
    while (!m_stopping) {
        pollfd p{m_listen.Get(), POLLIN, 0};
        if (::poll(&p, 1, kAcceptorPollMs) <= 0)
            continue;
        Fd socket(::accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!socket.Valid())
            continue;
        // A connection accepted during a stop is dropped before m_onAccept hears of it; the Fd
        // closes it.
        if (m_stopping)
            break;
        Serve serve = m_onAccept();
        auto state = std::make_shared<Connection::State>(socket.Release());
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ReapWorkers();
            try {
                std::thread thread([this, state, serve] {
                    Connection connection(m_lock, state);
                    serve(connection);
                    connection.Close();
                    state->done = true;
                });
                m_workers.push_back(Worker{std::move(thread), state});
                continue;
            } catch (const std::system_error&) {
                // Reset directly, as Connection::Close would lock m_lock a second time on this
                // thread.
                state->socket.Reset();
            }
        }
        // No thread: serve sees a closed socket and only closes its books.
        Connection connection(m_lock, state);
        serve(connection);
    }
}

} // namespace sim
