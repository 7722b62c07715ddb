#pragma once
// RTSP text of the media server: requests cut from received bytes, the
// base64 path of the URL, the interleaved channels of a Transport header, the
// SDP of a device channel and the answers.
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/media_source.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

constexpr size_t kRtspMaxHeaderBlock = 16384;
constexpr size_t kRtspMaxBody = 65536;

enum class RtspCut {
    Incomplete,   // wait for more bytes
    Whole,        // a request and its body were taken
    Bad,          // not a request: drop the bytes counted in used
};

// Cuts one request (request line, headers, empty line, Content-Length bytes
// of body) from the front of data.
RtspCut CutRtspRequest(std::string_view data, RtspRequestRecord& request, std::string& body, size_t& used);

// RFC 4648 base64 with "=" padding; nothing for any other character or a
// length that is not a multiple of four.
std::optional<std::string> DecodeBase64(std::string_view text);

// The decoded path of an "rtsp://host:port/<base64>[/]" URI; empty when the
// URI carries no decodable path.
std::string RtspPathText(const std::string& uri);

// "session,3,device,channel,stream,flag,0": the device and channel.
bool ParsePathText(const std::string& pathText, std::string& device, int& channel);

// The channels of "interleaved=a-b"; false when the text has none.
bool ParseInterleaved(const std::string& transport, int& rtpChannel, int& rtcpChannel);

// The session description of one device channel.
std::string BuildSdp(const VideoTrack& video, AudioCodec audio, const std::string& sessionId);

// An answer: status line, "CSeq:", the headers, and the body with its
// Content-Length. Spoil decides how it goes wrong.
struct RtspAnswer {
    int status = 200;
    std::string reason = "OK";
    unsigned cseq = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType;
};

// The answer as bytes: the header block, and the body separately (the split
// spoil sends them apart). Garbage first is put in front of the header block.
std::pair<std::string, std::string> FormatRtspAnswer(RtspAnswer answer, RtspScript::Spoil spoil);

} // namespace sim
