// Live-video URL path.
#include "libmedialink/rtsp/rtsp_path.h"

#include <cstdint>

namespace {
// Turns the session, device and stream values into the text of the URL path, then base64-encodes
// that text behind the host and port. The functions keep no state; the caller passes the path text
// on to the URL step itself.
constexpr size_t kRtspUrlMax = 259;
constexpr char kRtspBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

std::string Base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Without the casts a byte from 0x80 up could sign-extend and overwrite its neighbours'
        // bits. "Man" gives 0x4D616E and so "TWFu".
        const uint32_t v = (uint32_t{static_cast<uint8_t>(bytes[i])} << 16) |
                           (uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8) | static_cast<uint8_t>(bytes[i + 2]);
        out += kRtspBase64Alphabet[(v >> 18) & 63];
        out += kRtspBase64Alphabet[(v >> 12) & 63];
        out += kRtspBase64Alphabet[(v >> 6) & 63];
        out += kRtspBase64Alphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One byte left over becomes "M" -> "TQ==", two become "Ma" -> "TWE=".
    if (rest > 0) {
        uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
        if (rest == 2)
            v |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
        out += kRtspBase64Alphabet[(v >> 18) & 63];
        out += kRtspBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kRtspBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string RtspPathText(const std::string& session, const char* deviceId, int channel, int streamType,
                         int initFlag)
{
    // A null device id leaves its field empty, so the later fields keep their places. A stream
    // type of 255 is written as "-1".
    return session + ",3," + (deviceId ? deviceId : "") + "," + std::to_string(channel) + "," +
           std::to_string(static_cast<int8_t>(streamType)) + "," + (initFlag != 0 ? "1" : "0") + ",0";
}

std::string RtspUrl(const std::string& host, int port, const std::string& pathText)
{
    std::string url = "rtsp://" + host + ":" + std::to_string(port) + "/" + Base64Encode(pathText);
    if (url.size() > kRtspUrlMax)
        url.resize(kRtspUrlMax);
    return url;
}
