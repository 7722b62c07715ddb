#pragma once
// The one audio-monitoring session: listening to a device as a whole
// (channel kVoiceWholeDevice) or to one of its channels.
#include "controls/window/target_registry.h"
#include "libmedialink/medialink.h"
#include "tarvenor/video/voice/sessions/voice_notify.h"

#include <cstdint>

// A channel value that stands for the whole device.
constexpr int kVoiceWholeDevice = 98;

class CVoiceMonitor {
public:
    static CVoiceMonitor* GetInstance();
    static void ReleaseInstance();

    virtual ~CVoiceMonitor(); // stops a running session
    CVoiceMonitor(const CVoiceMonitor&) = delete;
    CVoiceMonitor& operator=(const CVoiceMonitor&) = delete;

    void SetNotify(wnd::TargetId window, uint32_t message) { m_notify.Set(window, message); }

    // 0, the library's error code, or 1 (already running; device, vehicle or
    // channel owner not found).
    int Start(int devId, int channel);
    // 1 when idle, else 0.
    int Stop();
    // 1 when idle, else 0.
    int PlaySound(int on);
    void SetVolume(int volume);

    bool IsRunning() const { return m_handle != nullptr; }
    bool IsChannel(int devId, int channel) const { return m_devId == devId && m_channel == channel; }
    int GetDevId() const { return m_devId; }
    int GetChannel() const { return m_channel; }

    static void MsgCallback(int message, void* user);

protected:
    CVoiceMonitor() = default;

private:
    int32_t m_devId = 0;
    int32_t m_channel = -1;
    MEDIALINK_HANDLE m_handle = nullptr;
    CVoiceNotify m_notify;
};
