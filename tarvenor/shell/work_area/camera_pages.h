#pragma once
// What the camera pane asks of its tool pages. The pages come with later
// work; each implements the interface of its kind beside its window class.
#include <cstdint>

// The voice page (talkback, listening, broadcast).
class ICameraVoicePage {
public:
    virtual ~ICameraVoicePage() = default;
    // Hides the choices the operator may not use and picks the first allowed.
    virtual void StartVoice() = 0;
    virtual void StartCall(int32_t device, int mode, int channel) = 0;
    // The page's stop button.
    virtual void PressStop() = 0;
    // A call in progress ends only when the operator agrees: 0 kept, 1 ended or none.
    virtual int ConfirmEnd() { return 1; }
    // A video cell's sound on the monitored channel: listening without a call look.
    virtual void MonitorFromCell(int32_t /*device*/, int /*mode*/, int /*channel*/) {}
    virtual void EndCall() {}
    virtual bool IsInCall() const { return false; }
};

// The PTZ page.
class ICameraPtzPage {
public:
    virtual ~ICameraPtzPage() = default;
    virtual void SetPtzStatus(int32_t first, int32_t second) = 0;
};

// The device status page.
class ICameraStatusPage {
public:
    virtual ~ICameraStatusPage() = default;
    // Kind 3 names a vehicle; the page ignores other kinds.
    virtual void ShowDevice(long id, int kind) = 0;
};
