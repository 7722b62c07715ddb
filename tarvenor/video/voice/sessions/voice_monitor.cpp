// The monitoring session object over the media library's live audio calls.
#include "tarvenor/video/voice/sessions/voice_monitor.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"

#include <memory>

namespace {
std::unique_ptr<CVoiceMonitor> g_voiceMonitor;

// Selector of COMMONVEHICLE_GetDevInfo: the vehicle's device that owns a channel.
constexpr int kDevOfChannel = 2;
// With setting 149 the fifth channel is the monitoring channel, heard on audio channel 0.
constexpr int kChannelFiveMonitor = 4;
} // namespace

CVoiceMonitor* CVoiceMonitor::GetInstance()
{
    // The constructor is protected, which puts it out of reach of make_unique, hence the plain
    // new.
    if (!g_voiceMonitor)
        g_voiceMonitor.reset(new CVoiceMonitor());
    return g_voiceMonitor.get();
}

void CVoiceMonitor::ReleaseInstance()
{
    // Pointers handed out earlier dangle after this. The next GetInstance builds a new object,
    // which needs SetNotify again before its messages reach a window.
    g_voiceMonitor.reset();
}

CVoiceMonitor::~CVoiceMonitor()
{
    Stop();
}

int CVoiceMonitor::Start(int devId, int channel)
{
    if (m_handle != nullptr)
        return 1;
    m_devId = 0;
    long device = 0;
    if (channel == kVoiceWholeDevice) {
        device = COMMONMGRDEV_FindDvsDeviceByID(devId);
    } else {
        const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(devId);
        if (vehicle == 0)
            return 1;
        device = COMMONVEHICLE_GetDevInfo(vehicle, kDevOfChannel, channel);
        if (device == 0)
            return 1;
        // Channels count from 0 here but from 1 in this call: channel 2 is passed as 3, and a
        // returned 5 becomes 4, the value tested against kChannelFiveMonitor below.
        channel = COMMONDEV_GetRealChn(device, channel + 1) - 1;
    }
    if (device == 0)
        return 1;
    // Kept apart from channel, so that m_channel still records 4 when the library is told to use
    // 0.
    int audioChannel = channel;
    if (channel == kChannelFiveMonitor &&
        CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_CHANNEL5_MONITOR) != 0)
        audioChannel = 0;

    MEDIALINK_HANDLE handle = nullptr;
    int result = MEDIALINK_RAOpenRealAudio(COMMONDEV_GetIDNOForChar(device), audioChannel, 0, 0, 1, &handle);
    if (result != 0)
        return result;
    // Set before the start, so that messages sent while starting are not missed. The library keeps
    // a plain pointer to this object, which is why the destructor has to stop the session.
    MEDIALINK_RASetRAudioMsgCallBack(handle, this, &CVoiceMonitor::MsgCallback);
    result = MEDIALINK_RAStartRealAudio(handle);
    if (result != 0) {
        // The handle is still local, so Stop could not find it later; it has to be closed here.
        MEDIALINK_RAStopRealAudio(handle);
        MEDIALINK_RACloseRealAudio(handle);
        return result;
    }
    m_handle = handle;
    m_devId = devId;
    m_channel = channel;
    return 0;
}

int CVoiceMonitor::Stop()
{
    // Lets the destructor call Stop again after an explicit stop without using a closed handle.
    if (m_handle == nullptr)
        return 1;
    MEDIALINK_RAStopRealAudio(m_handle);
    MEDIALINK_RACloseRealAudio(m_handle);
    m_handle = nullptr;
    m_devId = 0;
    m_channel = -1;
    return 0;
}

int CVoiceMonitor::PlaySound(int on)
{
    if (m_handle == nullptr)
        return 1;
    MEDIALINK_RAPlaySound(m_handle, on);
    return 0;
}

void CVoiceMonitor::SetVolume(int volume)
{
    if (m_handle != nullptr)
        MEDIALINK_RASetVolume(m_handle, volume);
}

void CVoiceMonitor::MsgCallback(int message, void* user)
{
    if (user != nullptr)
        static_cast<CVoiceMonitor*>(user)->m_notify.Post(message);
}
