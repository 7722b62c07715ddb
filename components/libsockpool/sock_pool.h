#pragma once
// The socket pool behind the SOCKPOOL_* interface: one epoll set served by a
// few threads.
//
// Each socket is registered one-shot, so a readiness goes to one thread; that
// thread owns the connection until it re-arms it, and only the owner reads,
// writes and calls the connection's callbacks. Work that arrives while a
// connection is owned (a send, a close, another readiness) is left for the
// owner, which looks again before it lets go. A close from outside a pool
// thread takes the ownership itself and hands the connection to a pool thread
// through the task queue, so every callback, the free-connection callback
// included, runs on a pool thread, and the free-connection callback comes
// last, once, from the owner.
#include "components/libsockpool/net_buffer_pool.h"
#include "components/libsockpool/sockpool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class CSockPool {
public:
    CSockPool(int connections, int buffers, uint32_t generation);
    ~CSockPool();
    CSockPool(const CSockPool&) = delete;
    CSockPool& operator=(const CSockPool&) = delete;

    // Makes the epoll set and starts the threads: 0, or 1.
    int Start(int threads);
    // Closes every id (free-connection callbacks once each), waits for them
    // and joins the threads. 1 when called on a pool thread.
    int Stop();
    bool IsPoolThread() const;

    CNetBufferPool& Buffers() { return m_buffers; }

    int OpenTcp(SOCKPOOL_ID* id);
    int OpenUdp(SOCKPOOL_ID* id);
    int BindTcp(SOCKPOOL_ID id, int connectedSocket);
    // Closes a TCP id (bound or not) or a UDP id, as udp says.
    int Close(SOCKPOOL_ID id, bool udp);
    int SendTcp(SOCKPOOL_ID id, SOCKPOOL_NETIO* descriptor);
    int SendUdp(SOCKPOOL_ID id, SOCKPOOL_NETIO* descriptor, const sockaddr_in* to);
    int SetRecvCB(SOCKPOOL_ID id, SOCKPOOL_RecvDataCB callback, void* user);
    int SetSendCompleteCB(SOCKPOOL_ID id, SOCKPOOL_SendCompleteCB callback, void* user);
    int SetDisconnectCB(SOCKPOOL_ID id, SOCKPOOL_DisConnectCB callback, void* user);
    int SetFreeConnectCB(SOCKPOOL_ID id, SOCKPOOL_FreeConnectCB callback, void* user);

    // The sender of the datagram whose receive callback runs on this thread.
    static int GetUdpSender(const SOCKPOOL_NETIO* data, sockaddr_in* from);

private:
    enum class Kind { TcpUnbound, Tcp, Udp };

    struct PendingSend {
        SOCKPOOL_NETIO descriptor{};
        uint32_t offset = 0;
        sockaddr_in to{};
    };

    struct Conn {
        std::mutex lock;
        SOCKPOOL_ID id = 0;
        Kind kind = Kind::TcpUnbound;
        int fd = -1;
        bool owned = false;        // a pool thread works on it (or a task is queued for it)
        bool pending = false;      // work arrived while owned
        uint32_t pendingEvents = 0;
        bool closing = false;      // closed by the user or by the stop
        bool lost = false;         // peer closed or the socket failed
        bool disconnectReported = false;
        bool freed = false;
        SOCKPOOL_RecvDataCB recv = nullptr;
        void* recvUser = nullptr;
        SOCKPOOL_SendCompleteCB sendComplete = nullptr;
        void* sendCompleteUser = nullptr;
        SOCKPOOL_DisConnectCB disconnect = nullptr;
        void* disconnectUser = nullptr;
        SOCKPOOL_FreeConnectCB freeConnect = nullptr;
        void* freeConnectUser = nullptr;
        std::deque<PendingSend> sendQueue;
    };
    using ConnPtr = std::shared_ptr<Conn>;

    // Per-thread receive space.
    struct Worker;

    void ThreadMain();
    void RunTasks(Worker& worker);
    void OnEvent(Worker& worker, SOCKPOOL_ID id, uint32_t events);
    // The owner's loop: reads, writes, reports a loss, frees or lets go.
    void Process(Worker& worker, const ConnPtr& conn, uint32_t events);
    void ReadSome(Worker& worker, const ConnPtr& conn);
    void WriteSome(const ConnPtr& conn);
    // Called by the owner with the connection's lock held; releases it.
    void FreeConn(const ConnPtr& conn, std::unique_lock<std::mutex>& lock);
    // Re-arms the one-shot registration; connection lock held.
    void Arm(Conn& conn);
    enum class CloseKind { Tcp, Udp, Any };
    int CloseConn(ConnPtr conn, CloseKind kind);
    template <class Function>
    int SetCallback(SOCKPOOL_ID id, Function Conn::*slot, void* Conn::*userSlot, Function callback, void* user);
    int Register(ConnPtr conn, SOCKPOOL_ID* id);
    int QueueSend(SOCKPOOL_ID id, Kind kind, SOCKPOOL_NETIO* descriptor, const sockaddr_in* to);
    ConnPtr Find(SOCKPOOL_ID id);
    void PostTask(ConnPtr conn);
    void Wake();

    CNetBufferPool m_buffers;
    const size_t m_maxConns;

    std::mutex m_mutex; // the id table, the task queue and the stopping flag
    std::condition_variable m_connsGone;
    std::unordered_map<SOCKPOOL_ID, ConnPtr> m_conns;
    SOCKPOOL_ID m_nextId = 1;
    bool m_stopping = false;
    std::deque<ConnPtr> m_tasks;

    int m_epoll = -1;
    int m_wake = -1;
    std::atomic<bool> m_quit{false};
    std::vector<std::thread> m_threads;
    // Set before the pool is shared and never changed, so any thread may read it.
    std::vector<std::thread::id> m_threadIds;
};
