#pragma once
// Live audio listening: the device's audio over the "@@@" media connection
// into an audio player of the decoder front.
#include "libmedialink/session/audio_player_holder.h"
#include "libmedialink/session/io_base.h"

class CIRealAudio : public CIOBase, public CAudioPlayerHolder {
public:
    static constexpr uint32_t kFrameBufferSize = 10240;

    CIRealAudio();
    ~CIRealAudio() override;

    // Opens the player and starts: 1 when already running.
    int StartRealAudio();
    // Stops and closes the player: 1 when not running.
    int StopRealAudio();

    void OnConnected() override;
    void OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength) override;
};
