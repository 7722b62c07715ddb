/*
 * Plays one chosen channel in a cell and keeps that choice across closing and reopening.
 * OpenChannel closes what was shown, calls Open, then stores and saves the choice; Reopen runs
 * Open again from the stored members. Open prepares the decoder first and attaches the shared
 * stream afterwards. m_isOpen holds the result of Open, so it is 1 even when a device was absent
 * or refused video and no decoder exists.
 */
#include "tarvenor/video/cells/pv_real_play.h"

#include "base/media_tags.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/cells/play_texts.h"
#include "tarvenor/video/cells/saved_channel_file.h"
#include "tarvenor/video/streams/pv_data_recv.h"
#include "tarvenor/video/streams/video_data_recv.h"

#include <mutex>
#include <utility>

namespace {

// Selector of COMMONVEHICLE_GetDevInfo: the device that carries a channel.
constexpr int kRealPlayDeviceOfChannel = 2;

} // namespace

CPVRealPlay::CPVRealPlay() { SetReportsChannelState(true); }

CPVRealPlay::~CPVRealPlay() { Close(); }

// Only frames tagged kTagVideo are held back; frames with other tags, such as audio, still go
// through while a key frame is awaited.
bool CPVRealPlay::DropWhileAwaitingKey(uint32_t frameType) const { return frameType == kTagVideo; }

void CPVRealPlay::OnFrame(const unsigned char* data, int length, uint32_t frameType, uint32_t time1, uint32_t time2)
{
    CPVPlay::OnFrame(data, length, frameType, time1, time2);
}

int CPVRealPlay::GetChannel(int* vehicleId, int* channel)
{
    if (vehicleId)
        *vehicleId = m_vehicleId;
    if (channel)
        *channel = m_channel;
    return 1;
}

int CPVRealPlay::CaptureBMP(const char* path)
{
    CAutoLock guard(&m_lock);
    // The decoder call reports success as 0, which becomes 1 here. The lock keeps the decoder from
    // being closed during the capture.
    return m_decoder != nullptr && AVDEC_CaptureBMP(m_decoder, path) == 0 ? 1 : 0;
}

int CPVRealPlay::CaptureJPEG(const char* path)
{
    CAutoLock guard(&m_lock);
    return m_decoder != nullptr && AVDEC_CaptureJPEG(m_decoder, path) == 0 ? 1 : 0;
}

int CPVRealPlay::Open(int vehicleId, int channel, int streamType)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (vehicle == 0)
        return 0;
    const long device = COMMONVEHICLE_GetDevInfo(vehicle, kRealPlayDeviceOfChannel, channel);
    if (device == 0)
        return 1;
    int reason = 0;
    if (COMMONDEV_IsEnableOpenVedio(device, reason) == 0) {
        SetStatusText(cells::VideoRefusedText(reason, cells::LanguageTexts()));
        return 1;
    }
    if (IsDecoderOpen())
        return 1;
    // Cleared before the opening text is set below, because SetStatusText shows a text in the
    // cell's view only while no picture was shown.
    m_pictureShown = 0;
    m_vehicleId = vehicleId;
    m_channel = channel;
    m_firstPicturePending = 1;
    OpenDecoder(streamType, vehicleId);
    SetStatusText(cells::LanguageTexts()(cells::kTextOpening));
    // Attached after the decoder is open and the pending flag is set, since frames can arrive on
    // another thread from here on, and an accepted one clears that flag.
    AttachStream(vehicleId, channel, streamType);
    ApplyPlayMode();
    ApplyDelay();
    ApplyChannelOrientation(vehicleId, channel);
    return 1;
}

int CPVRealPlay::OpenChannel(int vehicleId, int channel, int mainStreamFlag)
{
    if (m_isOpen && m_vehicleId == vehicleId && m_channel == channel)
        return 1;
    // Needed before Open, which leaves things as they are when a decoder is already open.
    Close();
    // The flag and the stream type run opposite ways: main is flag 1 and type 0, sub is flag 0 and
    // type 1. The flag must therefore be 0 or 1.
    m_isOpen = Open(vehicleId, channel, 1 - mainStreamFlag);
    // Stored again because Open returns before setting them when the vehicle or device is missing
    // or video is refused; the choice is still saved and can be reopened.
    m_vehicleId = vehicleId;
    m_channel = channel;
    m_mainStreamFlag = mainStreamFlag;
    SaveLastChannel();
    m_openTick = platform::GetTickCount();
    return m_isOpen;
}

int CPVRealPlay::Reopen(int privilegeKind)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    // A vehicle that is not found skips the online check, and Open then returns 0 for it.
    if (vehicle != 0) {
        if (CheckVideoDeviceOnline(vehicle, privilegeKind != 0) == 0)
            return 0;
    }
    m_isOpen = Open(m_vehicleId, m_channel, 1 - m_mainStreamFlag);
    m_openTick = platform::GetTickCount();
    return m_isOpen;
}

int CPVRealPlay::Close()
{
    if (!m_isOpen)
        return 0;
    ClosePlay();
    m_isOpen = 0;
    m_soundOn = 0;
    return 1;
}

std::wstring CPVRealPlay::GetStateFile() const
{
    // Empty until an operator's folder is known: nothing is kept then.
    const std::wstring folder = CStaticObject<CMgrConfig>::GetInstance()->GetPreviewPath();
    return folder.empty() ? std::wstring() : folder + cells::SavedChannelFileName(m_link.pageId, m_link.index);
}

void CPVRealPlay::ForgetChannel()
{
    m_vehicleId = 0;
    m_channel = 0;
    // Overwrites the saved choice with vehicle 0 and channel 0, keeping the stream flag. Nothing
    // is closed here.
    SaveLastChannel();
    PostToCell(cells::UM_CELL_TITLE, 0, 0, std::wstring());
}

void CPVRealPlay::SaveLastChannel()
{
    const std::wstring file = GetStateFile();
    if (m_link.paneMode != 0 || file.empty())
        return;
    cells::WriteSavedChannel(file, {m_vehicleId, m_channel, m_mainStreamFlag});
}

void CPVRealPlay::LoadLastChannel()
{
    const std::wstring file = GetStateFile();
    if (m_link.paneMode != 0 || file.empty())
        return;
    const std::optional<cells::SavedChannel> saved = cells::ReadSavedChannel(file);
    // The members change only when the file could be read and its vehicle still exists. Loading
    // opens nothing; Reopen does that from these members.
    if (!saved || COMMONMGRVEHI_FindDvsDeviceByID(saved->vehicleId) == 0)
        return;
    m_vehicleId = saved->vehicleId;
    m_channel = saved->channel;
    m_mainStreamFlag = saved->mainStreamFlag;
}

int CPVRealPlay::GetFlowRate(int* rate, int* watermarkError)
{
    if (watermarkError)
        *watermarkError = GetWatermarkError();
    return CVideoDataRecv::GetInstance()->GetFlowRate(m_vehicleId, m_channel, 1 - m_mainStreamFlag, rate);
}

void CPVRealPlay::SetChannel(int vehicleId, int channel, int mainStreamFlag)
{
    // Only replaces the stored choice, without saving or opening it; the next Reopen uses it.
    m_vehicleId = vehicleId;
    m_channel = channel;
    m_mainStreamFlag = mainStreamFlag;
}

void CPVRealPlay::RestartOpenTick() { m_openTick = platform::GetTickCount(); }
