#pragma once
// The 16-byte audio head: what an encoder announces and what a decoder or a
// player needs before the first frame.
#include <cstdint>

#include "components/libplaycore/playcore.h"

namespace playcore {

// The PCM side of every codec: 8 kHz, mono, 16-bit.
constexpr int kAudioSampleRate = 8000;
constexpr int kAudioChannels = 1;
constexpr int kAudioBits = 16;

bool IsAudioCodec(int codec);
PLAYCORE_AUDIO_HEAD MakeAudioHead(int codec);
// True when data begins with the head's magic (whatever follows).
bool StartsWithAudioMagic(const void* data, int length);
// PLAYCORE_OK with the codec; PLAYCORE_ERR_PARAM when data is shorter than a
// head, the magic differs, or the codec or PCM format is not one we decode.
int ParseAudioHead(const void* data, int length, int* codec);

} // namespace playcore
