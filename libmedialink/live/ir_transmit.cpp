// The live-video session.
#include "libmedialink/live/ir_transmit.h"

#include "base/media_tags.h"
#include "libmedialink/rtsp/sess_rtsp.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kDecoderNeedsKeyFrame = -7;
constexpr int kLiveKindWord = 1;
constexpr int kLiveRequestKind = 1;
constexpr int kLiveConnCommand = 3;

// Writes the low byte first whatever the host's byte order: 0x63643000 becomes 00 30 64 63.
void PutCopyLittle32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

} // namespace

CIRPTransmit::CIRPTransmit() : CIOBase(kLiveKindWord, kLiveRequestKind, kLiveConnCommand)
{
    SetRestartMode(1);
}

// Both calls are made unconditionally, because a view opened through StartView alone exists
// without a running session, and StopRealPlay would return early and leave it open.
CIRPTransmit::~CIRPTransmit()
{
    Stop();
    StopView();
}

std::unique_ptr<CSessConn> CIRPTransmit::NewConnection() { return std::make_unique<CSessRTSP>(); }

// Clears what belonged to the previous connection: OnTimer has to request the audio again,
// decoding waits for a key frame, and PTZ commands still queued are dropped instead of reaching
// the device late.
void CIRPTransmit::OnConnected()
{
    m_audioRequested = 0;
    m_keyWait = 1;
    CAutoLock guard(&m_ptzLock);
    m_ptz.clear();
}

void CIRPTransmit::OnTimer()
{
    // The cast gives null both when there is no connection and when it is of another type; the
    // queued commands then stay for a later turn.
    auto* rtsp = dynamic_cast<CSessRTSP*>(Connection());
    if (rtsp == nullptr)
        return;
    if (m_audioWanted.load() && !m_audioRequested.load()) {
        rtsp->SetParameter("OpenAudio", "1");
        m_audioRequested = 1;
    }
    std::array<int, 3> command{};
    {
        // The inner scope releases m_ptzLock before SetParameter, so PtzCtrl does not wait for the
        // send.
        CAutoLock guard(&m_ptzLock);
        if (m_ptz.empty())
            return;
        command = m_ptz.front();
        m_ptz.pop_front();
    }
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d,%d", command[0], command[1], command[2]);
    rtsp->SetParameter("PtzCtrl", text);
}

// Feeds the decoder under m_decLock, then calls the data callbacks after releasing it. A frame
// withheld from the decoder while it waits for a key frame still reaches both callbacks.
void CIRPTransmit::OnFrame(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1, uint32_t stamp2)
{
    {
        CAutoLock guard(&m_decLock);
        if (m_play) {
            bool feed = true;
            // During the wait only kTagVideo frames are withheld. A kTagKeyVideo frame ends the
            // wait and is itself decoded; audio and other tags pass through without ending it.
            if (m_keyWait.load()) {
                if (tag == kTagVideo)
                    feed = false;
                else if (tag == kTagKeyVideo)
                    m_keyWait = 0;
            }
            if (feed) {
                uint32_t code = 0;
                AVDEC_GetFrmType(nullptr, tag, &code);
                if (AVDEC_InputFrameData(m_play, data, static_cast<int>(length), code, stamp1, stamp2) ==
                    kDecoderNeedsKeyFrame) {
                    // The decoder has lost its reference, so it is reset and further kTagVideo
                    // frames are held back until the next key frame.
                    AVDEC_ResetStream(m_play);
                    m_keyWait = 1;
                }
            }
        }
    }
    CallData(data, length, tag, stamp1, stamp2);
    if (m_hasCopyCallback.load())
        CopyToExtended(data, length, tag, stamp1, stamp2);
}

void CIRPTransmit::CopyToExtended(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1,
                                  uint32_t stamp2)
{
    const bool video = tag == kTagKeyVideo || tag == kTagVideo;
    if (!video && tag != kTagAudio && tag != kTagData)
        return;
    // The head is zeroed, then gets the tag at offset 0 and the length at 4. Video stamps go to 16
    // and 20, audio stamps to 8 and 12, and kTagData has none. A 100-byte video frame thus becomes
    // a 132-byte copy.
    const uint32_t head = video ? kVideoCopyHead : kOtherCopyHead;
    // Keeps head plus length within the 32-bit length handed to the callback.
    if (length > UINT32_MAX - head)
        return;
    // Held until the callback returns, because the callback reads straight from m_copy, which the
    // next frame overwrites.
    CAutoLock guard(&m_copyLock);
    const size_t total = size_t{head} + length;
    try {
        // The buffer grows but does not shrink, so the frame's size is total and not
        // m_copy.size().
        if (m_copy.size() < total)
            m_copy.resize(total);
    } catch (const std::bad_alloc&) {
        return;
    }
    uint8_t* copy = m_copy.data();
    std::memset(copy, 0, head);
    PutCopyLittle32(copy, tag);
    PutCopyLittle32(copy + 4, length);
    if (video) {
        PutCopyLittle32(copy + 16, stamp1);
        PutCopyLittle32(copy + 20, stamp2);
    } else if (tag == kTagAudio) {
        PutCopyLittle32(copy + 8, stamp1);
        PutCopyLittle32(copy + 12, stamp2);
    }
    if (length > 0)
        std::memcpy(copy + head, data, length);
    CallDataEx(copy, static_cast<uint32_t>(total), tag, stamp1, stamp2);
}

int CIRPTransmit::SetDataCallBackCopy(void* user, MEDIALINK_DataCB fn)
{
    // The flag lets OnFrame skip building the copy when nobody receives it.
    m_hasCopyCallback = fn != nullptr;
    return SetDataCallBackEx(user, fn);
}

void CIRPTransmit::SetDecCallBack(void* user, AVDEC_DecCallBack fn)
{
    // The pair is kept for StartView, which passes it to the decoder handle it opens.
    CAutoLock guard(&m_decLock);
    m_decUser = user;
    m_decFn = fn;
}

void CIRPTransmit::SetDisplayCallBack(void* user, AVDEC_DisplayCallBack fn)
{
    CAutoLock guard(&m_decLock);
    m_displayUser = user;
    m_displayFn = fn;
    if (m_play)
        AVDEC_SetDisplayCallBack(m_play, user, fn);
}

void CIRPTransmit::SetDecUsrDataCallBack(void* user, AVDEC_UsrDataCallBack fn)
{
    CAutoLock guard(&m_decLock);
    m_usrDataUser = user;
    m_usrDataFn = fn;
    if (m_play)
        AVDEC_SetUsrDataBack(m_play, user, fn);
}

int CIRPTransmit::StartRealPlay(AVDEC_RenderTarget* window, int streamMode)
{
    if (IsRunning())
        return 1;
    // The result is not checked: without a view the session still runs and serves the data
    // callbacks.
    StartView(window, streamMode);
    return Start(kFrameBufferSize);
}

int CIRPTransmit::StopRealPlay()
{
    if (!IsRunning())
        return 1;
    Stop();
    StopView();
    return 0;
}

// Replaces the current view. A null window returns before StopView, so an open view stays as it
// is; if the decoder cannot be opened, the old view is already gone. Both cases return 0, so
// HasView is the way to learn the outcome.
int CIRPTransmit::StartView(AVDEC_RenderTarget* window, int streamMode)
{
    CAutoLock guard(&m_decLock);
    if (window == nullptr)
        return 0;
    // StopView takes m_decLock again on this thread, so the lock has to be re-entrant.
    StopView();
    AVDEC_HANDLE play = nullptr;
    if (AVDEC_OpenPlayHandle(nullptr, &play) != 0 || play == nullptr)
        return 0;
    AVDEC_OpenStream(play, nullptr, 0, kDecoderSourceBytes, streamMode);
    AVDEC_SetPlayWnd(play, window);
    AVDEC_SetDisplayCallBack(play, m_displayUser, m_displayFn);
    AVDEC_SetDecCallBack(play, m_decUser, m_decFn);
    AVDEC_SetUsrDataBack(play, m_usrDataUser, m_usrDataFn);
    m_play = play;
    // A new view starts decoding at a key frame.
    m_keyWait = 1;
    return 0;
}

int CIRPTransmit::StopView()
{
    CAutoLock guard(&m_decLock);
    if (m_play)
        AVDEC_ClosePlayHandle(m_play);
    m_play = nullptr;
    return 0;
}

bool CIRPTransmit::HasView()
{
    CAutoLock guard(&m_decLock);
    return m_play != nullptr;
}

int CIRPTransmit::SetStreamMode(int mode)
{
    CAutoLock guard(&m_decLock);
    return m_play ? AVDEC_SetStreamMode(m_play, mode) : 1;
}

int CIRPTransmit::SetDelayTime(int a, int b)
{
    CAutoLock guard(&m_decLock);
    return m_play ? AVDEC_SetDelayTime(m_play, a, b) : 1;
}

int CIRPTransmit::AdjustedWndRect()
{
    CAutoLock guard(&m_decLock);
    if (m_play)
        AVDEC_AdjustedWndRect(m_play);
    return 0;
}

int CIRPTransmit::PlaySound(int on)
{
    CAutoLock guard(&m_decLock);
    if (on) {
        // Clearing the mark makes OnTimer send OpenAudio again, even if this connection has
        // already had it. Switching off sends nothing to the device; it stops local sound and
        // later requests.
        m_audioRequested = 0;
        m_audioWanted = 1;
        if (m_play)
            AVDEC_PlaySound(m_play);
    } else {
        if (m_play)
            AVDEC_StopSound(m_play);
        m_audioWanted = 0;
    }
    return 0;
}

// Asks the device for audio without playing it here, for callers that take it from the callbacks.
int CIRPTransmit::RequireAudio()
{
    m_audioRequested = 0;
    m_audioWanted = 1;
    return 0;
}

int CIRPTransmit::SetVolume(int volume)
{
    CAutoLock guard(&m_decLock);
    if (!m_play)
        return 1;
    AVDEC_SetVolume(m_play, volume);
    return 0;
}

int CIRPTransmit::CaptureBMP(const char* file)
{
    CAutoLock guard(&m_decLock);
    return m_play ? AVDEC_CaptureBMP(m_play, file) : 1;
}

int CIRPTransmit::CaptureJPEG(const char* file)
{
    CAutoLock guard(&m_decLock);
    if (!m_play)
        return 1;
    AVDEC_CaptureJPEG(m_play, file);
    return 0;
}

int CIRPTransmit::PtzCtrl(int a, int b, int c)
{
    // The start lock is taken before m_ptzLock and held across the connection check and the
    // queuing; keep this order wherever both are needed.
    CAutoLock start(&StartLock());
    CSessConn* conn = Connection();
    if (conn == nullptr || !conn->IsConnected())
        return 1;
    CAutoLock guard(&m_ptzLock);
    if (m_ptz.size() >= kPtzQueueMax)
        m_ptz.pop_front();
    m_ptz.push_back({a, b, c});
    return 0;
}

size_t CIRPTransmit::PtzQueued()
{
    CAutoLock guard(&m_ptzLock);
    return m_ptz.size();
}
