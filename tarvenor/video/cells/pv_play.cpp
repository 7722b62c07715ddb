/*
 * Takes one channel's stream frames into a decoder handle that draws into the target window, and
 * tells the owning cell about texts, titles and errors by posted messages. Opening creates the
 * decoder first, then attaches the stream, then applies the settings that live in the decoder;
 * closing drops the decoder first and detaches afterwards. Frames enter through OnFrame, and
 * finished pictures come back through two static callbacks that carry the player as their user
 * pointer. The decoder handle is guarded by one lock, the status text and the zoom rectangle by
 * one each, so drawing does not wait for decoder calls on their account.
 */
#include "tarvenor/video/cells/pv_play.h"

#include "base/log_writer.h"
#include "base/media_tags.h"
#include "components/libvideodraw/videodraw.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libmedialink/medialink.h"
#include "platform/code_page.h"
#include "tarvenor/video/cells/play_texts.h"
#include "tarvenor/video/decoder_card/plugin_other.h"
#include "tarvenor/video/orientation/mirror_config.h"
#include "tarvenor/video/streams/video_data_recv.h"

#include <algorithm>
#include <utility>

namespace {

// The decoder lost the stream: reset it and wait for a key frame.
constexpr int kPlayDecoderLostStream = -7;
// Frame code of a stream head for the decoder.
constexpr uint32_t kPlayPlayHeadCode = 1;
// Vehicle text properties: name, main device id, channel name, tree label, two extra texts.
constexpr int kPlayVehicleName = 1;
constexpr int kPlayVehicleMainDevice = 2;
constexpr int kPlayVehicleChannelName = 3;
constexpr int kPlayVehicleTreeLabel = 27;
constexpr int kPlayVehicleExtraText1 = 8;
constexpr int kPlayVehicleExtraText2 = 9;
// On-screen text lines: x and the first line's y, then one line every 15 pixels.
constexpr int kPlayOsdX = 10;
constexpr int kPlayOsdFirstY = 40;
constexpr int kPlayOsdLineStep = 15;
// Stream modes of the decoder: fluency first, real time first.
constexpr int kPlayStreamModeFluency = 3;
constexpr int kPlayStreamModeRealTime = 2;
// The status text is centred by an estimate of its width: the canvas measures no text.
constexpr int kPlayStatusCharWidth = 7;
constexpr int kPlayStatusTextHeight = 14;
constexpr int kPlayCardLogLevel = 1;

int PlayPlaySetting(int id) { return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id); }

// Whether the decoder-card state was logged in this process.
std::atomic<bool> g_playCardStateLogged{false};

} // namespace

CPVPlay::CPVPlay() = default;

// Closing here matters because both the stream distributor and the decoder were given this
// object's address. ClosePlay returns at once if the player was closed before.
CPVPlay::~CPVPlay() { ClosePlay(); }

// Sorts stream result codes into three groups: 0 clears the status text and has the channel's
// state refreshed, three codes go on to the cell with this player as wParam, and the listed rest
// are ignored. A code not listed clears the text only.
void CPVPlay::OnMessage(int code)
{
    switch (code) {
    case 0:
        SetStatusText(L"");
        PostChannelState(m_vehicleId, m_channel);
        return;
    case -2:
    case -9:
    case -17:
        PostToCell(cells::UM_STREAM_ERROR, reinterpret_cast<WPARAM>(this), code, {});
        return;
    case -1:
    case -3:
    case -4:
    case -5:
    case -6:
    case -7:
    case -8:
    case -10:
    case -11:
        return;
    default:
        SetStatusText(L"");
        return;
    }
}

// OnFrame asks this only for frames that are not key frames, so with this rule each of them is
// dropped during the wait.
bool CPVPlay::DropWhileAwaitingKey(uint32_t frameType) const { return frameType != kTagKeyVideo; }

// Needs m_lock held and an open decoder; OnFrame guarantees both.
void CPVPlay::DeliverHeadToDecoder()
{
    DeliverHead([this](const unsigned char* head, int length) {
        AVDEC_InputFrameData(m_decoder, head, length, kPlayPlayHeadCode, 0, 0);
    });
}

// The lock is held for the whole frame, so ClosePlay cannot take the decoder away halfway through.
// Frames that arrive with no decoder open are discarded.
void CPVPlay::OnFrame(const unsigned char* data, int length, uint32_t frameType, uint32_t time1, uint32_t time2)
{
    CAutoLock guard(&m_lock);
    if (m_decoder == nullptr)
        return;
    // Stands before the key frame wait, so the decoder has its head even when the frame at hand is
    // dropped below.
    if (GetHeadDelivered() == 0)
        DeliverHeadToDecoder();
    // The key frame that ends the wait is itself decoded; only the frames before it are lost.
    if (m_waitKeyFrame) {
        if (frameType == kTagKeyVideo)
            m_waitKeyFrame = 0;
        else if (DropWhileAwaitingKey(frameType))
            return;
    }
    uint32_t mapped = 0;
    AVDEC_GetFrmType(MEDIALINK_GetDecHandle(), frameType, &mapped);
    const int result = AVDEC_InputFrameData(m_decoder, data, length, mapped, time1, time2);
    // The refused frame is not fed again. Decoding resumes with the next key frame, and any result
    // other than this one counts as accepted.
    if (result == kPlayDecoderLostStream) {
        AVDEC_ResetStream(m_decoder);
        m_waitKeyFrame = 1;
    } else {
        OnFrameAccepted();
    }
}

void CPVPlay::PlaySound()
{
    CAutoLock guard(&m_lock);
    m_soundOn = m_soundOn.load() ? 0 : 1;
    AVDEC_PlaySound(m_decoder);
}

// Clearing the flag as well keeps OpenForPolling from starting the sound again on the next
// channel.
void CPVPlay::StopSound()
{
    CAutoLock guard(&m_lock);
    m_soundOn = 0;
    AVDEC_StopSound(m_decoder);
}

void CPVPlay::SetVolume(int volume)
{
    CAutoLock guard(&m_lock);
    AVDEC_SetVolume(m_decoder, volume);
}

int CPVPlay::GetChannel(int* /*vehicleId*/, int* /*channel*/) { return 0; }

int CPVPlay::CaptureBMP(const char* /*path*/) { return 0; }

// The values go straight to the decoder and are not kept here, so a decoder opened later does not
// get them from this class.
void CPVPlay::SetColorParams(int brightness, int contrast, int saturation, int hue, int reserved)
{
    CAutoLock guard(&m_lock);
    if (m_decoder != nullptr)
        AVDEC_SetColorParams(m_decoder, brightness, contrast, saturation, hue, reserved);
}

// Without a decoder the four outputs stay as they were; callers should set them beforehand.
void CPVPlay::GetColorParams(int* brightness, int* contrast, int* saturation, int* hue)
{
    CAutoLock guard(&m_lock);
    if (m_decoder != nullptr)
        AVDEC_GetColorParams(m_decoder, brightness, contrast, saturation, hue);
}

// Hands the texts over once per call, so a changed vehicle text or colour shows only after another
// call. Does nothing when the setting is off, the vehicle is unknown or no decoder is open.
void CPVPlay::ShowOSDText(int vehicleId)
{
    if (PlayPlaySetting(INI_ID_OSD) == 0)
        return;
    CAutoLock guard(&m_lock);
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (m_decoder == nullptr || vehicle == 0)
        return;
    const uint32_t colour = static_cast<uint32_t>(PlayPlaySetting(INI_ID_OSDCOLOR));
    const int properties[] = {kPlayVehicleMainDevice, kPlayVehicleTreeLabel, kPlayVehicleExtraText1, kPlayVehicleExtraText2};
    for (int line = 0; line < 4; ++line) {
        const std::string text = platform::WideToAnsi(COMMONVEHICLE_GetDevStr(vehicle, properties[line]));
        AVDEC_ShowOSDText(m_decoder, line, text.c_str(), kPlayOsdX, kPlayOsdFirstY + line * kPlayOsdLineStep, 0, colour);
    }
}

// Leaves an open decoder as it is, whatever stream type is passed, so a change of type needs
// ClosePlay first. If the handle cannot be opened, m_decoder stays null and the on-screen text and
// the card channel are skipped too.
void CPVPlay::OpenDecoder(int streamType, int vehicleId)
{
    {
        CAutoLock guard(&m_lock);
        if (m_decoder != nullptr)
            return;
        AVDEC_HANDLE decoder = nullptr;
        if (AVDEC_OpenPlayHandle(MEDIALINK_GetDecHandle(), &decoder) != 0 || decoder == nullptr)
            return;
        m_decoder = decoder;
        const int buffer = streamType == 1 ? kSubStreamBuffer : kMainStreamBuffer;
        AVDEC_OpenStream(m_decoder, nullptr, 0, buffer, PlayPlaySetting(INI_ID_DDRAWRGB16));
        AVDEC_SetPlayWnd(m_decoder, m_target);
        AVDEC_SetDisplayCallBack(m_decoder, this, &DisplayCallback);
        AVDEC_SetDecCallBack(m_decoder, this, &DecodedCallback);
        m_streamType = streamType;
        // A fresh decoder knows neither the stream head nor an earlier picture, so both have to
        // arrive again before other frames are of use.
        m_waitKeyFrame = 1;
        SetHeadDelivered(0);
    }
    // Called outside the block above because it takes m_lock itself.
    ShowOSDText(vehicleId);
    CPluginOther::GetInstance()->OpenCellChannel(m_link.pageId, m_link.index);
}

// The key is stored before attaching, separately from m_vehicleId and m_channel, because ClosePlay
// must detach with exactly these values.
void CPVPlay::AttachStream(int vehicleId, int channel, int streamType)
{
    m_attachedVehicle = vehicleId;
    m_attachedChannel = channel;
    m_attachedStreamType = streamType;
    m_streamAttached = true;
    CVideoDataRecv::GetInstance()->Attach(vehicleId, channel, streamType, this);
}

// Acts if either the decoder or the stream is present, so a stream attached after a failed decoder
// open is still detached. Once m_decoder is null, a late OnFrame returns early. Detaching runs
// with m_lock released, so a frame waiting for that lock can finish.
void CPVPlay::ClosePlay()
{
    {
        CAutoLock guard(&m_lock);
        if (m_decoder == nullptr && !m_streamAttached)
            return;
        if (m_decoder != nullptr) {
            AVDEC_SetDisplayCallBack(m_decoder, nullptr, nullptr);
            AVDEC_ClosePlayHandle(m_decoder);
            m_decoder = nullptr;
        }
    }
    // The key the stream was attached with: a channel remembered since then
    // must not leave another stream.
    if (m_streamAttached) {
        m_streamAttached = false;
        CVideoDataRecv::GetInstance()->Detach(m_attachedVehicle, m_attachedChannel, m_attachedStreamType, this);
        if (m_reportsChannelState)
            PostChannelState(m_attachedVehicle, m_attachedChannel);
    }
    CPluginOther::GetInstance()->CloseCellChannel(m_link.pageId, m_link.index);
}

// Returns 1 on every path, so the result does not tell whether the decoder opened. With a decoder
// already open the new channel is ignored; switching channels means calling ClosePlay first.
int CPVPlay::OpenForPolling(int vehicleId, int channel, int streamType)
{
    if (IsDecoderOpen())
        return 1;
    // Must be reset before SetStatusText below, or the view would get an empty string instead of
    // the opening text.
    m_pictureShown = 0;
    m_vehicleId = vehicleId;
    m_channel = channel;
    OpenDecoder(streamType, vehicleId);
    SetStatusText(cells::LanguageTexts()(cells::kTextOpening));
    AttachStream(vehicleId, channel, streamType);
    // These settings belong to the decoder handle, so each newly opened one needs them again. Each
    // call does nothing if the open failed.
    ApplyPlayMode();
    ApplyDelay();
    ApplyChannelOrientation(vehicleId, channel);
    // m_soundOn outlives ClosePlay, which is how sound carries over from one polled channel to the
    // next.
    CAutoLock guard(&m_lock);
    if (m_soundOn && m_decoder != nullptr)
        AVDEC_PlaySound(m_decoder);
    return 1;
}

// Keeps the text in two forms: the wide one for GetStatusText and the width estimate, the UTF-8
// one for drawing on the canvas.
void CPVPlay::SetStatusText(const std::wstring& text)
{
    // The view text goes when a picture shows; the overlay keeps the text.
    PostToCell(cells::UM_CELL_VIEW_TEXT, 0, 0, m_pictureShown ? std::wstring() : text);
    CAutoLock guard(&m_textLock);
    m_statusText = text;
    m_statusTextUtf8 = platform::WideToUtf8(text);
}

std::wstring CPVPlay::GetStatusText()
{
    CAutoLock guard(&m_textLock);
    return m_statusText;
}

// With id -1 or an unknown vehicle the title is built from the text alone; otherwise the vehicle's
// name and the channel's name go in too.
void CPVPlay::SetTitle(int vehicleId, int channel, const std::wstring& text)
{
    const long vehicle = vehicleId == -1 ? 0 : COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    std::wstring title;
    if (vehicle == 0)
        title = cells::CellTitle(text, false, {}, {});
    else
        title = cells::CellTitle(text, true, COMMONVEHICLE_GetDevStr(vehicle, kPlayVehicleName),
                                 COMMONVEHICLE_GetDevStr(vehicle, kPlayVehicleChannelName, channel));
    PostToCell(cells::UM_CELL_TITLE, 0, 0, std::move(title));
}

// Converts a rectangle from window to picture coordinates. With a 704x576 picture in a 352x288
// client area both factors are 2, so (10, 20, 110, 120) becomes (20, 40, 220, 240). The picture
// size comes from DrawOverlay, and while it is zero the request is dropped.
void CPVPlay::SetZoomRect(const cells::CellRect& rect, const cells::CellRect& clientRect)
{
    const int width = m_displayWidth;
    const int height = m_displayHeight;
    if (width == 0 || height == 0 || clientRect.Width() <= 0 || clientRect.Height() <= 0)
        return;
    const double sx = static_cast<double>(width) / clientRect.Width();
    const double sy = static_cast<double>(height) / clientRect.Height();
    CAutoLock guard(&m_overlayLock);
    m_overlayRect = {static_cast<int>(rect.left * sx), static_cast<int>(rect.top * sy),
                     static_cast<int>(rect.right * sx), static_cast<int>(rect.bottom * sy)};
    m_overlayOn = 1;
}

void CPVPlay::ClearZoomRect()
{
    CAutoLock guard(&m_overlayLock);
    m_overlayOn = 0;
}

void CPVPlay::SetOverlayStyle(int focusStyle)
{
    CAutoLock guard(&m_overlayLock);
    m_overlayFocusStyle = focusStyle;
}

// The rectangle is in picture coordinates, not the window coordinates given to SetZoomRect. It is
// filled in even when the result is false, and is then just the last one set.
bool CPVPlay::GetZoomRect(cells::CellRect& rect)
{
    CAutoLock guard(&m_overlayLock);
    rect = m_overlayRect;
    return m_overlayOn != 0;
}

// Besides drawing, this records the picture size SetZoomRect scales by and marks that a picture
// shows, which SetStatusText relies on. The two locks are taken one after the other, never nested.
void CPVPlay::DrawOverlay(void* drawContext, int width, int height)
{
    m_displayWidth = width;
    m_displayHeight = height;
    m_pictureShown = 1;
    auto* canvas = static_cast<VIDEODRAW_CANVAS*>(drawContext);
    if (canvas == nullptr)
        return;
    {
        CAutoLock guard(&m_overlayLock);
        if (m_overlayOn)
            VIDEODRAW_CanvasRect(canvas, m_overlayRect.left, m_overlayRect.top, m_overlayRect.right,
                                 m_overlayRect.bottom, kOverlayColour, m_overlayFocusStyle);
    }
    CAutoLock guard(&m_textLock);
    if (m_statusTextUtf8.empty())
        return;
    // Counts wide characters, since one character may take several UTF-8 bytes. Ten characters
    // give 70 pixels, so in a 352x288 picture the text starts at (141, 137); a text wider than the
    // picture starts at 0.
    const int textWidth = static_cast<int>(m_statusText.size()) * kPlayStatusCharWidth;
    VIDEODRAW_CanvasText(canvas, std::max(0, (width - textWidth) / 2), std::max(0, (height - kPlayStatusTextHeight) / 2),
                         m_statusTextUtf8.c_str(), kStatusColour);
}

// Any setting value other than 1 selects real time.
void CPVPlay::ApplyPlayMode() { SetPlayMode(PlayPlaySetting(INI_ID_VIEWMODE) == 1); }

void CPVPlay::SetPlayMode(bool fluency)
{
    CAutoLock guard(&m_lock);
    if (m_decoder != nullptr)
        AVDEC_SetStreamMode(m_decoder, fluency ? kPlayStreamModeFluency : kPlayStreamModeRealTime);
}

// Both settings are multiplied by 1000 on the way: 1 and 3 reach the decoder as 1000 and 3000.
void CPVPlay::ApplyDelay()
{
    CAutoLock guard(&m_lock);
    if (m_decoder != nullptr)
        AVDEC_SetDelayTime(m_decoder, PlayPlaySetting(INI_ID_DELAYMINSEC) * 1000, PlayPlaySetting(INI_ID_DELAYMAXSEC) * 1000);
}

void CPVPlay::SetMirror(int mode)
{
    CAutoLock guard(&m_lock);
    if (m_decoder != nullptr)
        AVDEC_SetMirrorMode(m_decoder, mode);
}

void CPVPlay::SetZoom(int x, int y, int percent)
{
    CAutoLock guard(&m_lock);
    if (m_decoder != nullptr)
        AVDEC_SetZoom(m_decoder, x, y, percent);
}

void CPVPlay::SetPanOffset(bool start, int xPermille, int yPermille)
{
    CAutoLock guard(&m_lock);
    if (m_decoder == nullptr)
        return;
    if (start)
        AVDEC_SetOffsetStart(m_decoder, 1, xPermille, yPermille);
    else
        AVDEC_SetOffsetEnd(m_decoder, xPermille, yPermille);
}

void CPVPlay::AdjustWindowRect()
{
    CAutoLock guard(&m_lock);
    if (m_decoder != nullptr)
        AVDEC_AdjustedWndRect(m_decoder);
}

void CPVPlay::FlashWindow()
{
    CAutoLock guard(&m_lock);
    if (m_decoder != nullptr)
        AVDEC_FlashWnd(m_decoder);
}

bool CPVPlay::IsDecoderOpen()
{
    CAutoLock guard(&m_lock);
    return m_decoder != nullptr;
}

void CPVPlay::ApplyChannelOrientation(int vehicleId, int channel)
{
    SetMirror(CMirrorConfig::GetInstance()->GetMirrorMode(vehicleId, channel));
}

// A stream error carries only its two numbers, and any text passed with it is dropped. Every other
// message gets its own copy of the text, even an empty one.
void CPVPlay::PostToCell(uint32_t message, WPARAM wParam, LPARAM lParam, std::wstring text)
{
    if (m_link.cell == wnd::kNoTarget)
        return;
    if (message == cells::UM_STREAM_ERROR)
        wnd::Post(m_link.cell, message, wParam, lParam);
    else
        wnd::Post(m_link.cell, message, wParam, lParam, wnd::MessagePayload::Copy(std::move(text)));
}

void CPVPlay::PostChannelState(int vehicleId, int channel)
{
    if (m_link.devicePane != wnd::kNoTarget)
        wnd::Post(m_link.devicePane, cells::UM_RECORD_STATE, static_cast<WPARAM>(vehicleId), channel);
}

// The user pointer is the player registered in OpenDecoder; ClosePlay registers null before it
// closes the handle.
void CPVPlay::DisplayCallback(void* drawContext, int width, int height, long /*reserved*/, void* user)
{
    if (user != nullptr)
        static_cast<CPVPlay*>(user)->DrawOverlay(drawContext, width, height);
}

void CPVPlay::DecodedCallback(const uint8_t* y, const uint8_t* u, const uint8_t* v, int strideY, int strideUV,
                              int width, int height, uint32_t /*stamp1*/, uint32_t /*stamp2*/, int watermarkError,
                              void* user)
{
    if (user != nullptr)
        static_cast<CPVPlay*>(user)->OnDecodedPicture(y, u, v, strideY, strideUV, width, height, watermarkError);
}

// A watermark error is kept once seen: later pictures that report 0 do not clear it.
void CPVPlay::OnDecodedPicture(const uint8_t* y, const uint8_t* u, const uint8_t* v, int strideY, int strideUV,
                               int width, int height, int watermarkError)
{
    if (watermarkError != 0)
        m_watermarkError = watermarkError;
    CPluginOther* card = CPluginOther::GetInstance();
    // The atomic exchange lets a single caller in the whole process through, even with several
    // players decoding at once. That caller logs the card's state and, if the card is not loaded,
    // makes the one attempt at loading it from here.
    if (!g_playCardStateLogged.exchange(true)) {
        CLogWriter::Write(CLogWriter::GetInstance(), kPlayCardLogLevel, "[Decode Card]Frame Data Status1:%d",
                          card->IsLoaded() ? 1 : 0);
        if (!card->IsLoaded()) {
            card->Initialize();
            CLogWriter::Write(CLogWriter::GetInstance(), kPlayCardLogLevel, "[Decode Card]Frame Data Status2:%d",
                              card->IsLoaded() ? 1 : 0);
        }
    }
    // The page and index name the same card channel that OpenDecoder opened and ClosePlay closes.
    if (card->IsLoaded())
        card->OnDecodedPicture(m_link.pageId, m_link.index, y, strideY, u, v, strideUV, width, height);
}
