/*
 * Sends hand-built datagrams over loopback and waits for what comes back. Request lays a header
 * and its payload out as one byte buffer, UdpClient sends such a buffer to a port given per call,
 * and Receive wraps the next incoming datagram so that its header can be decoded on demand. The
 * socket is bound on construction, so the client has a port of its own before it sends anything.
 */
#pragma once
// A raw loopback UDP client for the directory server's datagram tests.
#include "base/net_head.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace sim_test {

struct Datagram {
    std::vector<uint8_t> bytes;
    uint16_t fromPort = 0;

    _tagNetHead Head() const
    {
        // Fields that NetHeadRead does not write stay zero, because the head starts
        // value-initialised.
        _tagNetHead head{};
        NetHeadRead(bytes.data(), bytes.size(), head);
        return head;
    }
};

// A header of type and command with the payload after it.
inline std::vector<uint8_t> Request(uint8_t type, uint16_t command, const void* payload, size_t size,
                                    uint16_t sequence = 0, const char* session = nullptr)
{
    _tagNetHead head{};
    NetHeadInit(head, type, command, static_cast<uint32_t>(kNetHeadSize + size), session, sequence);
    std::vector<uint8_t> out(sizeof(head) + size);
    std::memcpy(out.data(), &head, sizeof(head));
    // With size 0 the payload may be null, and memcpy must not be handed a null pointer.
    if (size > 0)
        std::memcpy(out.data() + sizeof(head), payload, size);
    return out;
}

class UdpClient {
public:
    UdpClient()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // sin_port stays 0, which asks the kernel for a free port; Port reads back the one it
        // chose.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    }
    ~UdpClient() { ::close(m_fd); }
    UdpClient(const UdpClient&) = delete;
    UdpClient& operator=(const UdpClient&) = delete;

    void Send(const std::vector<uint8_t>& bytes, uint16_t port)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        // On failure ASSERT_EQ returns from Send alone, which is why Send is void; the calling
        // test runs on.
        ASSERT_EQ(::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                  static_cast<ssize_t>(bytes.size()));
    }

    // A request with the session text "SESSION".
    void Send(uint8_t type, uint16_t command, uint16_t sequence, const std::vector<uint8_t>& payload, uint16_t port)
    {
        Send(Request(type, command, payload.data(), payload.size(), sequence, "SESSION"), port);
    }

    // Empty on timeout or error. A zero-length datagram still gives a Datagram, with no bytes in
    // it.
    std::optional<Datagram> Receive(int ms = 10000)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return std::nullopt;
        Datagram d;
        // Larger than the biggest UDP payload over IPv4 (65507 bytes), so recvfrom cuts nothing
        // off.
        d.bytes.resize(65536);
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        const ssize_t got =
            ::recvfrom(m_fd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got < 0)
            return std::nullopt;
        d.bytes.resize(static_cast<size_t>(got));
        d.fromPort = ntohs(from.sin_port);
        return d;
    }

    uint16_t Port() const
    {
        sockaddr_in local{};
        socklen_t size = sizeof(local);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size);
        return ntohs(local.sin_port);
    }

private:
    int m_fd = -1;
};

} // namespace sim_test
