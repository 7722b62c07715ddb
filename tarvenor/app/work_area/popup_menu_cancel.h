#pragma once
// A popup menu while it is open: its window's screen rectangle and closing
// it from a timer. The toolkit's popup grabs the pointer, so the bar polls
// the pointer instead of waiting for the menu buttons' enter events.
#include <optional>

#include <wx/gdicmn.h>

class wxMenu;

namespace popup_menu_cancel {

// The open menu's window on the screen; none before it is mapped.
std::optional<wxRect> MenuScreenRect(wxMenu* menu);
// Closes the open menu (PopupMenu returns, choosing nothing).
void CancelMenu(wxMenu* menu);

} // namespace popup_menu_cancel
