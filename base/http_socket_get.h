#pragma once
// One HTTP/1.1 GET over a socket the caller has connected: the answer's head
// and body in memory. Each is refused once it reaches kHttpPartLimit bytes.
// The framing helpers take received bytes with their length and read nothing
// past them.
#include "base/sock.h"

#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t kHttpPartLimit = 65536;

enum class HttpFraming { Chunked, Length, Undetermined };

struct HttpFrame {
    HttpFraming framing = HttpFraming::Undetermined;
    size_t length = 0; // the body's length with HttpFraming::Length
    bool valid = true; // false: a length that is no number or does not fit the limit
};

// "Transfer-Encoding: chunked" first, else the decimal after "Content-Length: ".
HttpFrame HttpFrameOf(std::string_view head);
// Chunked: the body ends with "\r\n\r\n"; length: at least that many bytes;
// an undetermined framing never completes.
bool HttpBodyComplete(const HttpFrame& frame, std::string_view body);
// The data of a chunked body up to its size-0 chunk; false when a size line
// is no hexadecimal number or a chunk runs past the received bytes.
bool HttpDecodeChunked(std::string_view body, std::string& data);

// Sends "GET path HTTP/1.1" with Host and keep-alive (10 s to send), then
// reads the head and the body (90 s per read). On success head holds the
// head with its blank line and body the body (chunks decoded). False, with
// both emptied, when the send fails, the peer closes or stays silent before
// the answer is whole, a part reaches kHttpPartLimit, the chunks are
// malformed, or path or host hold CR, LF or make the request too long.
bool HttpGet(SOCKET s, const char* path, const char* host, std::string& head, std::string& body);
