// Reading the payload of a type-4 audio frame.
#include "libmedialink/session/audio_frame.h"

#include <cstring>

bool AudioFrameRead(const uint8_t* payload, uint32_t length, AudioFramePayload& frame)
{
    if (payload == nullptr || length < sizeof(_tagAudioSubHead))
        return false;
    std::memcpy(&frame.subHead, payload, sizeof(frame.subHead));
    // This points into the caller's payload, which must outlive the frame.
    frame.audio = payload + sizeof(_tagAudioSubHead);
    frame.audioLength = length - static_cast<uint32_t>(sizeof(_tagAudioSubHead));
    // The frame is already filled when this check fails, so callers must go by the result.
    return frame.subHead.uiLength <= frame.audioLength;
}
