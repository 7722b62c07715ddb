#pragma once
// A popup menu while it is open: its window's screen rectangle and closing
// it from a timer. The toolkit's popup grabs the pointer, so the bar polls
// the pointer instead of waiting for the menu buttons' enter events.
#include <functional>
#include <optional>

#include <wx/gdicmn.h>

class wxMenu;

namespace popup_menu_cancel {

// The open menu's window on the screen; none before it is mapped.
std::optional<wxRect> MenuScreenRect(wxMenu* menu);
// Closes the open menu (PopupMenu returns, choosing nothing).
void CancelMenu(wxMenu* menu);

// While it lives, a press or release of a mouse button at a screen point
// that keep accepts goes nowhere instead of closing the open menu: a click
// on the button that dropped the menu leaves it open.
class PressShield {
public:
    PressShield(wxMenu* menu, std::function<bool(const wxPoint& screen)> keep);
    ~PressShield();
    PressShield(const PressShield&) = delete;
    PressShield& operator=(const PressShield&) = delete;

private:
    static int OnButtonEvent(void* widget, void* event, void* self);

    void* m_widget = nullptr;
    unsigned long m_press = 0;
    unsigned long m_release = 0;
    std::function<bool(const wxPoint&)> m_keep;
};

} // namespace popup_menu_cancel
