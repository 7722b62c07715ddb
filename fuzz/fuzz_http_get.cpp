// HttpGet's answer framing and chunked decoding on arbitrary bytes: the
// framing helpers directly, and the whole call reading the bytes as a peer's
// answer from a real socket pair.
#include "base/http_socket_get.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const HttpFrame frame = HttpFrameOf(bytes);
    if (frame.framing == HttpFraming::Length && frame.valid && frame.length >= kHttpPartLimit)
        std::abort();
    (void)HttpBodyComplete(frame, bytes);
    std::string decoded;
    if (HttpDecodeChunked(bytes, decoded) && decoded.size() > bytes.size())
        std::abort();

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return 0;
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(pair[1], data + sent, size - sent, MSG_DONTWAIT);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    ::shutdown(pair[1], SHUT_WR);
    std::string head, body;
    if (HttpGet(pair[0], "/fuzz", "127.0.0.1", head, body)) {
        if (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0 || head.size() >= kHttpPartLimit ||
            body.size() >= kHttpPartLimit)
            std::abort();
    } else if (!head.empty() || !body.empty()) {
        std::abort();
    }
    ::close(pair[0]);
    ::close(pair[1]);
    return 0;
}
