/*
 * Serves TCP and UDP connections with a group of threads that share one epoll instance. Connection
 * sockets are registered one-shot, and the thread that takes an event becomes the connection's
 * owner; others only leave flags for it. The owner reads, writes and reports a loss in Process,
 * then either frees the connection or re-arms it. Closing an idle connection hands ownership to a
 * pool thread through a task queue and an eventfd. m_mutex guards the table and the queue, each
 * Conn's lock its own state, and user callbacks run with neither held.
 */
#include "components/libsockpool/sock_pool.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

// Receive space per thread: a whole datagram always fits.
constexpr size_t kRecvSize = 64 * 1024;
// Reads of one connection per turn, so busy connections share the threads.
constexpr int kReadsPerTurn = 8;
constexpr int kEventsPerWait = 16;
// The wake-up eventfd's registration; ids are never 0.
constexpr uint64_t kWakeKey = 0;
// Bounds every wait so a missed wake-up only delays the stop.
constexpr int kWaitMs = 1000;

// Hang-ups and errors count as readable because the read that follows returns the end of stream or
// the error, which is how ReadSome learns that a connection is lost.
constexpr uint32_t kReadEvents = EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP;

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

// Lives on the stack of one pool thread, so the buffer needs no lock. Receive descriptors point
// into it, and the next read overwrites it, so the data is good only during the callback.
struct CSockPool::Worker {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kRecvSize);
    // The sender of the datagram being delivered; a UDP receive descriptor
    // points at it, so only that descriptor finds it.
    sockaddr_in udpFrom{};
};

namespace {
// Set on a pool thread during a UDP receive callback.
thread_local const sockaddr_in* t_udpSender = nullptr;
} // namespace

// A count of zero or less gives a limit of 0, with which Register refuses every connection.
CSockPool::CSockPool(int connections, int buffers, uint32_t generation)
    : m_buffers(buffers, generation), m_maxConns(connections > 0 ? static_cast<size_t>(connections) : 0)
{
}

CSockPool::~CSockPool()
{
    // The interface drops its reference only after a stop that joined the
    // threads, so this never runs on a pool thread.
    Stop();
}

// The descriptors are made before the threads that use them. After a failure, whatever was already
// made or started stays in the members, and Stop closes and joins it.
int CSockPool::Start(int threads)
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_wake < 0)
        return 1;
    // Unlike the connections, the eventfd is not one-shot: it keeps reporting until someone reads
    // it, which lets one signal reach all threads at the end.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeKey;
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event) != 0)
        return 1;
    try {
        for (int i = 0; i < threads; ++i) {
            m_threads.emplace_back(&CSockPool::ThreadMain, this);
            m_threadIds.push_back(m_threads.back().get_id());
        }
    } catch (const std::system_error&) {
        return 1;
    }
    return 0;
}

int CSockPool::Stop()
{
    // A pool thread would wait for itself in the join below, so a stop from inside a callback is
    // refused.
    if (IsPoolThread())
        return 1;
    std::vector<SOCKPOOL_ID> ids;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Register checks this flag under the same mutex, so no connection can be added after the
        // ids are collected.
        m_stopping = true;
        for (const auto& entry : m_conns)
            ids.push_back(entry.first);
    }
    // Runs without m_mutex, because Find and PostTask take it themselves. An id freed in the
    // meantime gives null, which CloseConn turns down.
    for (SOCKPOOL_ID id : ids)
        CloseConn(Find(id), CloseKind::Any);
    // The pool threads do the freeing, so they must keep running until the table is empty. Without
    // threads nobody would end this wait.
    if (!m_threads.empty()) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_connsGone.wait(lock, [this] { return m_conns.empty(); });
    }
    m_quit = true;
    Wake();
    // The table is empty before the last free callback has run, so the join is also what waits for
    // callbacks still in progress.
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
    // Closed only after the join, since the threads use both. The -1 below lets a second Stop,
    // such as the destructor's, pass over them.
    if (m_wake >= 0)
        close(m_wake);
    if (m_epoll >= 0)
        close(m_epoll);
    m_wake = m_epoll = -1;
    return 0;
}

bool CSockPool::IsPoolThread() const
{
    for (const std::thread::id& id : m_threadIds)
        if (id == std::this_thread::get_id())
            return true;
    return false;
}

void CSockPool::Wake()
{
    const uint64_t one = 1;
    ssize_t written = write(m_wake, &one, sizeof(one));
    (void)written; // a full counter already wakes
}

void CSockPool::ThreadMain()
{
    Worker worker;
    epoll_event events[kEventsPerWait];
    while (!m_quit.load()) {
        // A timeout gives 0 and an interrupted wait -1; both skip the loop and come back to the
        // m_quit test.
        const int count = epoll_wait(m_epoll, events, kEventsPerWait, kWaitMs);
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 != kWakeKey) {
                OnEvent(worker, static_cast<SOCKPOOL_ID>(events[i].data.u64), events[i].events);
                continue;
            }
            uint64_t value;
            ssize_t got = read(m_wake, &value, sizeof(value));
            (void)got; // another thread may have read it first
            if (m_quit.load()) {
                // Leave the eventfd signalled for the other threads.
                Wake();
                return;
            }
            RunTasks(worker);
        }
    }
}

// The caller must already have set owned on the connection. The task is queued before the wake-up,
// so the woken thread finds it.
void CSockPool::PostTask(ConnPtr conn)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_tasks.push_back(std::move(conn));
    }
    Wake();
}

void CSockPool::RunTasks(Worker& worker)
{
    // Empties the queue, because one read of the eventfd can stand for several posts: three
    // wake-ups before the read leave a single value of 3.
    for (;;) {
        ConnPtr conn;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_tasks.empty())
                return;
            conn = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // The poster made this thread the owner.
        Process(worker, conn, 0);
    }
}

// The returned pointer keeps the object alive even if the owner frees the connection meanwhile, so
// callers must check freed or closing under its lock.
CSockPool::ConnPtr CSockPool::Find(SOCKPOOL_ID id)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_conns.find(id);
    return it == m_conns.end() ? nullptr : it->second;
}

void CSockPool::OnEvent(Worker& worker, SOCKPOOL_ID id, uint32_t events)
{
    ConnPtr conn = Find(id);
    if (!conn)
        return;
    {
        std::lock_guard<std::mutex> guard(conn->lock);
        if (conn->freed)
            return;
        // Happens, for example, when a close has claimed the connection and an event arrives
        // before its task runs. The owner picks up the flags before it lets go.
        if (conn->owned) {
            conn->pending = true;
            conn->pendingEvents |= events;
            return;
        }
        conn->owned = true;
    }
    Process(worker, conn, events);
}

// The calling thread must own the connection. Each round reads if asked to, writes, and then
// decides under the lock whether to report, free, repeat or let go. A close task comes in with
// events 0 and so reads nothing.
void CSockPool::Process(Worker& worker, const ConnPtr& conn, uint32_t events)
{
    for (;;) {
        if (events & kReadEvents)
            ReadSome(worker, conn);
        // Tried in every round, since a send queued while the connection is owned sets only
        // pending and no event bit.
        WriteSome(conn);

        std::unique_lock<std::mutex> lock(conn->lock);
        // Reported once at most, and not after the user's own close. The lock is released for the
        // callback, which may therefore close this same connection: CloseConn then finds it owned
        // and only marks it.
        if (conn->lost && !conn->closing && !conn->disconnectReported) {
            conn->disconnectReported = true;
            SOCKPOOL_DisConnectCB callback = conn->disconnect;
            void* user = conn->disconnectUser;
            lock.unlock();
            if (callback)
                callback(user);
            events = 0;
            continue; // lost: the next round frees it
        }
        if (conn->closing || conn->lost) {
            FreeConn(conn, lock);
            return;
        }
        // Tested under the same lock hold that clears owned, so no request is lost: a sender
        // either sets pending before this and is served, or finds the connection unowned and arms
        // it itself.
        if (conn->pending) {
            conn->pending = false;
            events = conn->pendingEvents;
            conn->pendingEvents = 0;
            continue;
        }
        conn->owned = false;
        Arm(*conn);
        return;
    }
}

// Needs the connection's lock. The change re-enables the one-shot registration and reports data
// that is already waiting. Writability is asked for only with something queued; otherwise an idle
// socket would wake a thread after every arm.
void CSockPool::Arm(Conn& conn)
{
    if (conn.fd < 0)
        return;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT | (conn.sendQueue.empty() ? 0u : static_cast<uint32_t>(EPOLLOUT));
    event.data.u64 = conn.id;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, conn.fd, &event);
}

void CSockPool::ReadSome(Worker& worker, const ConnPtr& conn)
{
    // At most 8 reads of 64 KiB, so 512 KiB, before other connections get a turn. What remains is
    // reported again after the re-arm.
    for (int turn = 0; turn < kReadsPerTurn; ++turn) {
        int fd;
        Kind kind;
        {
            // Checked before each read, because the callback of the previous one may have closed
            // the connection.
            std::lock_guard<std::mutex> guard(conn->lock);
            if (conn->closing || conn->lost || conn->fd < 0)
                return;
            fd = conn->fd;
            kind = conn->kind;
        }
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        // Only the owner closes the socket, so fd stays valid here.
        const ssize_t count = kind == Kind::Udp
            ? recvfrom(fd, worker.buffer.data(), worker.buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength)
            : recv(fd, worker.buffer.data(), worker.buffer.size(), 0);
        if (count < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (kind == Kind::Udp) {
                // A refused earlier datagram is reported once; later ones still come.
                if (error == ECONNREFUSED)
                    continue;
                return;
            }
            if (WouldBlock(error))
                return;
        }
        // For TCP, 0 bytes means the peer has finished sending, and other errors end here too. For
        // UDP, 0 is a valid empty datagram and is delivered with length 0.
        if (count <= 0 && kind != Kind::Udp) {
            std::lock_guard<std::mutex> guard(conn->lock);
            conn->lost = true;
            return;
        }

        SOCKPOOL_RecvDataCB callback;
        void* user;
        {
            std::lock_guard<std::mutex> guard(conn->lock);
            if (conn->closing)
                return; // closed while reading: the bytes are dropped
            // The function and its argument are copied under one lock, so a change made at the
            // same time cannot mix an old one with a new one.
            callback = conn->recv;
            user = conn->recvUser;
        }
        if (!callback)
            continue;
        SOCKPOOL_NETIO data{};
        data.pData = worker.buffer.data();
        data.uiSize = static_cast<uint32_t>(worker.buffer.size());
        data.uiLength = static_cast<uint32_t>(count);
        if (kind == Kind::Udp) {
            worker.udpFrom = from;
            data.pReserved = &worker.udpFrom;
            t_udpSender = &worker.udpFrom;
            callback(&data, from.sin_addr.s_addr, user);
            t_udpSender = nullptr;
        } else {
            callback(&data, 0, user);
            if (static_cast<size_t>(count) < worker.buffer.size())
                return; // drained; the re-armed registration reports more
        }
    }
}

void CSockPool::WriteSome(const ConnPtr& conn)
{
    for (;;) {
        int fd;
        Kind kind;
        PendingSend front;
        {
            std::lock_guard<std::mutex> guard(conn->lock);
            // A closing connection still writes what the socket takes without
            // waiting, so a last message queued before the close (a goodbye) goes out.
            if (conn->lost || conn->fd < 0 || conn->sendQueue.empty())
                return;
            fd = conn->fd;
            kind = conn->kind;
            // Works on a copy while unlocked. Only the owner removes entries and senders add at
            // the back, so the front is still the same entry when the lock is taken again.
            front = conn->sendQueue.front();
        }
        const uint8_t* bytes = front.descriptor.pData + front.offset;
        const size_t length = front.descriptor.uiLength - front.offset;
        // MSG_NOSIGNAL makes a write to a closed stream return an error instead of raising
        // SIGPIPE, which by default ends the process.
        const ssize_t sent = kind == Kind::Udp
            ? sendto(fd, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&front.to), sizeof(front.to))
            : send(fd, bytes, length, MSG_NOSIGNAL);
        if (sent < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (WouldBlock(error))
                return; // re-armed for writing
            std::unique_lock<std::mutex> lock(conn->lock);
            // The entry stays in the queue; FreeConn gives its block back with the rest.
            if (kind != Kind::Udp) {
                conn->lost = true;
                return;
            }
            // A datagram that cannot go is dropped; the endpoint stays.
            conn->sendQueue.pop_front();
            lock.unlock();
            m_buffers.ReleaseSent(front.descriptor);
            continue;
        }

        std::unique_lock<std::mutex> lock(conn->lock);
        // A stream may take only part: if 4000 of 10000 bytes went, the offset becomes 4000 and
        // the next round sends the other 6000. The completion callback comes once, after the last
        // part.
        if (kind != Kind::Udp && static_cast<size_t>(sent) < length) {
            conn->sendQueue.front().offset += static_cast<uint32_t>(sent);
            continue;
        }
        conn->sendQueue.pop_front();
        SOCKPOOL_SendCompleteCB callback = conn->closing ? nullptr : conn->sendComplete;
        void* user = conn->sendCompleteUser;
        lock.unlock();
        // The block is released only after the callback, so the sent bytes are still intact in it
        // and no other sender can be given the block yet.
        if (callback)
            callback(&front.descriptor, kind == Kind::Udp ? front.to.sin_addr.s_addr : 0, user);
        m_buffers.ReleaseSent(front.descriptor);
    }
}

// Expects the lock to be held and returns with it released. Setting freed and clearing fd first
// makes threads that still hold a pointer turn away.
void CSockPool::FreeConn(const ConnPtr& conn, std::unique_lock<std::mutex>& lock)
{
    conn->freed = true;
    const int fd = conn->fd;
    conn->fd = -1;
    std::deque<PendingSend> unsent = std::move(conn->sendQueue);
    conn->sendQueue.clear();
    SOCKPOOL_FreeConnectCB callback = conn->freeConnect;
    void* user = conn->freeConnectUser;
    lock.unlock();

    if (fd >= 0) {
        // Taken out of epoll before closing, and closed after fd was cleared, so nobody here uses
        // the number once the system gives it to another socket.
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        close(fd);
    }
    for (const PendingSend& send : unsent)
        m_buffers.ReleaseSent(send.descriptor);
    {
        // Erasing makes room under the connection limit before the callback runs, so a free
        // callback can open a replacement; its old id is no longer found.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_conns.erase(conn->id);
        if (m_conns.empty())
            m_connsGone.notify_all();
    }
    if (callback)
        callback(user);
}

int CSockPool::Register(ConnPtr conn, SOCKPOOL_ID* id)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_stopping || m_conns.size() >= m_maxConns)
        return 1;
    // After a wrap-around the counter steps over 0, which is the wake-up key, and over ids still
    // in use.
    while (m_nextId == 0 || m_conns.count(m_nextId))
        ++m_nextId;
    conn->id = m_nextId++;
    *id = conn->id;
    m_conns.emplace(conn->id, std::move(conn));
    return 0;
}

int CSockPool::OpenTcp(SOCKPOOL_ID* id)
{
    if (!id)
        return 1;
    // A slot without a socket. Sends are refused until BindTcp supplies one and changes the kind.
    auto conn = std::make_shared<Conn>();
    conn->kind = Kind::TcpUnbound;
    return Register(std::move(conn), id);
}

int CSockPool::OpenUdp(SOCKPOOL_ID* id)
{
    if (!id)
        return 1;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 1;
    // Any local address: replies may come from whichever address we sent to.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        close(fd);
        return 1;
    }
    auto conn = std::make_shared<Conn>();
    conn->kind = Kind::Udp;
    conn->fd = fd;
    // Held across the registration, so a thread that finds the new id early, such as one in Stop,
    // waits until the socket is in epoll. It also sets the lock order: a connection's lock first,
    // then m_mutex.
    std::unique_lock<std::mutex> connLock(conn->lock);
    SOCKPOOL_ID newId = 0;
    if (Register(conn, &newId) != 0) {
        close(fd);
        return 1;
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.u64 = newId;
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
        // Another thread may already have found this connection, so it is marked freed before the
        // lock is released. Stop may be waiting for the table to empty, hence the notify below.
        conn->fd = -1;
        conn->freed = true;
        connLock.unlock();
        close(fd);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_conns.erase(newId);
        if (m_conns.empty())
            m_connsGone.notify_all();
        return 1;
    }
    *id = newId;
    return 0;
}

// On success the pool owns the socket and closes it when the connection is freed. On failure it is
// not closed here and stays with the caller.
int CSockPool::BindTcp(SOCKPOOL_ID id, int connectedSocket)
{
    if (connectedSocket < 0)
        return 1;
    ConnPtr conn = Find(id);
    if (!conn)
        return 1;
    std::lock_guard<std::mutex> guard(conn->lock);
    if (conn->kind != Kind::TcpUnbound || conn->closing || conn->freed)
        return 1;
    int type = 0;
    socklen_t typeLength = sizeof(type);
    if (getsockopt(connectedSocket, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM)
        return 1;
    const int flags = fcntl(connectedSocket, F_GETFL);
    if (flags < 0 || fcntl(connectedSocket, F_SETFL, flags | O_NONBLOCK) != 0)
        return 1;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = id;
    // An event can arrive at once, but OnEvent then waits for the lock held here and sees fd and
    // kind already set.
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, connectedSocket, &event) != 0)
        return 1;
    conn->fd = connectedSocket;
    conn->kind = Kind::Tcp;
    return 0;
}

int CSockPool::Close(SOCKPOOL_ID id, bool udp)
{
    return CloseConn(Find(id), udp ? CloseKind::Udp : CloseKind::Tcp);
}

int CSockPool::CloseConn(ConnPtr conn, CloseKind kind)
{
    if (!conn)
        return 1;
    std::unique_lock<std::mutex> lock(conn->lock);
    if (conn->freed)
        return 1;
    // An unbound TCP slot counts as TCP. Closing a UDP id as TCP compares true with false and is
    // refused, while Any, used by Stop, takes both.
    if (kind != CloseKind::Any && (conn->kind == Kind::Udp) != (kind == CloseKind::Udp))
        return 1;
    // Closing again before the connection is freed still succeeds; afterwards the result is 1.
    if (conn->closing)
        return 0;
    conn->closing = true;
    if (conn->owned)
        return 0; // the owner sees it before it lets go
    // Claiming ownership here keeps events off until the posted task runs, and it lets a slot that
    // never had a socket be freed by a pool thread like the others.
    conn->owned = true;
    lock.unlock();
    PostTask(std::move(conn));
    return 0;
}

int CSockPool::QueueSend(SOCKPOOL_ID id, Kind kind, SOCKPOOL_NETIO* descriptor, const sockaddr_in* to)
{
    if (!descriptor)
        return 1;
    ConnPtr conn = Find(id);
    if (!conn)
        return 1;
    std::lock_guard<std::mutex> guard(conn->lock);
    if (conn->kind != kind || conn->closing || conn->lost || conn->freed || conn->fd < 0)
        return 1;
    // The last check that can fail, so after a refusal the caller still holds the block. From here
    // on the pool has to release it, whether it is sent or dropped.
    if (m_buffers.TakeForSend(*descriptor) != 0)
        return 1;
    PendingSend send;
    send.descriptor = *descriptor;
    if (to)
        send.to = *to;
    conn->sendQueue.push_back(send);
    // An owner looks at pending before it lets go. Without one, arming with a filled queue asks
    // for writability, and a pool thread does the sending.
    if (conn->owned) {
        conn->pending = true;
    } else {
        Arm(*conn);
    }
    return 0;
}

int CSockPool::SendTcp(SOCKPOOL_ID id, SOCKPOOL_NETIO* descriptor)
{
    return QueueSend(id, Kind::Tcp, descriptor, nullptr);
}

int CSockPool::SendUdp(SOCKPOOL_ID id, SOCKPOOL_NETIO* descriptor, const sockaddr_in* to)
{
    if (!to || to->sin_family != AF_INET)
        return 1;
    return QueueSend(id, Kind::Udp, descriptor, to);
}

// Takes pointers to the two members, so one function serves all four callback kinds and sets the
// function and its argument under one lock. A null callback turns that notice off.
template <class Function>
int CSockPool::SetCallback(SOCKPOOL_ID id, Function Conn::*slot, void* Conn::*userSlot, Function callback, void* user)
{
    ConnPtr conn = Find(id);
    if (!conn)
        return 1;
    std::lock_guard<std::mutex> guard(conn->lock);
    if (conn->freed)
        return 1;
    (*conn).*slot = callback;
    (*conn).*userSlot = user;
    return 0;
}

int CSockPool::SetRecvCB(SOCKPOOL_ID id, SOCKPOOL_RecvDataCB callback, void* user)
{
    return SetCallback(id, &Conn::recv, &Conn::recvUser, callback, user);
}

int CSockPool::SetSendCompleteCB(SOCKPOOL_ID id, SOCKPOOL_SendCompleteCB callback, void* user)
{
    return SetCallback(id, &Conn::sendComplete, &Conn::sendCompleteUser, callback, user);
}

int CSockPool::SetDisconnectCB(SOCKPOOL_ID id, SOCKPOOL_DisConnectCB callback, void* user)
{
    return SetCallback(id, &Conn::disconnect, &Conn::disconnectUser, callback, user);
}

int CSockPool::SetFreeConnectCB(SOCKPOOL_ID id, SOCKPOOL_FreeConnectCB callback, void* user)
{
    return SetCallback(id, &Conn::freeConnect, &Conn::freeConnectUser, callback, user);
}

int CSockPool::GetUdpSender(const SOCKPOOL_NETIO* data, sockaddr_in* from)
{
    // The sender is kept per thread, so this works only inside the receive callback, on its own
    // thread, with a descriptor that still carries the original pReserved. A TCP receive leaves
    // that null and is refused.
    if (!data || !from || !t_udpSender || data->pReserved != t_udpSender)
        return 1;
    *from = *t_udpSender;
    return 0;
}
