#pragma once
// Real mouse clicks and key presses for window tests, through the display
// server like the operator's.
#include "controls/tests/window/event_pump.h"

#include <gtest/gtest.h>

#include <wx/odcombo.h>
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

// Opens an owner-drawn combo's drop list by its button and clicks entry
// index (scrolled into view first), as the operator does; returns once the
// list has closed. Fatal failures end the calling test.
inline void ChooseByClicks(wxOwnerDrawnComboBox* combo, int index)
{
    ASSERT_NE(combo, nullptr);
    wxUIActionSimulator mouse;
    const wxRect box = combo->GetScreenRect();
    mouse.MouseMove(box.GetRight() - combo->GetButtonSize().x / 2, box.GetTop() + box.GetHeight() / 2);
    Pump(30);
    mouse.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return combo->IsPopupShown(); }, 5000));
    auto* list = dynamic_cast<wxVListBoxComboPopup*>(combo->GetPopupControl());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return list->IsShownOnScreen(); }, 5000));
    Pump(50);
    list->ScrollToRow(static_cast<size_t>(index));
    ASSERT_TRUE(WaitUntil([&] { return list->IsRowVisible(static_cast<size_t>(index)); }, 5000));
    Pump(30);
    const wxRect item = list->GetItemRect(static_cast<size_t>(index));
    mouse.MouseMove(list->ClientToScreen(item.GetPosition() + wxPoint(item.width / 2, item.height / 2)));
    Pump(50);
    mouse.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return !combo->IsPopupShown(); }, 5000));
}

} // namespace window_test
