#pragma once
// The live-video session of one device channel, over RTSP. Frames go to
// three consumers the caller may combine: the decoder front (when a view is
// open), the data callback (each frame as it is), and the extended callback
// (a copy of each frame behind a small head). The session also sends the
// device-side controls on the RTSP connection: the request to open the
// audio and PTZ commands, one per turn.
#include "base/mutex_lock.h"
#include "libframedec/avdec.h"
#include "libmedialink/rtsp/rtsp_frame_sink.h"
#include "libmedialink/session/io_base.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

class CIRPTransmit : public CIOBase, public CRtspFrameSink {
public:
    static constexpr uint32_t kFrameBufferSize = 307200;
    static constexpr int kDecoderSourceBytes = 2097152;
    static constexpr size_t kPtzQueueMax = 5;
    static constexpr uint32_t kVideoCopyHead = 32;
    static constexpr uint32_t kOtherCopyHead = 16;

    CIRPTransmit();
    ~CIRPTransmit() override;

    std::unique_ptr<CSessConn> NewConnection() override;
    void OnConnected() override;
    void OnTimer() override;
    void OnFrame(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1, uint32_t stamp2) override;

    // The exports' operations.
    int SetDataCallBackCopy(void* user, MEDIALINK_DataCB fn);
    void SetDecCallBack(void* user, AVDEC_DecCallBack fn);
    void SetDisplayCallBack(void* user, AVDEC_DisplayCallBack fn);
    void SetDecUsrDataCallBack(void* user, AVDEC_UsrDataCallBack fn);
    int StartRealPlay(AVDEC_RenderTarget* window, int streamMode);
    int StopRealPlay();
    int StartView(AVDEC_RenderTarget* window, int streamMode);
    int StopView();
    bool HasView();
    int SetStreamMode(int mode);
    int SetDelayTime(int a, int b);
    int AdjustedWndRect();
    int PlaySound(int on);
    int RequireAudio();
    int SetVolume(int volume);
    int CaptureBMP(const char* file);
    int CaptureJPEG(const char* file);
    // 1 while the RTSP connection is not connected; otherwise queued (the
    // oldest of a full queue is dropped) and 0.
    int PtzCtrl(int a, int b, int c);
    size_t PtzQueued();

private:
    void CopyToExtended(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1, uint32_t stamp2);

    void* m_decUser = nullptr;
    AVDEC_DecCallBack m_decFn = nullptr;
    void* m_displayUser = nullptr;
    AVDEC_DisplayCallBack m_displayFn = nullptr;
    void* m_usrDataUser = nullptr;
    AVDEC_UsrDataCallBack m_usrDataFn = nullptr;
    CMutexLock m_decLock;
    AVDEC_HANDLE m_play = nullptr;
    std::atomic<int> m_keyWait{1};
    std::atomic<int> m_audioWanted{0};
    std::atomic<int> m_audioRequested{0};
    CMutexLock m_ptzLock;
    std::deque<std::array<int, 3>> m_ptz;
    std::atomic<bool> m_hasCopyCallback{false};
    CMutexLock m_copyLock;
    std::vector<uint8_t> m_copy;
};
