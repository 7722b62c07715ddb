// The reply decoders on arbitrary bytes: the UDP datagram decoder directly,
// and the TCP exchange reading a reply from a real socket pair.
#include "base/net_head.h"
#include "base/net_request.h"

#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    uint8_t result = 0xEE;
    std::vector<uint8_t> reply;

    if (mode & 1) {
        if (NetReplyDatagramDecode(data, size, 1, 2, result, reply) == 0) {
            if (size < 48 || reply.size() > size - 48)
                std::abort();
        } else if (!reply.empty()) {
            std::abort();
        }
        return 0;
    }

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0 || size > 150000)
        return 0;
    // The peer's whole answer is queued, then its end is closed.
    const ssize_t written = send(pair[1], data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(pair[1], SHUT_WR);
    if (written == static_cast<ssize_t>(size)) {
        if (NetTcpRequest(pair[0], "session", 1, 1, "x", 1, 2, result, reply, 100, 100) == 0) {
            _tagNetHead head;
            if (!NetHeadRead(data, size, head) || reply.size() != head.uiLength - 48u)
                std::abort();
        } else if (!reply.empty()) {
            std::abort();
        }
    }
    close(pair[0]);
    close(pair[1]);
    return 0;
}
