#pragma once
// Microphone capture: 8 kHz mono 16-bit PCM handed to a callback in blocks of
// 320 bytes (20 ms) on SDL's audio thread.
#include <cstddef>
#include <cstdint>

#include "components/libplaycore/audio/audio_sdl.h"
#include "components/libplaycore/playcore.h"

namespace playcore {

class AudioCapture {
public:
    static constexpr int kBlockBytes = 320;

    AudioCapture(PLAYCORE_AudioCaptureCallBack callback, void* user);
    ~AudioCapture() { Close(); }
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // False when no capture device opens.
    bool Open();
    // After it returns the callback is not called again. Not from the callback.
    void Close() { m_device.Close(); }

private:
    static void OnAudio(void* self, uint8_t* stream, int length);

    PLAYCORE_AudioCaptureCallBack m_callback;
    void* m_user;
    // Used only on SDL's audio thread while the device is open.
    uint8_t m_block[kBlockBytes]{};
    size_t m_filled = 0;
    SdlAudioDevice m_device; // last: closed before the fields above go
};

} // namespace playcore
