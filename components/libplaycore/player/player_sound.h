#pragma once
// Sound of a player's audio frames: decodes them and plays them through the
// sound device. A frame that starts with a PLAYCORE_AUDIO_HEAD (magic
// "PCAH") sets the codec; until one arrives, frames are G.711 A-law.
#include <cstdint>
#include <memory>

namespace playcore {

class PlayerSound {
public:
    PlayerSound();
    ~PlayerSound();
    PlayerSound(const PlayerSound&) = delete;
    PlayerSound& operator=(const PlayerSound&) = delete;

    // Opens the sound device; false when there is none (then frames are dropped).
    bool Start();
    void Stop();
    bool IsPlaying() const;
    void SetVolume(int volume); // 0..100
    // One encoded audio frame of the stream; stamp in microseconds.
    void Input(const uint8_t* data, int length, uint64_t stamp);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace playcore
