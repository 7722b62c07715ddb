#pragma once
// Talkback whose audio the caller supplies (already encoded) and whose
// received audio goes to the caller's callback instead of a player.
#include "libmedialink/talk/io_talkback.h"

class CIOTalkbackTran : public CIOTalkback {
public:
    CIOTalkbackTran() = default;
    ~CIOTalkbackTran() override;

    int SetAudioDataCB(void* user, MEDIALINK_TalkbackAudioCB fn);
    // kind 12: the audio head (kept when shorter than 2048 bytes); kind 4:
    // one encoded frame queued; other kinds ignored.
    int InputAudioData(const uint8_t* data, int length, int kind, uint32_t stampLow, uint32_t stampHigh);

    void OnConnected() override;
    void OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength) override;

private:
    CMutexLock m_callbackLock;
    MEDIALINK_TalkbackAudioCB m_fn = nullptr;
    void* m_user = nullptr;
};
