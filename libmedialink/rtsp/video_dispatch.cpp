// Key-frame grouping of the live video.
#include "libmedialink/rtsp/video_dispatch.h"

#include "base/media_tags.h"

#include <cstring>
#include <new>

namespace {
constexpr uint32_t kDispatchStartCodeBytes = 4;
} // namespace

CVideoDispatch::CVideoDispatch(FrameOut deliver)
    : m_deliver(std::move(deliver)), m_pending(new (std::nothrow) uint8_t[kInitialCapacity])
{
    // A failed allocation leaves the capacity at 0, so the first Append sees too little room and
    // tries to allocate again.
    m_pendingCapacity = m_pending ? kInitialCapacity : 0;
}

void CVideoDispatch::Reset()
{
    m_pendingLength = 0;
    m_keyWait = true;
}

void CVideoDispatch::Deliver(const uint8_t* data, uint32_t length, uint32_t tag, RtpStamps stamps)
{
    // Tags other than the two video tags pass during the wait and do not end it; a key frame ends
    // it before the callback runs.
    if (m_keyWait) {
        if (tag == kTagVideo)
            return;
        if (tag == kTagKeyVideo)
            m_keyWait = false;
    }
    if (m_deliver)
        m_deliver(data, length, tag, stamps.s1, stamps.s2);
}

void CVideoDispatch::Flush()
{
    if (m_pendingLength == 0)
        return;
    m_lastStamps = m_pendingStamps;
    // The length is saved and cleared before the callback runs, so PendingLength() already reads 0
    // during delivery, while the bytes stay in the buffer until the next Append.
    const uint32_t length = m_pendingLength;
    m_pendingLength = 0;
    Deliver(m_pending.get(), length, kTagKeyVideo, m_pendingStamps);
}

void CVideoDispatch::Append(const uint8_t* unit, uint32_t length, RtpStamps stamps)
{
    // m_pendingLength never exceeds kMaxPendingBytes, so this subtraction cannot wrap, whereas
    // adding the two lengths first could overflow. An oversized unit discards the whole group and
    // sets the key wait again.
    if (length > kMaxPendingBytes - m_pendingLength) {
        Reset();
        return;
    }
    const uint32_t needed = m_pendingLength + length;
    if (needed > m_pendingCapacity) {
        // Rounding down to a multiple of 4 loses at most 3 bytes and 1024 are added, so the result
        // always covers the need: 102401 gives 103424.
        const uint32_t capacity = needed / 4 * 4 + 1024;
        std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[capacity]);
        if (!bigger) {
            Reset();
            return;
        }
        if (m_pendingLength > 0)
            std::memcpy(bigger.get(), m_pending.get(), m_pendingLength);
        m_pending = std::move(bigger);
        m_pendingCapacity = capacity;
    }
    std::memcpy(m_pending.get() + m_pendingLength, unit, length);
    m_pendingLength = needed;
    m_pendingStamps = stamps;
}

void CVideoDispatch::Input(const uint8_t* unit, uint32_t length, RtpStamps stamps)
{
    if (unit == nullptr || length <= kDispatchStartCodeBytes)
        return;
    const uint8_t header = unit[kDispatchStartCodeBytes];
    // The codec decides where the type bits sit: an H.264 byte 0x67 gives 7 and 0x65 gives 5,
    // while an H.265 byte 0x40 gives 32.
    const int type = m_h265 ? (header >> 1) & 0x3F : header & 0x1F;
    const bool sequenceStart = m_h265 ? type == 32 : type == 7;
    // H.265: every random-access picture belongs to the key frame.
    const bool keyPart = m_h265 ? (type >= 16 && type <= 21) || type == 33 || type == 34 || type == 39
                                : type == 5 || type == 6 || type == 8;
    if (sequenceStart) {
        // Flushing first keeps two key frames in a row from merging into one.
        Flush();
        Append(unit, length, stamps);
    } else if (keyPart) {
        Append(unit, length, stamps);
    } else {
        Flush();
        // The stamps are recorded even if Deliver drops the picture during the key wait.
        m_lastStamps = stamps;
        Deliver(unit, length, kTagVideo, stamps);
    }
}
