// Talkback fed and consumed by the caller.
#include "libmedialink/talk/io_talkback_tran.h"

#include "base/log_writer.h"
#include "base/media_records.h"
#include "libmedialink/session/audio_frame.h"

// Stops while m_callbackLock, m_fn and m_user still exist; the base destructor runs after they are
// destroyed.
CIOTalkbackTran::~CIOTalkbackTran() { StopTalkback(); }

int CIOTalkbackTran::SetAudioDataCB(void* user, MEDIALINK_TalkbackAudioCB fn)
{
    // OnRecvPack holds this lock through its call, so function and user change as a pair, and the
    // former callback is not running once this returns.
    CAutoLock guard(&m_callbackLock);
    m_user = user;
    m_fn = fn;
    return 0;
}

int CIOTalkbackTran::InputAudioData(const uint8_t* data, int length, int kind, uint32_t stampLow, uint32_t stampHigh)
{
    if (data == nullptr || length < 0)
        return 0;
    CAutoLock guard(&EncoderLock());
    if (kind == kMediaFrameAudioHead) {
        // A head of 2048 bytes or more leaves the earlier one in place, and the caller still gets
        // 0.
        if (static_cast<uint32_t>(length) < kEncodedMax)
            SetHead(data, static_cast<uint32_t>(length));
    } else if (kind == kMediaFrameAudio) {
        QueueFrame(FrameRingInfo{0, static_cast<uint32_t>(length), stampLow, stampHigh}, data);
    }
    return 0;
}

// The caller's head stays; no encoder of our own.
void CIOTalkbackTran::OnConnected() { ClearHeadSent(); }

void CIOTalkbackTran::OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength)
{
    const uint8_t type = head[5] & kStreamFrameTypeBits;
    CAutoLock guard(&m_callbackLock);
    if (m_fn == nullptr)
        return;
    const char* bytes = reinterpret_cast<const char*>(payload);
    if (type == kMediaFrameAudio) {
        AudioFramePayload frame;
        // The read checks the frame and yields its sub-head. The callback still gets the whole
        // payload, sub-head included, with the sub-head's word as its kind.
        if (!AudioFrameRead(payload, payloadLength, frame)) {
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOTalkbackTran::OnRecvPack bad audio frame %u",
                              payloadLength);
            return;
        }
        m_fn(bytes, static_cast<int>(payloadLength), static_cast<int>(frame.subHead.uiWord), frame.subHead.uiStampLow,
             frame.subHead.uiStampHigh, m_user);
    } else if (type == kMediaFrameAudioHead) {
        // A head goes out unparsed, so its two stamps are passed as 0.
        m_fn(bytes, static_cast<int>(payloadLength), kMediaFrameAudioHead, 0, 0, m_user);
    }
}
