/*
 * Creates, connects, waits on and closes IPv4 sockets and moves bytes through them. Connecting by
 * host runs in a chain: the name is resolved, an address is filled in, and a new non-blocking
 * socket connects under a time limit. SockSelect is the one place that waits; the timed calls go
 * through it and then make one raw call, or several in SockSendAll. No state is shared except
 * errno, which some functions read right after a failed call, so nothing may be put between the
 * two.
 */
#include "base/sock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SetIntOption(SOCKET s, int level, int name, int value)
{
    return setsockopt(s, level, name, &value, sizeof(value)) == 0 ? 0 : 1;
}

socklen_t AddressLength() { return static_cast<socklen_t>(sizeof(sockaddr_in)); }

} // namespace

int SockStartup() { return 0; }
int SockCleanup() { return 0; }

int SockSetReuseAddr(SOCKET s) { return SetIntOption(s, SOL_SOCKET, SO_REUSEADDR, 1); }

int SockSetNonBlocking(SOCKET s)
{
    // F_SETFL replaces the whole flag set, so the current flags are read first and kept.
    int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0)
        return 1;
    return fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : 1;
}

int SockSetLinger(SOCKET s, int seconds)
{
    linger value{};
    // Zero seconds still turns the option on, with no lingering time; only a negative value turns
    // it off.
    value.l_onoff = seconds >= 0 ? 1 : 0;
    value.l_linger = seconds >= 0 ? seconds : 0;
    return setsockopt(s, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) == 0 ? 0 : 1;
}

// Linux doubles the requested size for its own bookkeeping and caps it at a system limit, so
// success does not promise exactly this size.
int SockSetSendBuf(SOCKET s, int bytes) { return SetIntOption(s, SOL_SOCKET, SO_SNDBUF, bytes); }
int SockSetRecvBuf(SOCKET s, int bytes) { return SetIntOption(s, SOL_SOCKET, SO_RCVBUF, bytes); }

void SockMakeAddress(sockaddr_in& address, uint32_t networkAddress, uint16_t port)
{
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkAddress;
    address.sin_port = htons(port);
}

int SockResolve(const char* host, uint32_t& networkAddress)
{
    networkAddress = 0;
    if (host == nullptr)
        return 1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo lists each address once per type. Only the address is
    // used, so the result serves datagrams as well.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr)
        return 1;
    if (result->ai_addr != nullptr && result->ai_addrlen >= sizeof(sockaddr_in)) {
        sockaddr_in first;
        // Copied out because the list is freed below and ai_addr is declared as a plain sockaddr.
        std::memcpy(&first, result->ai_addr, sizeof(first));
        networkAddress = first.sin_addr.s_addr;
    }
    freeaddrinfo(result);
    return networkAddress != 0 ? 0 : 1;
}

int SockCreateUdp(SOCKET& s)
{
    s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return 1;
    if (SockSetReuseAddr(s) != 0 || SockSetNonBlocking(s) != 0) {
        SockClose(s);
        s = INVALID_SOCKET;
        return 1;
    }
    return 0;
}

int SockConnect(SOCKET& s, const sockaddr_in& address, int ms)
{
    s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return 1;
    bool connected = false;
    if (SockSetReuseAddr(s) == 0 && SockSetNonBlocking(s) == 0 && SockSetLinger(s, kSockLingerSeconds) == 0) {
        // A non-blocking connect normally returns at once with EINPROGRESS. After EINTR the
        // attempt also goes on in the background, so both cases wait for the outcome.
        if (connect(s, reinterpret_cast<const sockaddr*>(&address), AddressLength()) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS || errno == EINTR) {
            if (SockSelect(s, kSockWaitWrite, ms) > 0) {
                // Poll also reports a refused connection as ready, so only SO_ERROR tells success
                // from failure. Starting at -1 keeps an unread value from looking like success.
                int error = -1;
                socklen_t length = sizeof(error);
                connected = getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            }
        }
    }
    if (!connected) {
        SockClose(s);
        s = INVALID_SOCKET;
        return 1;
    }
    return 0;
}

int SockConnectHost(SOCKET& s, const char* host, uint16_t port, int ms)
{
    // Address 0 would reach this machine on Linux, so an unresolved host
    // fails here instead of being tried.
    uint32_t networkAddress = 0;
    if (SockResolve(host, networkAddress) != 0) {
        s = INVALID_SOCKET;
        return 1;
    }
    sockaddr_in address;
    SockMakeAddress(address, networkAddress, port);
    // The ms limit starts here; the name lookup above is not counted in it.
    return SockConnect(s, address, ms);
}

int SockClose(SOCKET s)
{
    if (s == INVALID_SOCKET)
        return 1;
    // shutdown first: it wakes a thread that waits on this socket.
    shutdown(s, SHUT_RDWR);
    close(s);
    return 0;
}

int SockSelect(SOCKET s, int direction, int ms)
{
    if (s < 0)
        return -1;
    // A negative time-out would make poll wait for ever.
    if (ms < 0)
        ms = 0;
    pollfd entry{};
    entry.fd = s;
    entry.events = static_cast<short>((direction == kSockWaitRead ? POLLIN : POLLOUT) | POLLPRI);
    // A fixed end time keeps signals from stretching the wait: with ms 500 and an interruption
    // after 200, the next poll gets about 300.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int result = poll(&entry, 1, ms);
        // POLLNVAL means the descriptor is not open. POLLERR and POLLHUP count as ready, so the
        // caller's next send or receive meets the real error.
        if (result > 0)
            return (entry.revents & POLLNVAL) != 0 ? -1 : result;
        if (result == 0)
            return 0;
        if (errno != EINTR)
            return -1;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        ms = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
}

int SockSendTo(SOCKET s, const void* data, int length, const sockaddr_in& address, int ms)
{
    // A time-out and a failed wait both give 0 here, while a failing sendto gives -1.
    if (SockSelect(s, kSockWaitWrite, ms) <= 0)
        return 0;
    if (length < 0)
        return -1;
    // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE, which
    // would end the process by default.
    return static_cast<int>(sendto(s, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&address), AddressLength()));
}

int SockSendToHost(SOCKET s, const void* data, int length, const char* host, uint16_t port, int ms)
{
    uint32_t networkAddress = 0;
    if (SockResolve(host, networkAddress) != 0)
        return -1;
    sockaddr_in address;
    SockMakeAddress(address, networkAddress, port);
    return SockSendTo(s, data, length, address, ms);
}

int SockSendAll(SOCKET s, const void* data, int length, int ms)
{
    if (length <= 0 || data == nullptr)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int sent = 0;
    while (sent < length) {
        // Each round gets the full ms, so the whole call may take longer. If 4 of 10 bytes went
        // out, the next round sends 6 from offset 4. Only a result equal to length means that
        // everything was sent.
        if (SockSelect(s, kSockWaitWrite, ms) <= 0)
            return sent;
        int result = SockSendRaw(s, bytes + sent, length - sent);
        if (result <= 0)
            return 0;
        sent += result;
    }
    return sent;
}

int SockSendRaw(SOCKET s, const void* data, int length)
{
    if (length < 0)
        return -1;
    return static_cast<int>(send(s, data, static_cast<size_t>(length), MSG_NOSIGNAL));
}

int SockRecvWait(SOCKET s, void* buffer, int size, int ms)
{
    int ready = SockSelect(s, kSockWaitRead, ms);
    if (ready == 0)
        return 0;
    if (ready < 0)
        return -1;
    int result = SockRecvRaw(s, buffer, size);
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0; // a readiness that vanished: nothing arrived after all
    // A recv of 0 is the peer's orderly close. It becomes -1 because 0 already means that nothing
    // arrived in time.
    return result > 0 ? result : -1;
}

int SockRecvReadyOrWait(SOCKET s, void* buffer, int size, int ms)
{
    // SockRecvRaw refuses these arguments without setting errno, and an older EAGAIN left there
    // would then lead into a wait.
    if (buffer == nullptr || size <= 0)
        return -1;
    const int result = SockRecvRaw(s, buffer, size);
    if (result > 0)
        return result;
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return SockRecvWait(s, buffer, size, ms);
    return -1;
}

int SockRecvFromWait(SOCKET s, void* buffer, int size, sockaddr_in* from, int ms)
{
    int ready = SockSelect(s, kSockWaitRead, ms);
    if (ready <= 0)
        return ready;
    // An empty datagram gives 0 as well, the same value as a time-out.
    return SockRecvFromRaw(s, buffer, size, from);
}

int SockRecvRaw(SOCKET s, void* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return -1;
    return static_cast<int>(recv(s, buffer, static_cast<size_t>(size), 0));
}

int SockRecvFromRaw(SOCKET s, void* buffer, int size, sockaddr_in* from)
{
    if (buffer == nullptr || size <= 0)
        return -1;
    // Zeroed so that a failed receive hands back an all-zero address; from is overwritten in that
    // case too.
    sockaddr_in sender{};
    socklen_t length = AddressLength();
    int result = static_cast<int>(
        recvfrom(s, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&sender), &length));
    if (from != nullptr)
        *from = sender;
    return result;
}

int SockFixUdpConnReset(SOCKET s)
{
    // Relies on errno still being that of the failed receive, so call this before anything else
    // can change it.
    if (errno != ECONNREFUSED && errno != ECONNRESET)
        return 1;
    // Reading SO_ERROR clears the refusal left by an earlier datagram.
    int error = 0;
    socklen_t length = sizeof(error);
    return getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? 0 : 1;
}
