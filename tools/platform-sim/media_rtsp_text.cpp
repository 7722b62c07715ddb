/*
 * Converts between RTSP text and the values the server works with, keeping nothing between calls.
 * CutRtspRequest takes one request off the front of a growing buffer and reports through used how
 * many bytes to drop. RtspPathText undoes the base64 of a URI into the comma-separated text that
 * ParsePathText splits, and ParseInterleaved reads a Transport header. In the other direction,
 * BuildSdp writes the session description and FormatRtspAnswer lays out an answer with the
 * script's fault worked into it.
 */
#include "tools/platform-sim/media_rtsp_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep bytes above 127 from reaching tolower as negative values.
bool SameTextNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A whole unsigned decimal number that fits the limit.
std::optional<unsigned long> ReadDecimal(std::string_view text, unsigned long limit)
{
    // Ten digits hold 4294967295, the largest limit used here. Leading zeros count too, so the
    // eleven characters 00000000001 are refused.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value > limit)
        return std::nullopt;
    return value;
}

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

const char* AudioRtpName(AudioCodec codec)
{
    switch (codec) {
    case AudioCodec::G711A: return "PCMA";
    case AudioCodec::G711U: return "PCMU";
    case AudioCodec::G726: return "G726-32";
    case AudioCodec::AAC: return "MPEG4-GENERIC";
    }
    return "PCMA";
}

} // namespace

std::string RtspRequestRecord::Header(const std::string& name) const
{
    // The first header of that name wins. An absent header and one with an empty value look the
    // same to the caller.
    for (const auto& [key, value] : headers)
        if (SameTextNoCase(key, name))
            return value;
    return {};
}

// request and body are written only when the result is Whole, and used stays 0 on Incomplete, so
// the caller can append bytes and call again from the same start.
RtspCut CutRtspRequest(std::string_view data, RtspRequestRecord& request, std::string& body, size_t& used)
{
    used = 0;
    const size_t crlf = data.find("\r\n\r\n");
    const size_t lf = data.find("\n\n");
    size_t blockEnd = std::string_view::npos;
    if (crlf != std::string_view::npos)
        blockEnd = crlf + 4;
    // Headers may end in bare line feeds, so the earlier of the two endings counts: with CRLF CRLF
    // at 80 and LF LF at 30 the block ends at 32, not 84.
    if (lf != std::string_view::npos && (blockEnd == std::string_view::npos || lf + 2 < blockEnd))
        blockEnd = lf + 2;
    if (blockEnd == std::string_view::npos) {
        // Without this limit, input that never brings an empty line would make the buffer grow
        // without end. Everything received is given up, as no request boundary is known.
        if (data.size() > kRtspMaxHeaderBlock) {
            used = data.size();
            return RtspCut::Bad;
        }
        return RtspCut::Incomplete;
    }

    RtspRequestRecord r;
    std::string_view block = data.substr(0, blockEnd);
    bool first = true;
    while (!block.empty()) {
        const size_t end = block.find('\n');
        std::string_view line = block.substr(0, end);
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (first) {
            first = false;
            const size_t a = line.find(' ');
            // With no first space, npos is handed on to b, so one test of b covers lines of one
            // word and of two.
            const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
            if (a == 0 || b == std::string_view::npos || line.substr(b + 1).rfind("RTSP/", 0) != 0) {
                used = blockEnd;
                return RtspCut::Bad;
            }
            r.method = std::string(line.substr(0, a));
            r.uri = std::string(line.substr(a + 1, b - a - 1));
            continue;
        }
        // Lines without a name before a colon are skipped and do not spoil the request. Only the
        // first colon splits, so a value like npt=0:10 stays whole.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue;
        r.headers.emplace_back(std::string(TrimSpaces(line.substr(0, colon))),
                               std::string(TrimSpaces(line.substr(colon + 1))));
    }
    if (first) {
        used = blockEnd;
        return RtspCut::Bad;
    }
    size_t bodySize = 0;
    if (const std::string length = r.Header("Content-Length"); !length.empty()) {
        const auto value = ReadDecimal(length, kRtspMaxBody);
        // A length that is no number or above kRtspMaxBody leaves the body's extent unknown, so
        // only the header block is dropped and the next cut starts right behind it.
        if (!value) {
            used = blockEnd;
            return RtspCut::Bad;
        }
        bodySize = *value;
    }
    if (data.size() - blockEnd < bodySize)
        return RtspCut::Incomplete;
    // A missing or unreadable CSeq does not refuse the request; cseq then stays 0.
    if (const auto cseq = ReadDecimal(r.Header("CSeq"), 0xFFFFFFFFUL))
        r.cseq = static_cast<unsigned>(*cseq);
    body = std::string(data.substr(blockEnd, bodySize));
    request = std::move(r);
    used = blockEnd + bodySize;
    return RtspCut::Whole;
}

std::optional<std::string> DecodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[at + static_cast<size_t>(i)];
            // Padding may stand only in the third and fourth place of the last group. Anywhere
            // else the sign goes to Base64Value and is refused.
            if (c == '=' && last && i >= 2) {
                v[i] = 0;
                ++pad;
                continue;
            }
            if (pad > 0)
                return std::nullopt;   // data after padding
            v[i] = Base64Value(c);
            if (v[i] < 0)
                return std::nullopt;
        }
        // Four characters make 24 bits. TWE= has the values 19, 22 and 4 and one pad, so bits is
        // 0x4D6100 and the two bytes 0x4D 0x61 ("Ma") come out.
        const uint32_t bits = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                              (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
        out.push_back(static_cast<char>(bits >> 16));
        if (pad < 2)
            out.push_back(static_cast<char>(bits >> 8));
        if (pad < 1)
            out.push_back(static_cast<char>(bits));
    }
    return out;
}

std::string RtspPathText(const std::string& uri)
{
    std::string_view rest = uri;
    if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos)
        rest.remove_prefix(scheme + 3);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return {};
    rest.remove_prefix(slash + 1);
    if (const size_t query = rest.find('?'); query != std::string_view::npos)
        rest = rest.substr(0, query);
    // Closing slashes must go before decoding: the slash is itself a base64 character, so TWE=/
    // would fail on its length of five.
    while (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    return DecodeBase64(rest).value_or(std::string());
}

bool ParsePathText(const std::string& pathText, std::string& device, int& channel)
{
    std::vector<std::string_view> fields;
    std::string_view rest = pathText;
    for (;;) {
        const size_t comma = rest.find(',');
        fields.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    if (fields.size() < 4)
        return false;
    // For "s,3,D7,2,0,0,0" the result is device D7 and channel 2. The limit keeps the cast to int
    // lossless, and since signs are refused, the wildcard channel -1 cannot come from a URL. Both
    // outputs stay untouched on failure.
    const auto number = ReadDecimal(fields[3], 0x7FFFFFFF);
    if (!number)
        return false;
    device = std::string(fields[2]);
    channel = static_cast<int>(*number);
    return true;
}

bool ParseInterleaved(const std::string& transport, int& rtpChannel, int& rtcpChannel)
{
    const size_t at = transport.find("interleaved=");
    if (at == std::string::npos)
        return false;
    std::string_view rest = std::string_view(transport).substr(at + 12);
    const size_t end = rest.find_first_of(";, ");
    rest = rest.substr(0, end);
    const size_t dash = rest.find('-');
    const auto first = ReadDecimal(rest.substr(0, dash), 255);
    if (!first)
        return false;
    // A lone number takes the next channel for RTCP: interleaved=4 gives 4 and 5, interleaved=2-3
    // gives 2 and 3. A dash with nothing behind it fails.
    std::optional<unsigned long> second = *first + 1;
    if (dash != std::string_view::npos)
        second = ReadDecimal(rest.substr(dash + 1), 255);
    if (!second)
        return false;
    rtpChannel = static_cast<int>(*first);
    rtcpChannel = static_cast<int>(*second);
    return true;
}

std::string BuildSdp(const VideoTrack& video, AudioCodec audio, const std::string& sessionId)
{
    std::string sdp;
    sdp += "v=0\r\n";
    sdp += "o=- " + sessionId + " 1 IN IP4 127.0.0.1\r\n";
    sdp += "s=platform-sim live\r\n";
    sdp += "c=IN IP4 0.0.0.0\r\n";
    sdp += "t=0 0\r\n";
    // Attributes belong to the m= line above them, so the order matters: this one stands before
    // both m= lines and covers the whole session, while trackID=0 goes with audio and trackID=1
    // with video.
    sdp += "a=control:*\r\n";
    sdp += "m=audio 0 RTP/AVP 97 98 99\r\n";
    sdp += std::string("a=rtpmap:97 ") + AudioRtpName(audio) + "/8000/1\r\n";
    sdp += "a=rtpmap:98 x-data/1000\r\n";
    sdp += "a=rtpmap:99 x-codec/1000\r\n";
    sdp += "a=range:npt=0.000-\r\n";
    sdp += "a=control:trackID=0\r\n";
    sdp += "m=video 0 RTP/AVP 96\r\n";
    sdp += std::string("a=rtpmap:96 ") + (video.codec == VideoCodec::H265 ? "H265" : "H264") + "/90000\r\n";
    sdp += "a=framerate:" + std::to_string(video.frameRate) + "\r\n";
    sdp += "a=x-dimensions:" + std::to_string(video.width) + "," + std::to_string(video.height) + "\r\n";
    sdp += "a=range:npt=0.000-\r\n";
    sdp += "a=control:trackID=1\r\n";
    return sdp;
}

std::pair<std::string, std::string> FormatRtspAnswer(RtspAnswer answer, RtspScript::Spoil spoil)
{
    using Spoil = RtspScript::Spoil;
    if (spoil == Spoil::ErrorStatus) {
        answer.status = 454;
        answer.reason = "Session Not Found";
    }
    std::string head;
    if (spoil == Spoil::GarbageBefore)
        head += "\x01\x02\x03";
    if (spoil == Spoil::BadStatusLine)
        head += "HTTP/1.0 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
    else
        head += "RTSP/1.0 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
    if (spoil == Spoil::ZeroCSeq)
        head += "CSeq: 0\r\n";
    else if (spoil != Spoil::NoCSeq)
        head += "CSeq: " + std::to_string(answer.cseq) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    if (!answer.body.empty()) {
        if (!answer.contentType.empty())
            head += "Content-Type: " + answer.contentType + "\r\n";
        head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    }
    head += "\r\n";
    // SplitBody changes nothing in the text; the pause between the two strings is left to whoever
    // writes them.
    return {std::move(head), std::move(answer.body)};
}

} // namespace sim
