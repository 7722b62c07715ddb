#pragma once
// The program's handle on one remote playback session of the media library:
// plays a time range of a found recording into a render target, or writes it
// to a local file. Reports go to the notify window as the notify message
// (0x401 at every user) with wParam 1025 (played to the end), 1027 (every byte
// of the range received) or 1026 (stopped otherwise); positions go to the GPS
// window as the GPS message (0x165F) carrying a playback_track::GpsPoint,
// with wParam the record's length and lParam its code as the library gave
// them. Main thread, except the callbacks, which only post.
#include "base/media_records.h"
#include "controls/window/target_registry.h"
#include "libframedec/avdec.h"
#include "tarvenor/video/records/sessions/callback_routes.h"

#include <cstdint>
#include <string>

class CPlayback {
public:
    CPlayback();
    virtual ~CPlayback();
    CPlayback(const CPlayback&) = delete;
    CPlayback& operator=(const CPlayback&) = delete;

    void SetNotify(wnd::TargetId window, uint32_t message);
    void SetGpsNotify(wnd::TargetId window, uint32_t message);
    void SetScale(int scale) { m_nScale = scale; }
    int GetScale() const { return m_nScale; }

    // Everything below that needs the session answers 1 while none is open,
    // else the media library's answer (0 success).
    int Open();
    // A null record plays the stored one again on the stored channel into the
    // stored target (1 and nothing done when no target is stored).
    int Play(const _tagGPSFile* file, int channel, int startMs, int rangeMs, int keyFramesOnly,
             AVDEC_RenderTarget* videoWindow);
    int Stop();
    int Close();
    int Pause(int on);
    int PlaySound(int on);
    int SetVolume(int volume);
    int SetIFrame(int on);
    int GetFlowRate(int* rate);
    // Slider position (0..scale) to whole seconds of the range.
    int SetPos(int position);
    // Slider position and time of day of the picture shown; 1 (outputs
    // untouched) at the range's begin, at or past its end, or for an empty range.
    int GetPlayTime(int* position, std::wstring* text);
    // Received share of the range on the slider's scale; 1 (output untouched)
    // as GetPlayTime.
    int GetDownloadPercent(int* value);
    int StartDownload(const _tagGPSFile* file, int channel, int beginMs, int endMs, int flag, const char* path);
    int StopDownload();
    // The stored record's device number (at most maxChars - 1 characters) and channel.
    void GetDeviceAndChannel(wchar_t* idno, int maxChars, int* channel) const;
    int CaptureBMP(const char* path);
    // The drawing window changed size: the player draws anew for it.
    int AdjustedWndRect();

    // Range length in seconds: the requested length, or the file's own.
    int GetLengthSeconds() const;
    bool IsOpen() const { return m_handle != nullptr; }
    const _tagGPSFile& GetFile() const { return m_file; }
    int GetChannel() const { return m_nChannel; }

    struct Route {
        wnd::TargetId notifyWindow = wnd::kNoTarget;
        uint32_t notifyMessage = 0;
        wnd::TargetId gpsWindow = wnd::kNoTarget;
        uint32_t gpsMessage = 0;
        int32_t location = 0; // of the file played: how its positions come
    };
    static records::CallbackRoutes<Route>& Routes();

private:
    void UpdateRoute();
    static void OnStatus(int status, void* user);
    static void OnGps(const void* info, int length, uint32_t code, void* user);

    void* m_handle = nullptr;
    wnd::TargetId m_notifyWindow = wnd::kNoTarget;
    AVDEC_RenderTarget* m_videoWindow = nullptr;
    uint32_t m_notifyMessage = 0;
    int32_t m_nRangeMs = 0;
    _tagGPSFile m_file{};
    int32_t m_nChannel = 0;
    int32_t m_nScale = 100;
    wnd::TargetId m_gpsWindow = wnd::kNoTarget;
    uint32_t m_gpsMessage = 0;
    records::RouteId m_route = 0;
};
