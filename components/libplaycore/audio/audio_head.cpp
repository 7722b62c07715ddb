/*
 * Builds and checks the head that names a stream's codec and PCM format. Heads are copied to and
 * from raw bytes with memcpy, so callers may pass unaligned data and fields are in the machine's
 * byte order.
 */
#include "components/libplaycore/audio/audio_head.h"

#include <cstddef>
#include <cstring>

// The struct is used directly as the byte format, so moving a field would break heads exchanged
// with others.
static_assert(offsetof(PLAYCORE_AUDIO_HEAD, uiMagic) == 0);
static_assert(offsetof(PLAYCORE_AUDIO_HEAD, uiCodec) == 4);
static_assert(offsetof(PLAYCORE_AUDIO_HEAD, uiSampleRate) == 8);
static_assert(offsetof(PLAYCORE_AUDIO_HEAD, usChannels) == 12);
static_assert(offsetof(PLAYCORE_AUDIO_HEAD, usBits) == 14);

namespace playcore {

bool IsAudioCodec(int codec)
{
    return codec == PLAYCORE_AUDIO_G711A || codec == PLAYCORE_AUDIO_G711U || codec == PLAYCORE_AUDIO_G726 ||
           codec == PLAYCORE_AUDIO_AAC;
}

// Does not check the codec; ParseAudioHead rejects a head made with an unknown one.
PLAYCORE_AUDIO_HEAD MakeAudioHead(int codec)
{
    PLAYCORE_AUDIO_HEAD head{};
    head.uiMagic = PLAYCORE_AUDIO_MAGIC;
    head.uiCodec = static_cast<uint32_t>(codec);
    head.uiSampleRate = kAudioSampleRate;
    head.usChannels = kAudioChannels;
    head.usBits = kAudioBits;
    return head;
}

bool StartsWithAudioMagic(const void* data, int length)
{
    if (!data || length < static_cast<int>(sizeof(uint32_t)))
        return false;
    uint32_t magic = 0;
    std::memcpy(&magic, data, sizeof(magic));
    return magic == PLAYCORE_AUDIO_MAGIC;
}

int ParseAudioHead(const void* data, int length, int* codec)
{
    if (!data || length < static_cast<int>(sizeof(PLAYCORE_AUDIO_HEAD)))
        return PLAYCORE_ERR_PARAM;
    PLAYCORE_AUDIO_HEAD head;
    std::memcpy(&head, data, sizeof(head));
    // The range test comes before the cast, so a huge unsigned value cannot turn into a negative
    // int.
    if (head.uiMagic != PLAYCORE_AUDIO_MAGIC || head.uiCodec > 0xFF || !IsAudioCodec(static_cast<int>(head.uiCodec)))
        return PLAYCORE_ERR_PARAM;
    if (head.uiSampleRate != kAudioSampleRate || head.usChannels != kAudioChannels || head.usBits != kAudioBits)
        return PLAYCORE_ERR_PARAM;
    if (codec)
        *codec = static_cast<int>(head.uiCodec);
    return PLAYCORE_OK;
}

} // namespace playcore
