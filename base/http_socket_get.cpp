// HTTP GET over a connected socket, with bounded head and body.
#include "base/http_socket_get.h"

#include <cstdio>

namespace {

constexpr std::string_view kGetBlankLine = "\r\n\r\n";
constexpr size_t kGetRequestSize = 2048;
constexpr int kGetSendMs = 10000;
constexpr int kGetRecvMs = 90000;
constexpr int kGetHeadRead = 256;
constexpr int kGetBodyRead = 512;

// Needs a non-null text, which HttpGet checks first.
bool GetHasLineBreak(const char* text) { return std::string_view(text).find_first_of("\r\n") != std::string_view::npos; }

} // namespace

// Decides how the end of the body will be recognised. Both header names are matched in exactly
// this spelling, and a head with neither stays Undetermined but valid.
HttpFrame HttpFrameOf(std::string_view head)
{
    HttpFrame frame;
    if (head.find("Transfer-Encoding: chunked") != std::string_view::npos) {
        frame.framing = HttpFraming::Chunked;
        return frame;
    }
    constexpr std::string_view kLength = "Content-Length: ";
    const size_t at = head.find(kLength);
    if (at == std::string_view::npos)
        return frame;
    frame.framing = HttpFraming::Length;
    size_t i = at + kLength.size();
    size_t value = 0;
    bool digits = false;
    for (; i < head.size() && head[i] >= '0' && head[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + static_cast<size_t>(head[i] - '0');
        // Testing after each digit keeps value small enough that the next multiplication cannot
        // overflow. 65535 passes, 65536 is refused at its last digit.
        if (value >= kHttpPartLimit) {
            frame.valid = false;
            return frame;
        }
    }
    // A header with no digit right after the space is invalid, not a length of 0.
    frame.valid = digits;
    frame.length = value;
    return frame;
}

bool HttpBodyComplete(const HttpFrame& frame, std::string_view body)
{
    switch (frame.framing) {
    case HttpFraming::Chunked:
        // The size test comes first because the unsigned subtraction would wrap for a body under
        // four bytes.
        return body.size() >= kGetBlankLine.size() && body.substr(body.size() - kGetBlankLine.size()) == kGetBlankLine;
    case HttpFraming::Length:
        return body.size() >= frame.length;
    case HttpFraming::Undetermined:
        break;
    }
    return false;
}

// Walks from size line to size line. For "3\r\nabc\r\n0\r\n\r\n" the data starts at 3, pos moves
// to 8, and the size 0 there ends it with "abc". On false, data may hold the chunks decoded so
// far.
bool HttpDecodeChunked(std::string_view body, std::string& data)
{
    data.clear();
    size_t pos = 0;
    for (;;) {
        const size_t lineEnd = body.find("\r\n", pos);
        if (lineEnd == std::string_view::npos)
            return false;
        size_t size = 0;
        size_t i = pos;
        for (; i < lineEnd; ++i) {
            const char c = body[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                break; // chunk extensions or blanks end the number
            size = size * 16 + static_cast<size_t>(digit);
            // This bound also keeps size + 2 below from overflowing.
            if (size >= kHttpPartLimit)
                return false; // larger than any body that is kept
        }
        if (i == pos)
            return false; // no hexadecimal digit
        if (size == 0)
            return true;
        const size_t dataStart = lineEnd + 2;
        // The chunk needs its data and the two bytes of its closing line break, all already
        // received.
        if (dataStart > body.size() || body.size() - dataStart < size + 2 ||
            body.substr(dataStart + size, 2) != "\r\n")
            return false;
        data.append(body.substr(dataStart, size));
        pos = dataStart + size + 2;
    }
}

// Checks the arguments, sends the request, reads up to the blank line, then reads until
// HttpBodyComplete agrees. path and host must not point into head or body, which are emptied
// before they are used.
bool HttpGet(SOCKET s, const char* path, const char* host, std::string& head, std::string& body)
{
    head.clear();
    body.clear();
    const auto fail = [&] {
        head.clear();
        body.clear();
        return false;
    };
    // Both texts are pasted into the request, where a line break would start a header line of its
    // own. The null tests must stay in front.
    if (!path || !host || GetHasLineBreak(path) || GetHasLineBreak(host))
        return false;
    char request[kGetRequestSize];
    const int length = std::snprintf(request, sizeof request,
                                     "GET %s HTTP/1.1\r\nHost: %s\r\nConnection: keep-alive\r\n\r\n", path, host);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof request)
        return false; // a cut request would ask for something else
    if (SockSendAll(s, request, length, kGetSendMs) != length)
        return false;

    // The head may arrive over several reads, its blank line split between them.
    std::string received;
    size_t marker = std::string::npos;
    char piece[kGetBodyRead];
    while (marker == std::string::npos) {
        const int got = SockRecvWait(s, piece, kGetHeadRead, kGetRecvMs);
        if (got <= 0)
            return fail();
        // Steps back three bytes, the most of a blank line that earlier reads can hold. With 100
        // bytes ending in "\r\n\r", the search starts at 97 and finds the marker once "\n"
        // arrives.
        const size_t searchFrom = received.size() >= 3 ? received.size() - 3 : 0;
        received.append(piece, static_cast<size_t>(got));
        marker = received.find(kGetBlankLine, searchFrom);
        if (marker == std::string::npos && received.size() >= kHttpPartLimit)
            return fail();
    }
    const size_t headEnd = marker + kGetBlankLine.size();
    // The read that brings the blank line can itself pass the limit, which the test in the loop
    // does not cover.
    if (headEnd >= kHttpPartLimit)
        return fail();
    head = received.substr(0, headEnd);
    // Bytes read past the blank line already belong to the body and must be kept.
    body = received.substr(headEnd);

    const HttpFrame frame = HttpFrameOf(head);
    if (!frame.valid)
        return fail();
    // A length of 0, or a body that came along with the head, completes without another read.
    while (!HttpBodyComplete(frame, body)) {
        if (body.size() >= kHttpPartLimit)
            return fail();
        const int got = SockRecvWait(s, piece, kGetBodyRead, kGetRecvMs);
        if (got <= 0)
            return fail();
        body.append(piece, static_cast<size_t>(got));
    }
    // The last read can complete the body and carry it over the limit at once.
    if (body.size() >= kHttpPartLimit)
        return fail();
    if (frame.framing == HttpFraming::Chunked) {
        // Decoding needs its own string, since the decoder empties its output while still reading
        // body.
        std::string data;
        if (!HttpDecodeChunked(body, data))
            return fail();
        body = std::move(data);
    }
    return true;
}
