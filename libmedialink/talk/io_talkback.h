#pragma once
// Talkback: the operator's microphone, encoded, to one device channel; the
// device's audio to a player. Frames go out in batches from the session's
// turn: the encoder head first, then up to 5 audio frames per turn once 4
// are queued.
#include "libmedialink/frame_ring.h"
#include "libmedialink/session/audio_player_holder.h"
#include "libmedialink/session/io_base.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CIOTalkback : public CIOBase, public CAudioPlayerHolder {
public:
    static constexpr uint32_t kFrameBufferSize = 10240;
    static constexpr uint32_t kEncodedMax = 2048;
    static constexpr int kQueueFrames = 150;
    static constexpr int kQueueBytes = 24000;
    static constexpr int kBatchMin = 4;
    static constexpr int kBatchMax = 5;

    CIOTalkback();
    ~CIOTalkback() override;

    // Opens the capture (1 when it does not open) and the player, then
    // starts; a refused start closes both again.
    virtual int StartTalkback();
    // Stops and closes capture, encoder and player; 1 when it was not running.
    virtual int StopTalkback();
    // PCM from the capture, on its thread.
    virtual void EncodeCaptured(const uint8_t* pcm, int length);

    void OnConnected() override;
    void OnTimer() override;
    void OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength) override;

    int QueuedFrames() { return m_queue.Count(); }
    bool HasCapture();

protected:
    explicit CIOTalkback(int requestKind);
    // Queues one encoded frame; a full queue is emptied first.
    void QueueFrame(const FrameRingInfo& info, const void* data);
    // Under the encoder lock: the head the next connection sends first.
    void SetHead(const uint8_t* head, uint32_t length);
    void ClearHeadSent() { m_headSent = 0; }
    CMutexLock& EncoderLock() { return m_encoderLock; }
    // Sends bytes through the connection in buffers of the socket pool; false
    // when the connection took nothing.
    bool SendBytes(const uint8_t* data, size_t length);

private:
    static void OnCaptureThunk(const uint8_t* pcm, int length, void* user);
    void SendHead();
    void SendQueuedFrames();
    void CloseCaptureAndEncoder();

    CMutexLock m_captureLock; // open and close of the capture
    AVDEC_HANDLE m_capture = nullptr;
    CMutexLock m_encoderLock;
    AVDEC_HANDLE m_encoder = nullptr;
    uint8_t m_encoded[kEncodedMax] = {};
    uint8_t m_head[kEncodedMax] = {};
    uint32_t m_headLength = 0;
    std::atomic<int> m_headSent{0}; // cleared on the pool's thread, set on the turn
    CFrameRing m_queue;
    std::vector<uint8_t> m_sendFrame; // one frame taken from the queue, on the turn
};
