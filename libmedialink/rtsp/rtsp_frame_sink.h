#pragma once
// What the RTSP connection hands its frames to: the live-video session
// (called under the connection's owner lock).
#include <cstdint>

class CRtspFrameSink {
public:
    virtual ~CRtspFrameSink() = default;
    virtual void OnFrame(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1, uint32_t stamp2) = 0;
};
