#pragma once
// Bounds-checked reading of a type-4 audio frame's payload: the 16-byte
// sub-head, then the audio.
#include "base/media_records.h"

#include <cstdint>

struct AudioFramePayload {
    _tagAudioSubHead subHead{};
    const uint8_t* audio = nullptr;
    uint32_t audioLength = 0; // the bytes that arrived after the sub-head
};

// False when the payload is shorter than the sub-head, or the sub-head
// claims more audio than arrived.
bool AudioFrameRead(const uint8_t* payload, uint32_t length, AudioFramePayload& frame);
