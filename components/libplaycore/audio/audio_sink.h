#pragma once
// Where a player's decoded PCM (8 kHz mono 16-bit) goes: the sound device,
// or a recorder in tests.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace playcore {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Queue(const int16_t* samples, size_t count) = 0;
    virtual void Clear() = 0; // drops what is queued
    virtual size_t QueuedBytes() const = 0;
};

// Opens a sink; null when there is no device.
using AudioSinkFactory = std::function<std::unique_ptr<AudioSink>()>;

// The default playback device through SDL; null when none opens.
std::unique_ptr<AudioSink> OpenSdlPlaybackSink();

} // namespace playcore
