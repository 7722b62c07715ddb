#pragma once
// Plays an encoded audio stream: a head (or a fixed codec) chooses the
// decoder, each frame is decoded, scaled by the volume and queued to a sink.
// The sink (the sound device) is open only while the sound is on; with the
// sound off frames are dropped undecoded. Safe to call from any thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "components/libplaycore/audio/audio_codec.h"
#include "components/libplaycore/audio/audio_sink.h"

namespace playcore {

class AudioPlayer {
public:
    // More than this much queued (1 s) and the queue is dropped before new
    // audio is added, so a stalled device never builds up delay or memory.
    static constexpr size_t kMaxQueuedBytes = 16000;

    explicit AudioPlayer(AudioSinkFactory openSink = OpenSdlPlaybackSink);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // A PLAYCORE_AUDIO_HEAD: PLAYCORE_ERR_PARAM when it is not a valid head,
    // PLAYCORE_ERR_STATE when the codec cannot be opened. A new head starts a
    // new decoder.
    int InputHead(const void* head, int length);
    int SetCodec(int codec);
    // Encoded audio: PLAYCORE_ERR_STATE before a codec is set,
    // PLAYCORE_ERR_DECODE on bad data, else PLAYCORE_OK (also with the
    // sound off, when the data is dropped).
    int InputData(const void* data, int length);
    // A stream frame: one that starts with the head's magic is a head (with
    // any audio after its 16 bytes), any other is audio.
    int InputStreamFrame(const void* data, int length);

    // On opens the sink (PLAYCORE_ERR_STATE when there is none); off closes
    // it and drops what is queued.
    int PlaySound(bool on);
    bool IsSoundOn() const;
    // 0..100, scales the samples; PLAYCORE_ERR_PARAM outside.
    int SetVolume(int volume);
    // Drops queued audio and the decoder's history; the codec stays.
    void Reset();
    // Closes the sink and the decoder for good: later input and sound on
    // answer PLAYCORE_ERR_STATE.
    void Close();

private:
    int InputHeadLocked(const void* head, int length);
    int InputDataLocked(const void* data, int length);

    mutable std::mutex m_lock;
    AudioSinkFactory m_openSink;
    std::unique_ptr<AudioDecoder> m_decoder;
    std::unique_ptr<AudioSink> m_sink;
    int m_volume = 100;
    bool m_closed = false;
    std::vector<int16_t> m_pcm;
};

} // namespace playcore
