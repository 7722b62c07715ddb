#pragma once
// The decoder front's audio player of a session that plays received audio
// (live audio, talkback). The sound and volume exports of both families
// reach it through this base.
#include "base/mutex_lock.h"
#include "libframedec/avdec.h"

#include <atomic>
#include <cstdint>

class CAudioPlayerHolder {
public:
    CAudioPlayerHolder() = default;
    virtual ~CAudioPlayerHolder() { ClosePlayer(); }
    CAudioPlayerHolder(const CAudioPlayerHolder&) = delete;
    CAudioPlayerHolder& operator=(const CAudioPlayerHolder&) = delete;

    void OpenPlayer();
    void ClosePlayer();
    bool HasPlayer();
    // The player's answers; 1 without a player.
    int PlayAudioSound(int on);
    int SetAudioVolume(int volume);
    int ResetPlayer();
    int InputPlayerHead(const uint8_t* head, uint32_t length);
    int InputPlayerData(const uint8_t* data, uint32_t length, uint32_t stamp1, uint32_t stamp2);

    // Frames the player accepted since the holder was made.
    int PlayerFramesAccepted() const { return m_accepted.load(); }

private:
    CMutexLock m_playerLock;
    AVDEC_HANDLE m_player = nullptr;
    std::atomic<int> m_accepted{0};
};
