/*
 * Regroups the device's audio into fixed 320-byte blocks. Open empties the partial block and
 * starts the device, whose thread then runs OnAudio to fill the block and pass it on when full.
 */
#include "components/libplaycore/audio/audio_capture.h"

#include <algorithm>
#include <cstring>

namespace playcore {

AudioCapture::AudioCapture(PLAYCORE_AudioCaptureCallBack callback, void* user) : m_callback(callback), m_user(user) {}

bool AudioCapture::Open()
{
    if (!m_callback)
        return false;
    m_filled = 0;
    // The block size is given in samples: 320 bytes / 2 = 160.
    return m_device.OpenCapture(&AudioCapture::OnAudio, this, kBlockBytes / 2);
}

void AudioCapture::OnAudio(void* self, uint8_t* stream, int length)
{
    // SDL's blocks are usually 320 bytes already; gather them when not.
    auto* capture = static_cast<AudioCapture*>(self);
    size_t left = length > 0 ? static_cast<size_t>(length) : 0;
    while (left > 0) {
        // With 200 bytes held, a 320-byte delivery adds 120, fires the callback and keeps 200.
        const size_t take = std::min(left, sizeof(capture->m_block) - capture->m_filled);
        std::memcpy(capture->m_block + capture->m_filled, stream, take);
        capture->m_filled += take;
        stream += take;
        left -= take;
        if (capture->m_filled == sizeof(capture->m_block)) {
            capture->m_filled = 0;
            capture->m_callback(capture->m_block, kBlockBytes, capture->m_user);
        }
    }
}

} // namespace playcore
