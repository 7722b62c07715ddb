// SDP of the DESCRIBE answer.
#include "libmedialink/rtsp/sdp_parser.h"

#include "libmedialink/rtsp/rtsp_response.h"

#include <cstdio>
#include <string>

namespace {

// Lines end at CR, LF or CR LF.
std::string_view NextSdpLine(std::string_view text, size_t& at)
{
    const size_t start = at;
    while (at < text.size() && text[at] != '\r' && text[at] != '\n')
        ++at;
    const std::string_view line = text.substr(start, at - start);
    // Two separate tests, so that CR LF is taken as one line end and does not yield an extra empty
    // line.
    if (at < text.size() && text[at] == '\r')
        ++at;
    if (at < text.size() && text[at] == '\n')
        ++at;
    return line;
}

// Accepts an empty line or a lower-case letter followed by "="; anything else ends the description
// in ParseSdp.
bool IsSdpLine(std::string_view line)
{
    return line.empty() || (line.size() >= 2 && line[0] >= 'a' && line[0] <= 'z' && line[1] == '=');
}

// "m=<media> <port>[/<count>] RTP/AVP <payload type> ...": the track it names, or null.
RtspTrack* SdpMediaTrack(const std::string& line, RtspTrack& audio, RtspTrack& video)
{
    // The width 31 in the formats leaves room for the terminating zero.
    char media[32] = {};
    unsigned short port = 0;
    unsigned payloadType = 0;
    // "m=audio 5004/2 RTP/AVP 97" fails the first format at the slash and matches the second,
    // which reads the count and discards it.
    if (std::sscanf(line.c_str(), "m=%31s %hu RTP/AVP %u", media, &port, &payloadType) != 3 &&
        std::sscanf(line.c_str(), "m=%31s %hu/%*u RTP/AVP %u", media, &port, &payloadType) != 3)
        return nullptr;
    // An RTP payload type has seven bits.
    if (payloadType >= 128)
        return nullptr;
    RtspTrack* track = nullptr;
    if (StartsWithNoCase(media, "video"))
        track = &video;
    else if (StartsWithNoCase(media, "audio"))
        track = &audio;
    if (track)
        track->payloadType = static_cast<uint8_t>(payloadType);
    return track;
}

// Tries the known attributes one after the other and stops at the first that matches; an unknown
// one leaves the track as it was.
void SdpAttribute(const std::string& line, RtspTrack& track)
{
    const char* text = line.c_str();
    unsigned payloadType = 0;
    unsigned clockRate = 0;
    unsigned channels = 0;
    char codec[64] = {};
    // The fullest form comes first, since a shorter format would also accept a longer line.
    // "a=rtpmap:96 H264/90000" fails the first for want of channels and fits the second. Without a
    // clock rate the track gets 0.
    if (std::sscanf(text, "a=rtpmap: %u %63[^/]/%u/%u", &payloadType, codec, &clockRate, &channels) == 4 ||
        std::sscanf(text, "a=rtpmap: %u %63[^/]/%u", &payloadType, codec, &clockRate) == 3 ||
        std::sscanf(text, "a=rtpmap: %u %63s", &payloadType, codec) == 2) {
        track.payloadType = static_cast<uint8_t>(payloadType);
        track.codec = codec;
        track.clockRate = clockRate;
        return;
    }
    double start = 0;
    double end = 0;
    // Both ends must be present, so an open range such as "npt=0.000-" changes nothing. Of several
    // ranges the larger start and the larger end are kept.
    if (std::sscanf(text, "a=range: npt = %lg - %lg", &start, &end) == 2) {
        if (start > track.rangeStart)
            track.rangeStart = start;
        if (end > track.rangeEnd)
            track.rangeEnd = end;
        return;
    }
    int width = 0;
    int height = 0;
    if (std::sscanf(text, "a=x-dimensions:%d,%d", &width, &height) == 2) {
        track.width = static_cast<int16_t>(width);
        track.height = static_cast<int16_t>(height);
        return;
    }
    float frameRate = 0;
    int xFrameRate = 0;
    if (std::sscanf(text, "a=framerate: %f", &frameRate) == 1 || std::sscanf(text, "a=framerate:%f", &frameRate) == 1) {
        // The bounds come before the conversion, because converting a float that does not fit is
        // undefined; NaN fails them as well and gives 0. 29.97 becomes 29.
        track.frameRate = frameRate > 0 && frameRate < 1e6f ? static_cast<uint32_t>(frameRate) : 0;
        return;
    }
    if (std::sscanf(text, "a=x-framerate: %d", &xFrameRate) == 1)
        track.frameRate = static_cast<uint32_t>(xFrameRate);
}

} // namespace

// Walks the lines with one piece of state, the track named by the latest "m=" line. Attributes
// before the first such line, or after one for other media, have no track and are ignored.
void ParseSdp(std::string_view sdp, RtspTrack& audio, RtspTrack& video)
{
    RtspTrack* track = nullptr;
    size_t at = 0;
    while (at < sdp.size()) {
        const std::string_view view = NextSdpLine(sdp, at);
        if (!IsSdpLine(view))
            break;
        if (view.empty())
            continue;
        // sscanf needs a terminated string, which a view into the text is not.
        const std::string line(view);
        if (line[0] == 'm')
            track = SdpMediaTrack(line, audio, video);
        else if (track)
            SdpAttribute(line, *track);
    }
}
