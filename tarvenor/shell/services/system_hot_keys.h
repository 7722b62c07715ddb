#pragma once
// Where the hot-key manager registers its system-wide keys. The program's
// is the X display's key grabs; a grabbed key comes back to the main thread
// as WM_HOTKEY (wParam the id) posted to the window it was registered with.
#include "controls/window/target_registry.h"

#include <cstdint>
#include <memory>

class ISystemHotKeys {
public:
    virtual ~ISystemHotKeys() = default;
    // modifiers: Alt 1, Ctrl 2, Shift 4 (as RegisterHotKey takes them).
    virtual bool Register(wnd::TargetId window, int32_t id, uint32_t modifiers, int32_t virtualKey) = 0;
    virtual void Unregister(int32_t id) = 0;
};

// The X display's grabs, reading the toolkit's events; null when the
// toolkit does not run on an X display.
std::unique_ptr<ISystemHotKeys> CreateX11SystemHotKeys();
