#pragma once
// A listening TCP port of the loopback server: an accept thread and one
// serving thread per accepted connection, all broken off and joined on Stop.
#include "tools/platform-sim/sim_socket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class TcpAcceptor {
public:
    // One accepted connection as its serving code sees it.
    class Connection {
    public:
        int Socket() const;
        // Closes the socket now (it closes anyway once serving returns); after
        // this Stop no longer touches it.
        void Close();

    private:
        friend class TcpAcceptor;
        struct State;
        Connection(std::mutex& lock, std::shared_ptr<State> state);

        std::mutex& m_lock;
        std::shared_ptr<State> m_state;
    };

    // Serves one connection on its own thread.
    using Serve = std::function<void(Connection&)>;
    // Runs on the accept thread once per accepted connection, in accept order,
    // and returns what serves it. Serve runs exactly once for every accepted
    // connection: when no thread can be started, at once on the accept thread
    // with the socket already closed (Socket() < 0), so that the caller can
    // close its books.
    using OnAccept = std::function<Serve()>;

    TcpAcceptor() = default;
    ~TcpAcceptor();
    TcpAcceptor(const TcpAcceptor&) = delete;
    TcpAcceptor& operator=(const TcpAcceptor&) = delete;

    // Binds and listens (port 0: ephemeral) and starts accepting; true when
    // already listening.
    bool Start(const std::string& bindAddress, uint16_t port, OnAccept onAccept);
    // Stops accepting, shuts down every open connection and joins every thread.
    void Stop();
    bool Listening() const { return m_listen.Valid(); }
    uint16_t Port() const { return m_port; }
    // Set from Stop until the next Start; serving code ends when it is.
    const std::atomic<bool>& Stopping() const { return m_stopping; }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<Connection::State> state;
    };

    void AcceptLoop();
    void ReapWorkers();

    Fd m_listen;
    uint16_t m_port = 0;
    OnAccept m_onAccept;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_lock; // guards m_workers and the sockets of the connections
    std::vector<Worker> m_workers;
};

} // namespace sim
