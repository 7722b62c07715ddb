// The audio player of a session, used under one lock from the caller's and
// the pools' threads.
#include "libmedialink/session/audio_player_holder.h"

// The handle is tested under the same lock that covers the open, so a repeated or concurrent call
// keeps the first player instead of overwriting its handle.
void CAudioPlayerHolder::OpenPlayer()
{
    CAutoLock guard(&m_playerLock);
    if (m_player == nullptr)
        AVDEC_OpenAudioPlayer(nullptr, &m_player);
}

// Setting the handle to null makes a second close, such as the destructor's, do nothing.
void CAudioPlayerHolder::ClosePlayer()
{
    CAutoLock guard(&m_playerLock);
    if (m_player != nullptr) {
        AVDEC_CloseAudioPlayer(m_player);
        m_player = nullptr;
    }
}

// The answer can be out of date once the lock is released, so the calls below test the handle
// again themselves.
bool CAudioPlayerHolder::HasPlayer()
{
    CAutoLock guard(&m_playerLock);
    return m_player != nullptr;
}

int CAudioPlayerHolder::PlayAudioSound(int on)
{
    CAutoLock guard(&m_playerLock);
    return m_player != nullptr ? AVDEC_PlayAudioSound(m_player, on) : 1;
}

int CAudioPlayerHolder::SetAudioVolume(int volume)
{
    CAutoLock guard(&m_playerLock);
    return m_player != nullptr ? AVDEC_SetAudioVolume(m_player, volume) : 1;
}

int CAudioPlayerHolder::ResetPlayer()
{
    CAutoLock guard(&m_playerLock);
    return m_player != nullptr ? AVDEC_ResetAudioPlayer(m_player) : 1;
}

int CAudioPlayerHolder::InputPlayerHead(const uint8_t* head, uint32_t length)
{
    CAutoLock guard(&m_playerLock);
    return m_player != nullptr ? AVDEC_InputAudioHead(m_player, head, static_cast<int>(length)) : 1;
}

int CAudioPlayerHolder::InputPlayerData(const uint8_t* data, uint32_t length, uint32_t stamp1, uint32_t stamp2)
{
    CAutoLock guard(&m_playerLock);
    if (m_player == nullptr)
        return 1;
    const int result = AVDEC_InputAudioData(m_player, data, static_cast<int>(length), stamp1, stamp2);
    // Only an answer of 0 counts. The counter is atomic because PlayerFramesAccepted reads it
    // without the lock, and closing the player does not reset it.
    if (result == 0)
        ++m_accepted;
    return result;
}
