#pragma once
// Reads RTSP responses from the front of a receive buffer: complete when the
// header block (ending with an empty line) and the body its Content-Length
// announces are in; header values are looked up case-insensitively and read
// only within their line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct RtspResponse {
    enum class State {
        Incomplete, // wait for more bytes
        Skip,       // not a usable response: drop `consumed` bytes
        Complete,
    };
    State state = State::Incomplete;
    size_t consumed = 0;     // header block and body
    unsigned status = 0;
    unsigned cseq = 0;
    std::string_view header; // the header block, status line included
    std::string_view body;
};

// The response at the front of buffer.
RtspResponse ParseRtspResponse(std::string_view buffer);

// The value of the first line of block that starts with name (compared
// case-insensitively, name including its colon): spaces and tabs after the
// name skipped, up to the end of the line (CR, LF or CR LF).
std::optional<std::string_view> FindRtspHeader(std::string_view block, std::string_view name);

// A decimal number of the whole text's leading digits; none without digits
// or beyond 32 bits.
std::optional<uint32_t> ReadRtspUnsigned(std::string_view text);

// True when text starts with prefix, compared case-insensitively.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
