// RTSP response framing and header lookup.
#include "libmedialink/rtsp/rtsp_response.h"

#include <cctype>

namespace {

// Cuts one response off the front of a byte buffer without copying: the views in the result point
// into that buffer and hold only while its bytes stay put. The block end is searched first, then
// Content-Length gives the body's size, and only a response that is wholly there has its status
// and CSeq read. The header lookup and the number reader serve all of these steps.
constexpr std::string_view kRtspBlockEnd = "\r\n\r\n";

// The status code of "RTSP/<version> <code> ...".
std::optional<unsigned> ReadRtspStatusLine(std::string_view block)
{
    constexpr std::string_view kPrefix = "RTSP/";
    if (block.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    size_t at = kPrefix.size();
    const auto isLineSpace = [](char c) { return c == ' ' || c == '\t'; };
    // The version is passed over unchecked; stopping at CR or LF keeps the code from being taken
    // from a later line. "RTSP/1.0 200 OK" yields 200.
    while (at < block.size() && !isLineSpace(block[at]) && block[at] != '\r' && block[at] != '\n')
        ++at;
    while (at < block.size() && isLineSpace(block[at]))
        ++at;
    const std::optional<uint32_t> code = ReadRtspUnsigned(block.substr(at));
    if (!code)
        return std::nullopt;
    return *code;
}

} // namespace

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    // The unsigned char casts are needed because tolower is undefined for negative values.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::optional<uint32_t> ReadRtspUnsigned(std::string_view text)
{
    uint64_t value = 0;
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[digits] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow: 4294967295 passes,
        // 4294967296 gives none.
        if (value > UINT32_MAX)
            return std::nullopt;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::optional<std::string_view> FindRtspHeader(std::string_view block, std::string_view name)
{
    size_t line = 0;
    while (line < block.size()) {
        size_t end = line;
        while (end < block.size() && block[end] != '\r' && block[end] != '\n')
            ++end;
        const std::string_view text = block.substr(line, end - line);
        if (StartsWithNoCase(text, name)) {
            size_t value = name.size();
            while (value < text.size() && (text[value] == ' ' || text[value] == '\t'))
                ++value;
            return text.substr(value);
        }
        // CR LF counts as one line end.
        if (end < block.size() && block[end] == '\r' && end + 1 < block.size() && block[end + 1] == '\n')
            ++end;
        line = end + 1;
    }
    return std::nullopt;
}

RtspResponse ParseRtspResponse(std::string_view buffer)
{
    RtspResponse response;
    const size_t blockEnd = buffer.find(kRtspBlockEnd);
    if (blockEnd == std::string_view::npos)
        return response;
    const size_t headerBytes = blockEnd + kRtspBlockEnd.size();
    response.header = buffer.substr(0, headerBytes);

    // The body is consumed with its block even when the block is skipped.
    size_t bodyBytes = 0;
    // A missing or unreadable length means no body.
    if (const auto length = FindRtspHeader(response.header, "Content-Length:"))
        if (const auto bytes = ReadRtspUnsigned(*length))
            bodyBytes = *bytes;
    // Comparing with the remaining bytes avoids a sum that could overflow. A 60-byte header
    // announcing 20 bytes waits until 80 are there.
    if (bodyBytes > buffer.size() - headerBytes)
        return response;
    // Set before the status and CSeq are checked, so that a skipped response can be dropped too.
    response.consumed = headerBytes + bodyBytes;
    response.body = buffer.substr(headerBytes, bodyBytes);

    response.state = RtspResponse::State::Skip;
    const std::optional<unsigned> status = ReadRtspStatusLine(response.header);
    if (!status)
        return response;
    response.status = *status;
    const auto cseqText = FindRtspHeader(response.header, "CSeq:");
    const auto cseq = cseqText ? ReadRtspUnsigned(*cseqText) : std::nullopt;
    // Our requests are numbered from 1, so a CSeq of 0 can answer none of them.
    if (!cseq || *cseq == 0)
        return response;
    response.cseq = *cseq;
    response.state = RtspResponse::State::Complete;
    return response;
}
