/*
 * Connects the AudioSink interface to an SDL playback device, which the sink owns and closes when
 * it is destroyed.
 */
#include "components/libplaycore/audio/audio_sink.h"

#include "components/libplaycore/audio/audio_sdl.h"

namespace playcore {

namespace {

class SdlPlaybackSink : public AudioSink {
public:
    bool Open() { return m_device.OpenPlayback(); }
    void Queue(const int16_t* samples, size_t count) override { m_device.Queue(samples, count); }
    void Clear() override { m_device.ClearQueue(); }
    size_t QueuedBytes() const override { return m_device.QueuedBytes(); }

private:
    SdlAudioDevice m_device;
};

} // namespace

std::unique_ptr<AudioSink> OpenSdlPlaybackSink()
{
    auto sink = std::make_unique<SdlPlaybackSink>();
    // A sink is handed out only with its device open; null tells the player that there is no
    // sound.
    if (!sink->Open())
        return nullptr;
    return sink;
}

} // namespace playcore
