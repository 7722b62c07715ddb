/*
 * Wraps IPv4 sockets for the simulator: an owning descriptor, and transfers that either move the
 * whole buffer or report failure. BindSocket builds its address with MakeAddress and holds the new
 * socket in an Fd, so each early return closes it. SendAll and RecvAll poll before a non-blocking
 * call and loop over partial results; they borrow the descriptor and leave it open on failure.
 */
#include "tools/platform-sim/sim_socket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace sim {

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

int Fd::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

// Closes the held descriptor before taking the new one, so the descriptor already held must not be
// passed in.
void Fd::Reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool MakeAddress(const std::string& dotted, uint16_t port, sockaddr_in& address)
{
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton returns 1 only for a well-formed address; address has been overwritten even when
    // this yields false.
    return ::inet_pton(AF_INET, dotted.c_str(), &address.sin_addr) == 1;
}

Fd BindSocket(int type, const std::string& address, uint16_t port)
{
    sockaddr_in where{};
    if (!MakeAddress(address, port, where))
        return Fd();
    Fd fd(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        return Fd();
    // Only for TCP (TIME_WAIT); on UDP it would let two servers share a port.
    if (type == SOCK_STREAM) {
        const int on = 1;
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    }
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0)
        return Fd();
    return fd;
}

uint16_t LocalPort(int fd)
{
    sockaddr_in local{};
    socklen_t size = sizeof(local);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool SendAll(int fd, const void* data, size_t size, int ms)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < size) {
        pollfd p{fd, POLLOUT, 0};
        // The limit restarts with each chunk, so a slow peer can stretch the whole call well past
        // ms.
        if (::poll(&p, 1, ms) <= 0)
            return false;
        const ssize_t n = ::send(fd, bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool RecvAll(int fd, void* data, size_t size, int idleMs, const std::atomic<bool>& stopping)
{
    auto* bytes = static_cast<uint8_t*>(data);
    size_t got = 0;
    int idle = 0;
    while (got < size) {
        if (stopping)
            return false;
        pollfd p{fd, POLLIN, 0};
        // Short slices let a stop be noticed within about 100 ms; idleMs is thus rounded up, so
        // 250 gives up after the third empty slice, at 300.
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0) {
            idle += 100;
            if (idle >= idleMs)
                return false;
            continue;
        }
        const ssize_t n = ::recv(fd, bytes + got, size - got, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
        idle = 0;
    }
    return true;
}

} // namespace sim
