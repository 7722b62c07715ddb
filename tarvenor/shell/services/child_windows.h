#pragma once
// The main window's long-lived child windows: created the first time they
// are asked for and kept, hidden or shown, until the main window goes.
#include <wx/weakref.h>
#include <wx/window.h>

namespace main_children {

// Creates the window into slot when it is empty: make(parent) returns the
// new window, or null when its creation failed (it cleaned up). Then shows
// or hides it and centres it on the parent when asked. A filled slot is
// returned as it is.
template <class T, class Make>
T* CreateOnDemand(wxWeakRef<T>& slot, wxWindow* parent, bool show, bool centre, Make make)
{
    if (slot)
        return slot.get();
    T* window = make(parent);
    if (!window)
        return nullptr;
    slot = window;
    if (centre)
        window->CentreOnParent();
    window->Show(show);
    return window;
}

// Shows a window in front (null: nothing); a hidden one is centred first
// when asked.
void ShowDialogForeground(wxWindow* window, bool centre);

} // namespace main_children
