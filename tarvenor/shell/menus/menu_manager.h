#pragma once
// Menus: a menu is built as a plain list of entries (command id and text,
// with a check mark or a submenu, or a separator), then made a toolkit menu
// by one function and shown at the mouse cursor or at a point over its owner
// window, which gets the chosen command as the result. Automation and tests
// answer menus through a responder instead of the real popup. Main thread
// only.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <memory>
#include <vector>

class wxMenu;
class wxPoint;
class wxWindow;

struct PopupMenuItem {
    PopupMenuItem(int command_ = 0, std::wstring text_ = {}, bool checked_ = false, int textId_ = 0)
        : command(command_), text(std::move(text_)), checked(checked_), textId(textId_)
    {
    }

    int command;             // 0 without a submenu: a separator
    std::wstring text;       // the caption as shown
    bool checked;
    int textId;              // the language text the caption was made of (0: none)
    std::vector<PopupMenuItem> submenu; // non-empty: a submenu captioned text
    bool popup = false;      // a submenu even while it has no entry
    bool grayed = false;     // shown but not chosen

    bool IsSubmenu() const { return popup || !submenu.empty(); }
    bool IsSeparator() const { return command == 0 && !IsSubmenu(); }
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

    // Builders that keep an insertion cursor: the entry goes to the cursor's
    // place, which then moves past it.
    void InsertAt(int& cursor, PopupMenuItem item);
    // A separator at the cursor unless the cursor is 0 (the menu's start);
    // doubled or trailing separators stay.
    void InsertSeparatorAt(int& cursor);

    const std::vector<PopupMenuItem>& GetItems() const { return m_items; }

    // Shows the menu at the cursor over owner; the chosen command, 0 when the
    // menu was dismissed or has no item.
    int TrackAtCursor(wxWindow* owner) const;
    // The same at a point of owner's client area.
    int TrackAt(wxWindow* owner, const wxPoint& point) const;

    // A chosen entry: its command and the place in the top level of the
    // entry or of the submenu holding it, which tells apart submenus whose
    // entries share commands (-1 with no choice).
    struct Choice {
        int command = 0;
        int topIndex = -1;
        bool operator==(const Choice&) const = default;
    };
    Choice TrackChoiceAt(wxWindow* owner, const wxPoint& point) const;

    // The toolkit menu of a list of entries: captions, check marks,
    // separators and submenus in order. The toolkit takes item ids below
    // 0x7fff only and most commands lie above, so the items get ids of their
    // own and the menu tells the command of each.
    struct ToolkitMenu {
        std::unique_ptr<wxMenu> menu;
        std::vector<int> commands;   // by toolkit id - kFirstToolkitId
        std::vector<int> topIndexes; // the same: place in the top level

        // The command of a chosen toolkit id; 0 for none.
        int CommandOf(int toolkitId) const;
        // The command and top-level place of a chosen toolkit id.
        Choice ChoiceOf(int toolkitId) const;
    };
    static constexpr int kFirstToolkitId = 1000;
    static ToolkitMenu MakeMenu(const std::vector<PopupMenuItem>& items);

private:
    std::vector<PopupMenuItem> m_items;
};

// Answers popup menus without showing them: receives the items, returns the
// chosen command (0 for none). Empty restores the real popup.
using PopupMenuResponder = std::function<int(const std::vector<PopupMenuItem>&)>;
void SetPopupMenuResponder(PopupMenuResponder responder);
// The same answering with the top-level place too; it wins over the above.
// With only the above, the place is that of the first top-level entry that
// holds the command.
using PopupMenuChoiceResponder = std::function<CMenuManager::Choice(const std::vector<PopupMenuItem>&)>;
void SetPopupMenuChoiceResponder(PopupMenuChoiceResponder responder);
