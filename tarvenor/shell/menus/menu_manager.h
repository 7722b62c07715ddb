#pragma once
// Context menus: a menu is built as a plain list of items (command id and
// text, or a separator), then shown at the mouse cursor over its owner window,
// which gets the chosen command as the result. Automation and tests answer
// menus through a responder instead of the real popup. Main thread only.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class wxWindow;

struct PopupMenuItem {
    int command = 0;         // 0: a separator
    std::wstring text;

    bool IsSeparator() const { return command == 0; }
    bool operator==(const PopupMenuItem&) const = default;
};

class CMenuManager {
public:
    // Starts a new, empty popup menu.
    void CreatePopup() { m_items.clear(); }
    void AddItem(int command, const std::wstring& text) { m_items.push_back({command, text}); }
    // An item at a place of the list (at the end when the place is past it).
    void InsertItem(size_t position, int command, const std::wstring& text)
    {
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_items.size())),
                       {command, text});
    }
    // A separator; none at the start of the menu or right after another.
    void AddSeparator();

    const std::vector<PopupMenuItem>& GetItems() const { return m_items; }

    // Shows the menu at the cursor over owner; the chosen command, 0 when the
    // menu was dismissed or has no item.
    int TrackAtCursor(wxWindow* owner) const;

private:
    std::vector<PopupMenuItem> m_items;
};

// Answers popup menus without showing them: receives the items, returns the
// chosen command (0 for none). Empty restores the real popup.
using PopupMenuResponder = std::function<int(const std::vector<PopupMenuItem>&)>;
void SetPopupMenuResponder(PopupMenuResponder responder);
