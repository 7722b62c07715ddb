#pragma once
// Small socket helpers of the loopback server: an owning descriptor, binding
// and bounded whole-buffer transfers.
#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// Owns one descriptor; closes it on destruction.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release();
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};

// A dotted IPv4 address and a port; false for anything else.
bool MakeAddress(const std::string& dotted, uint16_t port, sockaddr_in& address);
// A socket of the given type (SOCK_DGRAM or SOCK_STREAM) bound to the address
// and port (0: ephemeral), SO_REUSEADDR on for TCP; invalid on failure.
Fd BindSocket(int type, const std::string& address, uint16_t port);
// The local port of a bound socket in host order (0 on failure).
uint16_t LocalPort(int fd);

// Sends all bytes, waiting at most ms for each chunk to be accepted.
bool SendAll(int fd, const void* data, size_t size, int ms);
// Receives exactly size bytes; false on close, error, stop or when nothing
// arrives for idleMs.
bool RecvAll(int fd, void* data, size_t size, int idleMs, const std::atomic<bool>& stopping);

} // namespace sim
