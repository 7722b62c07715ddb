#pragma once
// One SDL audio device, 8 kHz mono 16-bit, playback or capture. The SDL audio
// subsystem is held while any device is open: the first open initialises it,
// the last close quits it. Opening and closing are serialised process-wide.
#include <cstddef>
#include <cstdint>

namespace playcore {

class SdlAudioDevice {
public:
    // Same shape as SDL_AudioCallback; runs on SDL's audio thread.
    using Callback = void (*)(void* user, uint8_t* stream, int length);

    SdlAudioDevice() = default;
    ~SdlAudioDevice() { Close(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Playback with queued audio (no callback): false when no device opens.
    bool OpenPlayback();
    // Capture calling callback with blocks of blockSamples samples (SDL's
    // block size may differ). False when no capture device opens.
    bool OpenCapture(Callback callback, void* user, int blockSamples);
    // After Close returns the callback runs no more. Never call it from the
    // callback itself.
    void Close();
    bool IsOpen() const { return m_id != 0; }

    // Playback only; safe from any thread while open.
    bool Queue(const int16_t* samples, size_t count);
    void ClearQueue();
    size_t QueuedBytes() const;

private:
    bool Open(bool capture, Callback callback, void* user, int blockSamples);
    uint32_t m_id = 0;
};

} // namespace playcore
