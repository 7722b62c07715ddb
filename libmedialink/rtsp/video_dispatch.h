#pragma once
// Groups the access units of the video channel into the frames a session
// hands on: parameter sets and the key picture become one key frame
// (0x63643000), delivered when the next other picture arrives; every other
// picture is one 0x63643100 frame. Until the first key frame has gone out,
// other video frames are dropped.
#include "libmedialink/rtsp/rtp_depacketizer.h"

#include <cstdint>
#include <functional>
#include <memory>

class CVideoDispatch {
public:
    using FrameOut = std::function<void(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1,
                                       uint32_t stamp2)>;
    static constexpr uint32_t kInitialCapacity = 102400;
    // A pending key frame never grows beyond this (a peer that sends only
    // key pieces must not exhaust memory): it is then dropped.
    static constexpr uint32_t kMaxPendingBytes = CRtpDepacketizer::kMaxFrameBytes;

    explicit CVideoDispatch(FrameOut deliver);

    // Pending key frame dropped, key-wait set.
    void Reset();
    // Pending key frame dropped (its picture was lost).
    void DropPending() { m_pendingLength = 0; }
    void SetH265(bool h265) { m_h265 = h265; }
    // One access unit from the depacketiser (starting with a start code).
    void Input(const uint8_t* unit, uint32_t length, RtpStamps stamps);
    // Any frame towards the session: video frames other than key frames are
    // dropped while waiting for the first key frame.
    void Deliver(const uint8_t* data, uint32_t length, uint32_t tag, RtpStamps stamps);
    RtpStamps LastStamps() const { return m_lastStamps; }
    bool IsKeyWait() const { return m_keyWait; }
    uint32_t PendingLength() const { return m_pendingLength; }

private:
    void Flush();
    void Append(const uint8_t* unit, uint32_t length, RtpStamps stamps);

    FrameOut m_deliver;
    std::unique_ptr<uint8_t[]> m_pending;
    uint32_t m_pendingCapacity = 0;
    uint32_t m_pendingLength = 0;
    RtpStamps m_pendingStamps;
    RtpStamps m_lastStamps;
    bool m_keyWait = true;
    bool m_h265 = false;
};
