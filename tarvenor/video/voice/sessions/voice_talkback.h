#pragma once
// The one two-way talkback with a device: a media library talkback session
// whose messages go to the window that registered (voice_messages.h).
#include "controls/window/target_registry.h"
#include "libmedialink/medialink.h"
#include "tarvenor/video/voice/sessions/voice_notify.h"

#include <cstdint>
#include <string>

class CVoiceTalkback {
public:
    // Created on first use; main thread.
    static CVoiceTalkback* GetInstance();
    // Stops a running session and deletes the instance.
    static void ReleaseInstance();

    virtual ~CVoiceTalkback(); // stops a running session
    CVoiceTalkback(const CVoiceTalkback&) = delete;
    CVoiceTalkback& operator=(const CVoiceTalkback&) = delete;

    void SetNotify(wnd::TargetId window, uint32_t message) { m_notify.Set(window, message); }

    // 0, the library's error code, or 1 when a session is already open.
    int Start(const std::wstring& devIdno, int channel);
    // 1 when idle, else 0.
    int Stop();
    // Switches the session's sound on; 1 when idle, else 0.
    int PlaySound();
    void SetVolume(int volume);

    bool IsRunning() const { return m_handle != nullptr; }
    // The device of the open session is devIdno (exact comparison).
    bool IsDevice(const std::wstring& devIdno) const;
    // The stored IDNO; empty while idle.
    const wchar_t* GetDevIdno() const { return m_devIdno; }

    // The library's message callback (one of its threads); user is the object.
    static void MsgCallback(int message, void* user);

protected:
    CVoiceTalkback() = default;

private:
    // As device IDNOs everywhere: at most 31 characters and the terminator.
    wchar_t m_devIdno[32] = {};
    MEDIALINK_HANDLE m_handle = nullptr;
    CVoiceNotify m_notify;
};
