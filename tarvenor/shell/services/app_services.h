#pragma once
// What the windows below the composition root ask of the application and of
// its main window: one interface, which the application object implements
// and installs for its life, and its process-wide slot. Without an
// application (tests of a single window) the slot is empty and callers do
// nothing, as they would with no main window. Main thread only.
#include "controls/window/target_registry.h"

#include <cstdint>
#include <string>
#include <vector>

class wxWindow;

class IAppServices {
public:
    virtual ~IAppServices() = default;

    // The main window's message target; kNoTarget while there is none.
    virtual wnd::TargetId MainWindowTarget() = 0;
    // The operator's last key or mouse-button release, and a new one.
    virtual uint32_t LastInputTick() = 0;
    virtual void StampInput() = 0;
    // The platform's web address with the login session.
    virtual std::wstring WebUrlSession(bool clientType) = 0;
    // The count-down notice; the window's result (2 when not modal or nothing shown).
    virtual int ShowNotice(int mode, int items, bool modal, long owner, const std::wstring& body,
                           const std::wstring& title) = 0;
    // The main window's notification popup; null without a main window.
    virtual wxWindow* ShowPopupTip(const std::wstring& text, const std::wstring& title, bool nearCursor,
                                   int seconds) = 0;
    // A window of another area asked for by name, with its values; false
    // when no main window took it (none, or no window of that name).
    virtual bool RequestAreaWindow(const std::string& window, const std::vector<long>& values) = 0;
    // A saved setting that needs a restart: the message box result (7 No
    // when nothing changed or no main window asks).
    virtual int NoteRestartNeeded(int changed, int bit) = 0;
    // Closes the program after a restart was agreed and starts it again.
    virtual void RestartClient() = 0;
    // Closes the program without asking and starts it again.
    virtual void RequestRestart() = 0;
};

// Null before the application is made and after it ends.
IAppServices* GetAppServices();
void SetAppServices(IAppServices* services);
