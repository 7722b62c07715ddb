/*
 * Turns encoded frames into queued sound under one mutex. A head creates the decoder, and
 * PlaySound opens the sink; audio is heard only when both exist. InputData decodes into a reused
 * buffer, applies the volume and queues the result. The Locked methods expect the mutex to be
 * held, so that InputStreamFrame can handle a head and its audio in one step.
 */
#include "components/libplaycore/audio/audio_player.h"

#include "components/libplaycore/audio/audio_head.h"
#include "components/libplaycore/playcore.h"

namespace playcore {

AudioPlayer::AudioPlayer(AudioSinkFactory openSink) : m_openSink(std::move(openSink)) {}

AudioPlayer::~AudioPlayer() { Close(); }

int AudioPlayer::InputHead(const void* head, int length)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return InputHeadLocked(head, length);
}

int AudioPlayer::InputHeadLocked(const void* head, int length)
{
    int codec = 0;
    const int r = ParseAudioHead(head, length, &codec);
    // A malformed head is reported as a parameter error even after Close; only a valid one gets
    // the state error.
    if (r == PLAYCORE_OK && m_closed)
        return PLAYCORE_ERR_STATE;
    if (r != PLAYCORE_OK)
        return r;
    auto decoder = AudioDecoder::Create(codec);
    if (!decoder)
        return PLAYCORE_ERR_STATE;
    // Replaced only once the new decoder exists, so a failed head leaves the old one working.
    m_decoder = std::move(decoder);
    return PLAYCORE_OK;
}

// Goes through a head so that the codec gets the same checks as one from a stream.
int AudioPlayer::SetCodec(int codec)
{
    const PLAYCORE_AUDIO_HEAD head = MakeAudioHead(codec);
    return InputHead(&head, sizeof(head));
}

int AudioPlayer::InputData(const void* data, int length)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return InputDataLocked(data, length);
}

int AudioPlayer::InputDataLocked(const void* data, int length)
{
    if ((!data && length != 0) || length < 0)
        return PLAYCORE_ERR_PARAM;
    if (!m_decoder)
        return PLAYCORE_ERR_STATE;
    if (!m_sink || length == 0)
        return PLAYCORE_OK;
    m_pcm.clear();
    if (m_decoder->Decode(static_cast<const uint8_t*>(data), static_cast<size_t>(length), &m_pcm) != PLAYCORE_OK)
        return PLAYCORE_ERR_DECODE;
    if (m_pcm.empty())
        return PLAYCORE_OK;
    // At volume 50 a sample of -1000 becomes -500. The product is computed as int, so it does not
    // overflow 16 bits.
    if (m_volume < 100)
        for (int16_t& s : m_pcm)
            s = static_cast<int16_t>(s * m_volume / 100);
    const size_t bytes = m_pcm.size() * sizeof(int16_t);
    // With 15900 bytes queued, 320 more would make 16220, so the old audio is dropped and only the
    // new is queued.
    if (m_sink->QueuedBytes() + bytes > kMaxQueuedBytes)
        m_sink->Clear();
    m_sink->Queue(m_pcm.data(), m_pcm.size());
    return PLAYCORE_OK;
}

int AudioPlayer::InputStreamFrame(const void* data, int length)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!StartsWithAudioMagic(data, length))
        return InputDataLocked(data, length);
    constexpr int kHead = sizeof(PLAYCORE_AUDIO_HEAD);
    const int r = InputHeadLocked(data, length);
    if (r != PLAYCORE_OK || length == kHead)
        return r;
    return InputDataLocked(static_cast<const uint8_t*>(data) + kHead, length - kHead);
}

int AudioPlayer::PlaySound(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!on) {
        m_sink.reset();
        return PLAYCORE_OK;
    }
    if (m_closed)
        return PLAYCORE_ERR_STATE;
    // Turning the sound on twice keeps the open sink and its queue.
    if (!m_sink && m_openSink)
        m_sink = m_openSink();
    return m_sink ? PLAYCORE_OK : PLAYCORE_ERR_STATE;
}

bool AudioPlayer::IsSoundOn() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sink != nullptr;
}

int AudioPlayer::SetVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    m_volume = volume;
    return PLAYCORE_OK;
}

void AudioPlayer::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_decoder)
        m_decoder->Flush();
    if (m_sink)
        m_sink->Clear();
}

void AudioPlayer::Close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_closed = true;
    m_sink.reset();
    m_decoder.reset();
}

} // namespace playcore
