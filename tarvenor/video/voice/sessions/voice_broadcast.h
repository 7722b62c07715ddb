#pragma once
// The one one-way broadcast to a set of vehicles.
#include "controls/skin/static_object.h"
#include "controls/window/target_registry.h"
#include "libmedialink/medialink.h"
#include "tarvenor/video/voice/sessions/voice_notify.h"

#include <cstdint>
#include <vector>

class CVoiceBroadcast : public CStaticObject<CVoiceBroadcast> {
    friend class CStaticObject<CVoiceBroadcast>;

public:
    virtual ~CVoiceBroadcast(); // stops a running session
    CVoiceBroadcast(const CVoiceBroadcast&) = delete;
    CVoiceBroadcast& operator=(const CVoiceBroadcast&) = delete;

    void SetNotify(wnd::TargetId window, uint32_t message) { m_notify.Set(window, message); }

    // Broadcasts to the main devices of the vehicles, in list order. 0, the
    // library's error code, or 1 when a session is already open or no vehicle
    // has a main device.
    int Start(const std::vector<int32_t>& vehicleIds);
    // 1 when idle, else 0.
    int Stop();

    bool IsRunning() const { return m_handle != nullptr; }

    static void MsgCallback(int message, void* user);

protected:
    CVoiceBroadcast() = default;

private:
    MEDIALINK_HANDLE m_handle = nullptr;
    CVoiceNotify m_notify;
};
