#pragma once
// Building and showing the program's context menus: items carry the
// system's command ids and language texts; a chosen item reaches the window
// the menu was shown over as a menu command with that id. Main thread only.
#include <memory>

class wxMenu;
class wxWindow;

class CMenuManager {
public:
    static std::unique_ptr<wxMenu> CreatePopup();
    static void AddSeparator(wxMenu& menu);
    // An item with the language text of textId.
    static void AddItem(wxMenu& menu, int command, int textId);
    // Shows the menu at the cursor over the window and returns when it closed.
    static void TrackAtCursor(wxWindow& window, wxMenu& menu);
};
