#pragma once
// The media description of a DESCRIBE answer: what the server says about its
// audio and video tracks. Nothing here changes how the stream is received.
#include <cstdint>
#include <string>
#include <string_view>

struct RtspTrack {
    int rtpChannel = 0;
    int rtcpChannel = 1;
    uint8_t payloadType = 0;
    std::string codec;
    uint32_t clockRate = 0;
    uint32_t frameRate = 0;
    double rangeStart = 0;
    double rangeEnd = 0;
    int16_t width = 0;
    int16_t height = 0;
};

// Fills the tracks from the "m=" lines and the attributes after each.
void ParseSdp(std::string_view sdp, RtspTrack& audio, RtspTrack& video);
