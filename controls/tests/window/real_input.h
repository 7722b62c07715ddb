#pragma once
// Real mouse clicks and key presses for window tests, through the display
// server like the operator's.
#include "controls/tests/window/event_pump.h"

#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <initializer_list>

namespace window_test {

// A click at a client point of the window (its middle by default).
inline void ClickAt(wxWindow* window, wxPoint client = wxDefaultPosition)
{
    if (client == wxDefaultPosition)
        client = wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(client));
    Pump(30);
    mouse.MouseClick();
    Pump(60);
}

// Keys to the focused window of target's top-level window, made active first.
inline void PressKeys(wxWindow* target, std::initializer_list<int> keys)
{
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(target))) {
        top->Raise();
        WaitUntil([&] { return top->IsActive(); }, 3000);
    }
    wxUIActionSimulator sim;
    for (int key : keys) {
        sim.Char(key);
        Pump(25);
    }
    Pump(50);
}

} // namespace window_test
