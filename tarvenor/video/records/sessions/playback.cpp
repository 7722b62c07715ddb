// The program's remote playback session.
#include "tarvenor/video/records/sessions/playback.h"

#include "components/libvideodraw/video_draw_target.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libmedialink/medialink.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/mapobj/playback_track.h"
#include "tarvenor/video/records/sessions/playback_rules.h"

#include <algorithm>
#include <cstring>


records::CallbackRoutes<CPlayback::Route>& CPlayback::Routes()
{
    static records::CallbackRoutes<Route> routes;
    return routes;
}

CPlayback::CPlayback() { m_route = Routes().Add(Route{}); }

// Closing comes before removing the route, so a callback that fires during the close still finds
// it. Neither step touches the video window.
CPlayback::~CPlayback()
{
    Close();
    Routes().Remove(m_route);
}

// The file's location travels in the route because OnGps runs on a callback thread and must not
// read m_file. Every change of m_file therefore has to be followed by this call.
void CPlayback::UpdateRoute()
{
    Routes().Update(m_route, Route{m_notifyWindow, m_notifyMessage, m_gpsWindow, m_gpsMessage, m_file.iLocation});
}

void CPlayback::SetNotify(wnd::TargetId window, uint32_t message)
{
    m_notifyWindow = window;
    m_notifyMessage = message;
    UpdateRoute();
}

void CPlayback::SetGpsNotify(wnd::TargetId window, uint32_t message)
{
    m_gpsWindow = window;
    m_gpsMessage = message;
    UpdateRoute();
}

// An open session is kept and answered with 0, so Play and StartDownload can call this each time.
// The callbacks are registered once for each handle and carry the route id, which stays the same
// when the session is closed and opened again.
int CPlayback::Open()
{
    if (m_handle)
        return 0;
    MEDIALINK_HANDLE handle = nullptr;
    if (MEDIALINK_PBOpenPlayBack(&handle) != 0 || !handle)
        return 1;
    m_handle = handle;
    void* user = records::CallbackRoutes<Route>::ToUser(m_route);
    MEDIALINK_PBSetPlayMsgCallBack(m_handle, user, &CPlayback::OnStatus);
    MEDIALINK_PBSetGPSInfoCallBack(m_handle, user, &CPlayback::OnGps);
    return 0;
}

int CPlayback::Play(const _tagGPSFile* file, int channel, int startMs, int rangeMs, int keyFramesOnly,
                    AVDEC_RenderTarget* videoWindow)
{
    Open();
    // Stops while m_videoWindow is still the previous target, so that the old window is cleared
    // before a new one is stored.
    Stop();
    if (file) {
        m_file = *file;
        m_nChannel = channel;
        m_videoWindow = videoWindow;
        UpdateRoute();
    } else if (!m_videoWindow) {
        return 1;
    }
    // Tested only after the record, channel and target are stored: when opening failed, a later
    // call with a null record can still play them.
    if (!m_handle)
        return 1;
    // Kept for GetLengthSeconds, on which the slider arithmetic rests; with 0 the file's own begin
    // and end give the length.
    m_nRangeMs = rangeMs;
    const int streamMode = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_DDRAWRGB16);
    return MEDIALINK_PBStartPlayback(m_handle, &m_file, m_nChannel, startMs, rangeMs, keyFramesOnly, m_videoWindow,
                                     streamMode);
}

// Ends the playback but leaves the session open for the next Play. The window is redrawn even
// without a session, and a null window passes both tests below and is left alone.
int CPlayback::Stop()
{
    if (m_handle)
        MEDIALINK_PBStopPlayback(m_handle);
    // The window shows its background again instead of the last picture.
    if (auto* target = dynamic_cast<CVideoDrawTarget*>(m_videoWindow))
        target->Clear();
    else if (m_videoWindow)
        m_videoWindow->Refresh();
    return 0;
}

// Only the handle is dropped. Record, channel, target and range stay, so Play with a null record
// can open a new session and repeat them.
int CPlayback::Close()
{
    if (m_handle) {
        MEDIALINK_PBClosePlayback(m_handle);
        m_handle = nullptr;
    }
    return 0;
}

int CPlayback::Pause(int on) { return m_handle ? MEDIALINK_PBPause(m_handle, on) : 1; }
int CPlayback::PlaySound(int on) { return m_handle ? MEDIALINK_PBPlaySound(m_handle, on) : 1; }
int CPlayback::SetVolume(int volume) { return m_handle ? MEDIALINK_PBSetVolume(m_handle, volume) : 1; }
int CPlayback::SetIFrame(int on) { return m_handle ? MEDIALINK_PBSetPlayIFrame(m_handle, on) : 1; }
int CPlayback::GetFlowRate(int* rate) { return m_handle ? MEDIALINK_PBGetFlowRate(m_handle, rate) : 1; }

int CPlayback::GetLengthSeconds() const { return records::LengthSeconds(m_nRangeMs, m_file.iBegin, m_file.iEnd); }

// Turns the slider position into whole seconds of the range before seeking. A negative length or a
// scale of 0 gives no time, and the library is then not called.
int CPlayback::SetPos(int position)
{
    if (!m_handle)
        return 1;
    const std::optional<int32_t> ms = records::SeekMs(position, GetLengthSeconds(), m_nScale);
    if (!ms)
        return 1;
    return MEDIALINK_PBSetPlayTime(m_handle, *ms);
}

// Both outputs are optional and are written only after every check has passed, so a caller can
// keep showing its last values when the answer is 1.
int CPlayback::GetPlayTime(int* position, std::wstring* text)
{
    if (!m_handle)
        return 1;
    int played = 0;
    if (MEDIALINK_PBGetPlayTime(m_handle, &played) != 0)
        return 1;
    const std::optional<int> slider = records::PlayPosition(played, GetLengthSeconds(), m_nScale);
    if (!slider)
        return 1;
    if (position)
        *position = *slider;
    // The time played is added to the file's begin second: 90500 ms after a begin of 3600 shows
    // second 3690.
    if (text)
        *text = FormatSecond(played / 1000 + m_file.iBegin);
    return 0;
}

int CPlayback::GetDownloadPercent(int* value)
{
    if (!m_handle)
        return 1;
    int received = 0;
    if (MEDIALINK_PBGetDownTime(m_handle, &received) != 0)
        return 1;
    const std::optional<int> share = records::DownloadShare(received, GetLengthSeconds(), m_nScale);
    if (!share)
        return 1;
    if (value)
        *value = *share;
    return 0;
}

// The session is checked before anything is stored, so a failed open leaves the previous record in
// place. A running download is stopped before m_file changes. With a null record the stored one is
// fetched again on its stored channel, and the channel argument is ignored.
int CPlayback::StartDownload(const _tagGPSFile* file, int channel, int beginMs, int endMs, int flag,
                             const char* path)
{
    Open();
    if (!m_handle)
        return 1;
    StopDownload();
    if (file) {
        m_file = *file;
        m_nChannel = channel;
        UpdateRoute();
    }
    m_nRangeMs = endMs;
    return MEDIALINK_PBStartDown(m_handle, &m_file, m_nChannel, beginMs, endMs, flag, path, 0);
}

int CPlayback::StopDownload()
{
    if (m_handle)
        MEDIALINK_PBStopDown(m_handle);
    return 0;
}

// The device number is read within its field's size and widened by way of UTF-8. Either output may
// be left out.
void CPlayback::GetDeviceAndChannel(wchar_t* idno, int maxChars, int* channel) const
{
    if (idno && maxChars > 0) {
        const size_t length = strnlen(m_file.szDevIDNO, sizeof m_file.szDevIDNO);
        const std::wstring wide = platform::Utf8ToWide(platform::AnsiToUtf8(std::string(m_file.szDevIDNO, length)));
        // The test above keeps maxChars - 1 from going negative. One place is held back for the
        // terminator, so a buffer of one character receives an empty string.
        const size_t count = std::min(wide.size(), static_cast<size_t>(maxChars - 1));
        std::wmemcpy(idno, wide.data(), count);
        idno[count] = L'\0';
    }
    if (channel)
        *channel = m_nChannel;
}

int CPlayback::CaptureBMP(const char* path) { return m_handle ? MEDIALINK_PBCaptureBMP(m_handle, path) : 1; }

int CPlayback::AdjustedWndRect() { return m_handle ? MEDIALINK_PBAdjustedWndRect(m_handle) : 1; }

// Translates the library's status before posting it. A status that PlaybackReport maps to nothing
// is dropped here, so the window hears only of ends and stops.
void CPlayback::OnStatus(int status, void* user)
{
    const auto route = Routes().Find(records::CallbackRoutes<Route>::FromUser(user));
    if (!route || route->notifyWindow == wnd::kNoTarget)
        return;
    if (const std::optional<int> report = records::PlaybackReport(status))
        wnd::Post(route->notifyWindow, route->notifyMessage, static_cast<WPARAM>(*report), 0);
}

void CPlayback::OnGps(const void* info, int length, uint32_t code, void* user)
{
    const auto route = Routes().Find(records::CallbackRoutes<Route>::FromUser(user));
    if (!route || route->gpsWindow == wnd::kNoTarget || route->gpsMessage == 0 || !info)
        return;
    // A device's position comes decoded (one _tagPlayGpsInfo, whatever the
    // length says); a server's as the raw bytes, length of them.
    size_t size = sizeof(_tagPlayGpsInfo);
    if (route->location != 1) {
        if (length <= 0)
            return;
        size = static_cast<size_t>(length);
    }
    playback_track::GpsPoint point;
    const auto* bytes = static_cast<const uint8_t*>(info);
    // The bytes are copied because the message is handled after this callback has returned. For
    // location 1 the copy is sizeof(_tagPlayGpsInfo) long while wParam still carries the library's
    // length, so a receiver must take the size from the record itself.
    point.record.assign(bytes, bytes + size);
    wnd::Post(route->gpsWindow, route->gpsMessage, static_cast<WPARAM>(length), static_cast<LPARAM>(code),
              wnd::MessagePayload::Copy(std::move(point)));
}
