#pragma once
// A player instance: takes frames from a stream or from a recording file,
// decodes them on its own thread, paces and presents the pictures to its
// render target, and hands audio to its sound and user data to its callback.
//
// Stream modes: 2 real time (a picture is shown as soon as it is decoded),
// 3 fluency (shown by its stamp once the minimum delay is buffered; over the
// maximum delay shown at once until back at the minimum), 1 paced by the
// stamps at the play rate like a file (remote playback); any other value is
// real time. Pause, OneByOne and the key-frame-only mode work on streams too.
//
// Locks: m_mutex guards the state and is never held while decoding or calling
// out; m_callbackMutex (recursive) is held while a callback or the target
// runs, so after a setter returns the old callback or target is never called
// again; a callback may call back into its player (but not close it).
#include "components/libplaycore/ff_handles.h"
#include "components/libplaycore/player/file_playback.h"
#include "components/libplaycore/player/play_clock.h"
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/player/video_decoder.h"
#include "components/libplaycore/player/view_settings.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace playcore {

class PlayerSound;

class Player {
public:
    static constexpr int kDefaultBufferBytes = 2 * 1024 * 1024;
    static constexpr int kDefaultMinDelayMs = 500;
    static constexpr int kDefaultMaxDelayMs = 3000;
    static constexpr int kMaxRate = 16;

    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Ends the player's thread; no callback runs once it returns. Refused
    // (PLAYCORE_ERR_STATE) on the player's own thread.
    int Shutdown();
    bool OnPlayerThread() const;

    // Drawing.
    int SetTarget(PLAYCORE_RenderTarget* target);
    int RefreshTarget();

    // Stream input.
    int OpenStream(int bufferBytes, int mode);
    int CloseStream();
    int ResetStream();
    int InputFrame(const uint8_t* data, int length, uint32_t code, uint64_t stamp);
    int InputStreamData(const uint8_t* data, int length);
    int SetPlayBufferFrames(int frames);
    int SetStreamMode(int mode);
    int SetStreamAttr(int attribute, int value);
    int SetDelayTime(int minMs, int maxMs);
    // Video frames not shown yet: queued, or decoded and waiting for their time.
    int VideoFramesWaiting(uint32_t* frames);
    int SourceBufferRemain(uint32_t* bytes);

    // File playback.
    int OpenFile(const std::string& path);
    int CloseFile();
    int GetFileInfo(PLAYCORE_FILE_INFO* info);
    int Play();
    int Stop();
    int Pause(int pause);
    int OneByOne();
    int PlayOneIFrame(int forward);
    int SetPlayRate(int rate);
    int GetPlayTime(uint32_t* ms);
    int SetPlayTime(uint32_t ms);
    int SearchFrame(uint32_t ms, int direction, int keyOnly, PLAYCORE_FRAME_POS* found);

    // Sound of the audio frames.
    int PlaySound();
    int StopSound();
    int SetVolume(int volume);

    // Callbacks.
    int SetDecCallBack(PLAYCORE_DecCallBack callback, void* user);
    int SetDecCBEx(PLAYCORE_DecCBEx callback, void* user);
    int SetUsrDataBack(PLAYCORE_UsrDataCallBack callback, void* user);
    int SetDisplayCallBack(PLAYCORE_DisplayCallBack callback, void* user);
    int SetSourceBufCallBack(uint32_t threshold, PLAYCORE_SourceBufCallBack callback, void* user);
    int SetEndCallBack(PLAYCORE_EndCallBack callback, void* user);

    // View.
    int SetKeyFramesOnly(int on);
    int GetPlayStamp(uint64_t* stamp);
    int SetColorParams(int brightness, int contrast, int saturation, int hue);
    int GetColorParams(int* brightness, int* contrast, int* saturation, int* hue);
    int ShowOsdText(int line, const char* text, int x, int y, uint32_t colour);
    int SetMirrorMode(int mirror);
    int SetZoom(int x, int y, int percent);
    int SetOffsetStart(int flag, int xPermille, int yPermille);
    int SetOffsetEnd(int xPermille, int yPermille);

    // Pictures.
    int CaptureBmp(const char* path);
    int CaptureJpeg(const char* path);

private:
    enum class StreamMode { RealTime, Fluency, Paced };
    enum class WorkKind { Frame, StreamBytes, FileRecord, FileEnd };

    struct QueuedFrame {
        std::vector<uint8_t> data;
        uint32_t code = 0;
        uint64_t stamp = 0;
        bool rawBytes = false; // InputStreamData
    };
    struct Work {
        WorkKind kind = WorkKind::Frame;
        std::vector<uint8_t> data;
        uint32_t code = 0;
        uint64_t stamp = 0;
        std::shared_ptr<RecReader> reader;
        RecRecord record;
        std::optional<size_t> fileIndex;
        bool fromStream = false;
        bool paced = false;
        bool audioHeadOnly = false; // audio is not played now; only a codec head passes
        bool resetDecoder = false;
        bool notifyRemain = false;
        uint32_t remain = 0;
        uint64_t generation = 0;
    };
    struct Pending {
        FramePtr picture;
        uint64_t stamp = 0;
        bool paced = false;
        std::optional<size_t> fileIndex;
        bool hasDue = false;
        PlayClock::Clock::time_point due;
    };

    static StreamMode ModeOf(int mode);

    void Run();
    void ServePending(std::unique_lock<std::mutex>& lock);
    void FinishFile(std::unique_lock<std::mutex>& lock);
    bool TakeWork(Work& work);
    bool TakeStreamWork(Work& work);
    bool TakeFileWork(Work& work);
    void Process(Work& work);
    void HandleFrame(Work& work);
    void PushPictures(std::vector<FramePtr>& pictures, const Work& work);
    void OnStreamLost(uint64_t generation);
    void Present(const Pending& picture, const ViewSettings& view);

    // With m_mutex held.
    void DropPicturesLocked();
    void ClearQueueLocked();
    void ResetClockLocked();
    uint32_t QueuedSpanMsLocked() const;
    void WaitIdle(std::unique_lock<std::mutex>& lock);
    bool HasSourceLocked() const { return m_streamOpen || m_file != nullptr; }
    void CloseFileLocked();
    void ForgetLastPicture(); // a new stream or file has nothing to capture yet

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    bool m_busy = false; // the thread is decoding or calling out
    uint64_t m_generation = 0; // moves on at every reset, seek or close: older work is dropped
    bool m_resetDecoder = false;

    // Stream input.
    bool m_streamOpen = false;
    std::deque<QueuedFrame> m_queue;
    size_t m_queuedBytes = 0;
    uint32_t m_queuedVideo = 0;
    size_t m_bufferBytes = kDefaultBufferBytes;
    uint32_t m_maxFrames = 0;
    StreamMode m_mode = StreamMode::RealTime;
    int m_minDelayMs = kDefaultMinDelayMs;
    int m_maxDelayMs = kDefaultMaxDelayMs;
    bool m_needKey = true;
    bool m_buffering = true; // fluency: collecting the minimum delay
    bool m_catchUp = false;  // fluency: over the maximum delay, shown unpaced
    uint32_t m_sourceThreshold = 0;
    bool m_sourceArmed = false;

    // File playback.
    std::unique_ptr<FilePlayback> m_file;

    // Both.
    bool m_paused = false;
    uint32_t m_steps = 0; // pictures to show while paused
    bool m_keyOnly = false;
    bool m_skipToKey = false;
    PlayClock m_clock;
    std::deque<Pending> m_pending;
    ViewSettings m_view;
    bool m_havePlayStamp = false;
    uint64_t m_playStamp = 0;

    // Callbacks and target.
    std::recursive_mutex m_callbackMutex;
    PLAYCORE_RenderTarget* m_target = nullptr;
    PLAYCORE_DecCallBack m_decCallBack = nullptr;
    void* m_decUser = nullptr;
    PLAYCORE_DecCBEx m_decCBEx = nullptr;
    void* m_decExUser = nullptr;
    PLAYCORE_UsrDataCallBack m_usrDataCallBack = nullptr;
    void* m_usrDataUser = nullptr;
    PLAYCORE_DisplayCallBack m_displayCallBack = nullptr;
    void* m_displayUser = nullptr;
    PLAYCORE_SourceBufCallBack m_sourceCallBack = nullptr;
    void* m_sourceUser = nullptr;
    PLAYCORE_EndCallBack m_endCallBack = nullptr;
    void* m_endUser = nullptr;

    // The picture shown last, for captures.
    std::mutex m_pictureMutex;
    FramePtr m_lastPicture;

    std::mutex m_soundMutex;
    std::unique_ptr<PlayerSound> m_sound;

    // Used by the thread only.
    VideoDecoder m_decoder;

    std::thread m_thread;
};

} // namespace playcore
