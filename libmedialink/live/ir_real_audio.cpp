// Live audio listening.
#include "libmedialink/live/ir_real_audio.h"

#include "base/debug_print.h"
#include "base/log_writer.h"
#include "base/media_records.h"
#include "libmedialink/session/audio_frame.h"

namespace {
constexpr int kRealAudioKindWord = 1;
constexpr int kRealAudioRequestKind = 2;
} // namespace

CIRealAudio::CIRealAudio() : CIOBase(kRealAudioKindWord, kRealAudioRequestKind, kMediaCmdConnLive) {}

// Stops here, while this class's overrides are still in place; once the base destructors run,
// virtual calls no longer reach them.
CIRealAudio::~CIRealAudio() { StopRealAudio(); }

int CIRealAudio::StartRealAudio()
{
    if (IsRunning())
        return 1;
    // The player is opened before the session starts and closed after it stops, so it is there for
    // the whole run.
    OpenPlayer();
    return Start(kFrameBufferSize);
}

int CIRealAudio::StopRealAudio()
{
    if (!IsRunning())
        return 1;
    Stop();
    ClosePlayer();
    return 0;
}

void CIRealAudio::OnConnected() { ResetPlayer(); }

void CIRealAudio::OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength)
{
    // Only the type bits of byte 5 choose the case, so head must have at least 6 readable bytes.
    switch (head[5] & kStreamFrameTypeBits) {
    case kMediaFrameAudio: {
        AudioFramePayload frame;
        // A frame that cannot be parsed is logged and dropped; the session goes on with the next
        // packet.
        if (!AudioFrameRead(payload, payloadLength, frame)) {
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIRealAudio::OnRecvPack bad audio frame %u", payloadLength);
            return;
        }
        InputPlayerData(frame.audio, frame.audioLength, frame.subHead.uiStampLow, frame.subHead.uiStampHigh);
        return;
    }
    case kMediaFrameKeepAlive:
        KeepAlive();
        return;
    case kMediaFrameAudioHead:
        InputPlayerHead(payload, payloadLength);
        return;
    default:
        DebugPrint("OnRecvPack, unkown %d", static_cast<int>(payloadLength));
        return;
    }
}
