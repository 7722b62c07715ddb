#pragma once
// Remote playback and playback download of one found recording. Playing,
// the frames go through the frame store to the decoder at the decoder's pace,
// with pause, rate, seek, key-frame mode and positions; downloading, they go
// into the caller's file. The server learns the start, end and key-frame
// mode only from the request; a seek outside what arrived sends a control
// frame.
#include "base/media_records.h"
#include "base/mutex_lock.h"
#include "libframedec/avdec.h"
#include "libmedialink/playback/play_buffer.h"
#include "libmedialink/session/io_base.h"

#include <atomic>
#include <cstdint>


#include "libmedialink/medialink.h"

// Playback: the last buffered frame was shown after the end of the file.
constexpr int MEDIALINK_MSG_PLAYBACK_SHOWN = -16;

class CPlayback : public CIOBase {
public:
    static constexpr uint32_t kFrameBufferSize = 307200;
    static constexpr int kDecoderSourceBytes = 2097152;
    static constexpr uint32_t kFeedBatch = 10;
    static constexpr int kEndSlackMs = 15000;
    static constexpr int kDelayDefault = 10000;

    CPlayback();
    ~CPlayback() override;

    int StartPlayback(const _tagGPSFile* file, int first, int startMs, int endMs, int keyFrame,
                      AVDEC_RenderTarget* window, int streamMode);
    int StartDown(const _tagGPSFile* file, int first, int startMs, int endMs, int keyFrame, const char* path,
                  int append);
    int StopPlayback();
    int StopDown();
    int Pause(int on);
    int SetPlayRate(int rate);
    int SetPlayIFrame(int on);
    int SetPlayTime(int ms);
    int GetPlayTime(int& ms);
    int GetDownTime(int& ms);
    int SetVolume(int volume);
    int PlaySound(int on);
    int CaptureBMP(const char* path);
    int AdjustedWndRect();
    int SetGpsCallBack(void* user, MEDIALINK_PBGpsCB fn);

    void FillAddrReq(uint8_t* block) override;
    uint32_t FillConnReq(uint8_t* body, uint32_t capacity) override;
    void OnConnected() override;
    void OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength) override;
    void OnTimer() override;
    void OnDisConn() override;

    // For tests.
    int DelayMinMs() const { return m_delayMin; }
    bool HasDecoder();
    // Video frames the decoder holds and has not shown; false without a decoder.
    bool DecoderFramesWaiting(uint32_t& frames);
    CPlayBuffer& Buffer() { return m_buffer; }
    _tagPlaybackReq Request();
    // The decoder's user-data callback.
    static void OnUsrData(const uint8_t* data, int length, uint32_t code, void* user);

private:
    void SetStartValues(const _tagGPSFile* file, int first, int startMs, int endMs, int keyFrame);
    void DoRecvVodData(const uint8_t* payload, uint32_t payloadLength);
    void Finished();
    void CloseDecoder();
    void SendSeek(int32_t offsetMs);
    // Under the decoder lock, right after the decoder was reset for a seek.
    void ArmPositionHold();
    uint64_t FirstStamp();
    uint32_t InfoWord8();
    void UsrData(const uint8_t* data, int length, uint32_t code);

    CMutexLock m_valueLock; // record, start values and file information
    _tagGPSFile m_file{};
    _tagPlayFileInfo m_info{};
    int32_t m_first = 0;
    int32_t m_startMs = 0;
    int32_t m_endMs = 0;
    int32_t m_keyFrame = 0;
    CMutexLock m_decLock;
    AVDEC_HANDLE m_play = nullptr;
    // After a seek the position is the seek's until the decoder shows a
    // picture of its own: the decoder's stamp is stale until then. Under the
    // decoder lock; the stale stamp is taken once the decoder was reset.
    bool m_positionHeld = false;
    bool m_heldStampKnown = false;
    uint64_t m_heldStamp = 0;
    int32_t m_heldMs = 0;
    CMutexLock m_seekLock;
    std::atomic<int> m_download{0};
    std::atomic<int> m_paused{0};
    std::atomic<int> m_waitBuffer{0};
    std::atomic<int> m_feedNow{0};
    std::atomic<int> m_seekPending{0};
    std::atomic<int> m_seekCmdPending{0};
    std::atomic<int> m_decoderResetPending{0}; // a seek's decoder reset not yet done
    std::atomic<int> m_connLost{0};
    std::atomic<int> m_endReceived{0};
    uint64_t m_seekStamp = 0;
    std::atomic<uint64_t> m_lastStamp{0};
    int m_delayMin = kDelayDefault;
    CMutexLock m_gpsLock;
    void* m_gpsUser = nullptr;
    MEDIALINK_PBGpsCB m_gpsFn = nullptr;
    CPlayBuffer m_buffer;
};

// PlaybackDelayMinSecond as the session uses it: below 0 1000, above 10000 10000.
int PlaybackDelayClamp(int value);
