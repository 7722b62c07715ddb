#pragma once
// A service plugged into the directory server: it answers the requests of
// one family (downloads, queries, device commands) on the directory port.
// The server serves its own requests (login link, check-login and -online,
// status poll, free preset, address requests) first, then asks each service
// in the order they were added.
#include "base/net_records.h"

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace sim {

// The TCP connection a request came on, as a service sees it.
class TcpReplyChannel {
public:
    virtual ~TcpReplyChannel() = default;
    // Sends bytes under the server's faults (reply delay, silence, split
    // pieces); false when the connection broke.
    virtual bool Send(const std::vector<uint8_t>& bytes) = 0;
    // The connected socket, for a service that reads on (keep-alive frames
    // of a record stream). Never closed by the service.
    virtual int Descriptor() const = 0;
    // Set when the server stops.
    virtual const std::atomic<bool>& Stopping() const = 0;
};

// The UDP socket a datagram came on.
class UdpReplyChannel {
public:
    virtual ~UdpReplyChannel() = default;
    // Queues a datagram to the sender under the server's faults (delay,
    // silence, forged senders, malformed replies), sent after delay more;
    // forged sends it from another port.
    virtual void Reply(std::vector<uint8_t> bytes, std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                       bool forged = false) = 0;
};

class DirectoryService {
public:
    virtual ~DirectoryService() = default;
    // True when the service answers this TCP request.
    virtual bool ServesTcp(const _tagNetHead& /*head*/) const { return false; }
    // Answers it. Returns true when the connection may serve another request,
    // false when the server must close it.
    virtual bool ServeTcp(const _tagNetHead& /*head*/, const std::vector<uint8_t>& /*payload*/,
                          TcpReplyChannel& /*channel*/)
    {
        return false;
    }
    // True when the service takes a connection whose first bytes (a header's
    // worth) are text rather than a command header, such as HTTP.
    virtual bool ServesText(const std::vector<uint8_t>& /*first*/) const { return false; }
    // Serves that connection to its end; first holds the bytes read so far.
    virtual void ServeText(std::vector<uint8_t> /*first*/, TcpReplyChannel& /*channel*/) {}
    // True when the service answers this datagram.
    virtual bool ServesUdp(const _tagNetHead& /*head*/) const { return false; }
    virtual void ServeUdp(const _tagNetHead& /*head*/, const std::vector<uint8_t>& /*payload*/,
                          const sockaddr_in& /*from*/, UdpReplyChannel& /*channel*/)
    {
    }
};

} // namespace sim
