// Talkback with the operator's microphone.
#include "libmedialink/talk/io_talkback.h"

#include "base/log_writer.h"
#include "base/media_records.h"
#include "base/net_head.h"
#include "base/tick.h"
#include "libmedialink/conn/sess_conn.h"
#include "libmedialink/session/audio_frame.h"

#include <algorithm>
#include <cstring>

namespace {
// Sends encoded microphone sound to the peer and plays the sound that comes back. StartTalkback
// opens the capture, the player and then the session; OnConnected opens the encoder. From then on
// the capture callback encodes and queues frames, while OnTimer sends the encoder's head first and
// queued frames after it. One lock guards the encoder and its head, another the capture handle,
// and no method here holds both.
constexpr int kTalkbackKindWord = 1;
constexpr int kTalkbackRequestKind = 3;
constexpr uint32_t kTalkbackFrameHead = kStreamFrameHeadSize + sizeof(_tagAudioSubHead);
} // namespace

CIOTalkback::CIOTalkback() : CIOTalkback(kTalkbackRequestKind) {}

CIOTalkback::CIOTalkback(int requestKind) : CIOBase(kTalkbackKindWord, requestKind, kMediaCmdConnLive)
{
    m_queue.Init(kQueueFrames, kQueueBytes);
    // As large as the queue's byte limit, so a frame taken from the queue has room in it.
    m_sendFrame.resize(kQueueBytes);
}

// Whatever start left open closes, running or not: the capture thread must
// not call into a deleted session.
CIOTalkback::~CIOTalkback()
{
    StopTalkback();
    CloseCaptureAndEncoder();
    ClosePlayer();
}

void CIOTalkback::OnCaptureThunk(const uint8_t* pcm, int length, void* user)
{
    static_cast<CIOTalkback*>(user)->EncodeCaptured(pcm, length);
}

int CIOTalkback::StartTalkback()
{
    if (IsRunning())
        return 1;
    {
        CAutoLock guard(&m_captureLock);
        // A capture that is still open is used again. Its callback may run before there is a
        // connection; EncodeCaptured drops that sound.
        if (m_capture == nullptr)
            AVDEC_OpenAudioCapture(AVDEC_GetDecHandle(), &m_capture, &CIOTalkback::OnCaptureThunk, this);
        if (m_capture == nullptr) {
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOTalkback::StartTalkback no microphone");
            return 1;
        }
    }
    OpenPlayer();
    if (Start(kFrameBufferSize) != 0) {
        // A refused start leaves no microphone open.
        CloseCaptureAndEncoder();
        ClosePlayer();
        return 1;
    }
    return 0;
}

int CIOTalkback::StopTalkback()
{
    // The session stops before the encoder is closed, because a later OnConnected would open a new
    // one.
    const int result = Stop();
    CloseCaptureAndEncoder();
    ClosePlayer();
    return result;
}

void CIOTalkback::CloseCaptureAndEncoder()
{
    {
        // Not under the encoder lock: closing waits for a running capture
        // callback, which takes that lock.
        CAutoLock guard(&m_captureLock);
        if (m_capture != nullptr) {
            AVDEC_CloseAudioCapture(m_capture);
            m_capture = nullptr;
        }
    }
    CAutoLock guard(&m_encoderLock);
    if (m_encoder != nullptr) {
        AVDEC_CloseAudioEncoder(m_encoder);
        m_encoder = nullptr;
    }
}

bool CIOTalkback::HasCapture()
{
    CAutoLock guard(&m_captureLock);
    return m_capture != nullptr;
}

void CIOTalkback::EncodeCaptured(const uint8_t* pcm, int length)
{
    CAutoLock guard(&m_encoderLock);
    // There is no encoder until OnConnected opens one, so sound captured earlier is dropped, not
    // queued.
    if (m_encoder == nullptr || pcm == nullptr || length <= 0)
        return;
    // Goes in as the room in m_encoded and comes back as the encoded length, which is checked
    // before use.
    int encoded = static_cast<int>(sizeof(m_encoded));
    if (AVDEC_AudioEncoderFrame(m_encoder, pcm, length, m_encoded, &encoded) != 0 || encoded <= 0 ||
        encoded > static_cast<int>(sizeof(m_encoded)))
        return;
    // Peers get the tick in microseconds, cut to 32 bits.
    const FrameRingInfo info{0, static_cast<uint32_t>(encoded), platform::GetTickCount() * 1000u, 0};
    // Still under the encoder lock, because the next captured block overwrites m_encoded.
    QueueFrame(info, m_encoded);
}

void CIOTalkback::QueueFrame(const FrameRingInfo& info, const void* data)
{
    if (m_queue.Put(info, data))
        return;
    // A queue that refuses the frame is emptied and tried once more: the backlog is lost and the
    // newest sound goes on. A frame that the empty queue refuses too is dropped.
    m_queue.Reset();
    m_queue.Put(info, data);
}

void CIOTalkback::SetHead(const uint8_t* head, uint32_t length)
{
    CAutoLock guard(&m_encoderLock);
    // A head that is too long is ignored, and the previous one stays in force.
    if (length > sizeof(m_head))
        return;
    std::memcpy(m_head, head, length);
    m_headLength = length;
}

void CIOTalkback::OnConnected()
{
    ResetPlayer();
    m_headSent = 0;
    // Frames left from the last connection belong to the old encoder and must not follow the new
    // head.
    m_queue.Reset();
    CAutoLock guard(&m_encoderLock);
    if (m_encoder != nullptr) {
        AVDEC_CloseAudioEncoder(m_encoder);
        m_encoder = nullptr;
    }
    // An Extra() of 0 selects codec 1; another value is passed on as the codec.
    const int codec = Extra() != 0 ? static_cast<int>(Extra()) : 1;
    AVDEC_OpenAudioEncoder(nullptr, &m_encoder, codec);
    int headLength = static_cast<int>(sizeof(m_head));
    if (m_encoder == nullptr || AVDEC_AudioEncoderHead(m_encoder, m_head, &headLength) != 0 || headLength < 0 ||
        headLength > static_cast<int>(sizeof(m_head)))
        headLength = 0;
    // A length of 0 makes SendHead return without sending, so OnTimer sends no audio on this
    // connection unless SetHead supplies a head.
    m_headLength = static_cast<uint32_t>(headLength);
}

void CIOTalkback::OnTimer()
{
    // Queued frames wait until the head has gone out, and start at the earliest on the turn after
    // it.
    if (!m_headSent) {
        SendHead();
        return;
    }
    SendQueuedFrames();
}

void CIOTalkback::SendHead()
{
    std::vector<uint8_t> frame;
    {
        // The frame is built under the lock but sent after it is released, so a slow send does not
        // hold up the encoding of captured sound.
        CAutoLock guard(&m_encoderLock);
        if (m_headLength == 0)
            return;
        frame.resize(kStreamFrameHeadSize + m_headLength);
        _tagStreamFrameHead head{};
        StreamFrameInit(head, kMediaFrameAudioHead, static_cast<uint32_t>(frame.size()));
        std::memcpy(frame.data(), &head, sizeof(head));
        std::memcpy(frame.data() + kStreamFrameHeadSize, m_head, m_headLength);
    }
    if (SendBytes(frame.data(), frame.size()))
        m_headSent = 1;
}

void CIOTalkback::SendQueuedFrames()
{
    // Waits until kBatchMin frames are queued, so that one network buffer carries several of them.
    if (m_queue.Count() < kBatchMin)
        return;
    CSessConn* connection = Connection();
    if (connection == nullptr)
        return;
    SOCKPOOL_NETIO buffer{};
    if (SOCKPOOL_GetNetIOBuffer(&buffer) != 0)
        return;
    uint32_t used = 0;
    for (int taken = 0; taken < kBatchMax; ++taken) {
        const uint32_t room = buffer.uiSize - used;
        // Guards the subtraction: with less room left than the two heads need, it would wrap to a
        // huge number, so the limit becomes 0.
        const uint32_t fits = room > kTalkbackFrameHead
                                  ? std::min<uint32_t>(room - kTalkbackFrameHead, static_cast<uint32_t>(m_sendFrame.size()))
                                  : 0;
        FrameRingInfo info{};
        // Above 0, a frame was taken; 0 means the queue is empty; below 0, the next frame is
        // longer than the limit and stays queued.
        const int got = m_queue.GetFitting(info, m_sendFrame.data(), fits);
        if (got == 0)
            break;
        if (got < 0) {
            // Too long for the rest of this buffer: it goes first next turn.
            if (used > 0)
                break;
            // Taken out without copying its data; left in place, it would block all frames behind
            // it.
            m_queue.Get(info, nullptr); // too long for any buffer
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOTalkback::OnTimer frame of %u bytes dropped",
                              info.length);
            continue;
        }
        const uint32_t frameLength = kTalkbackFrameHead + info.length;
        _tagStreamFrameHead head{};
        StreamFrameInit(head, kMediaFrameAudio, frameLength);
        const _tagAudioSubHead subHead{info.kind, info.length, info.stamp1, info.stamp2};
        uint8_t* out = buffer.pData + used;
        std::memcpy(out, &head, sizeof(head));
        std::memcpy(out + kStreamFrameHeadSize, &subHead, sizeof(subHead));
        std::memcpy(out + kTalkbackFrameHead, m_sendFrame.data(), info.length);
        used += frameLength;
    }
    if (used == 0) {
        // Nothing was written, so the buffer goes back to the pool here; this code frees only
        // buffers that it has not passed to Send.
        SOCKPOOL_FreeNetIOBuffer(&buffer);
        return;
    }
    buffer.uiLength = used;
    connection->Send(&buffer);
}

// Cuts the data to the size of the pool's buffers: 10,000 bytes with 4,096-byte buffers go as
// 4,096, 4,096 and 1,808. It returns false only when nothing was sent, so SendHead's retry on the
// next turn never repeats bytes that have already gone.
bool CIOTalkback::SendBytes(const uint8_t* data, size_t length)
{
    CSessConn* connection = Connection();
    if (connection == nullptr)
        return false;
    size_t sent = 0;
    while (sent < length) {
        SOCKPOOL_NETIO buffer{};
        // A buffer of size 0 would never move the loop forward, so it ends it just as a failed
        // request does.
        if (SOCKPOOL_GetNetIOBuffer(&buffer) != 0 || buffer.uiSize == 0) {
            if (buffer.pData != nullptr)
                SOCKPOOL_FreeNetIOBuffer(&buffer);
            return sent > 0;
        }
        const size_t piece = std::min<size_t>(buffer.uiSize, length - sent);
        std::memcpy(buffer.pData, data + sent, piece);
        buffer.uiLength = static_cast<uint32_t>(piece);
        if (connection->Send(&buffer) != 0)
            return sent > 0;
        sent += piece;
    }
    return true;
}

void CIOTalkback::OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength)
{
    switch (head[5] & kStreamFrameTypeBits) {
    case kMediaFrameAudioHead:
        InputPlayerHead(payload, payloadLength);
        return;
    case kMediaFrameAudio: {
        AudioFramePayload frame;
        if (!AudioFrameRead(payload, payloadLength, frame)) {
            // A bad frame costs only itself: it is logged and skipped, and the session goes on.
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOTalkback::OnRecvPack bad audio frame %u", payloadLength);
            return;
        }
        InputPlayerData(frame.audio, frame.audioLength, frame.subHead.uiStampLow, frame.subHead.uiStampHigh);
        return;
    }
    default:
        return;
    }
}
