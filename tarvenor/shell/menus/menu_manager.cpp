/*
 * Collects popup entries in a flat or nested list and turns a user's pick back into the command it
 * stands for. Tracking asks an installed responder first, the choice responder before the plain
 * one, and builds and shows a real wxMenu only when neither is set. For the real menu the entries
 * are numbered in the order they are visited, and two parallel vectors lead from that number to
 * the command and its top-level place. The responders are process-wide and shared by all managers.
 */
#include "tarvenor/shell/menus/menu_manager.h"

#include <wx/menu.h>
#include <wx/window.h>

namespace {

// A function-local static is built at its first use, so a responder can be set even during static
// initialisation of another source file.
PopupMenuResponder& PopupResponder()
{
    static PopupMenuResponder responder;
    return responder;
}

PopupMenuChoiceResponder& ChoiceResponder()
{
    static PopupMenuChoiceResponder responder;
    return responder;
}

// Searches nested submenus depth first. A submenu's own command is not compared, only those of its
// entries; a separator would match 0, so the caller leaves 0 out.
bool Holds(const PopupMenuItem& item, int command)
{
    if (!item.IsSubmenu())
        return item.command == command;
    for (const PopupMenuItem& sub : item.submenu)
        if (Holds(sub, command))
            return true;
    return false;
}

} // namespace

void SetPopupMenuResponder(PopupMenuResponder responder) { PopupResponder() = std::move(responder); }

void SetPopupMenuChoiceResponder(PopupMenuChoiceResponder responder) { ChoiceResponder() = std::move(responder); }

void CMenuManager::AddSeparator()
{
    if (!m_items.empty() && !m_items.back().IsSeparator())
        m_items.push_back({});
}

void CMenuManager::InsertAt(int& cursor, PopupMenuItem item)
{
    // A negative cursor counts as 0 and one past the end appends: cursor 9 in a list of 3 entries
    // inserts at place 3.
    const size_t place = std::min(static_cast<size_t>(std::max(cursor, 0)), m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(place), std::move(item));
    ++cursor;
}

void CMenuManager::InsertSeparatorAt(int& cursor)
{
    if (cursor != 0)
        InsertAt(cursor, {});
}

namespace {

// top: the top-level place of the items' menu, -1 for the top level itself.
std::unique_ptr<wxMenu> MakeToolkitMenu(const std::vector<PopupMenuItem>& items, CMenuManager::ToolkitMenu& made,
                                        int top)
{
    auto menu = std::make_unique<wxMenu>();
    for (size_t place = 0; place < items.size(); ++place) {
        const PopupMenuItem& item = items[place];
        // Separators count as places too: in the list item, separator, submenu, every entry at any
        // depth of the submenu gets 2.
        const int topIndex = top >= 0 ? top : static_cast<int>(place);
        if (item.IsSeparator()) {
            menu->AppendSeparator();
            continue;
        }
        if (item.IsSubmenu()) {
            // The parent wxMenu takes ownership of the submenu, hence release.
            menu->AppendSubMenu(MakeToolkitMenu(item.submenu, made, topIndex).release(), wxString(item.text));
            continue;
        }
        // Recursive calls share made, so ids stay unique across all levels; the third command gets
        // id 1002 and index 2. Both vectors must grow together, and only for entries that get an
        // id.
        const int id = CMenuManager::kFirstToolkitId + static_cast<int>(made.commands.size());
        made.commands.push_back(item.command);
        made.topIndexes.push_back(topIndex);
        if (item.checked) {
            menu->AppendCheckItem(id, wxString(item.text));
            menu->Check(id, true);
        } else {
            menu->Append(id, wxString(item.text));
        }
        if (item.grayed)
            menu->Enable(id, false);
    }
    return menu;
}

} // namespace

int CMenuManager::ToolkitMenu::CommandOf(int toolkitId) const
{
    const int index = toolkitId - kFirstToolkitId;
    return index >= 0 && static_cast<size_t>(index) < commands.size() ? commands[static_cast<size_t>(index)] : 0;
}

CMenuManager::Choice CMenuManager::ToolkitMenu::ChoiceOf(int toolkitId) const
{
    const int index = toolkitId - kFirstToolkitId;
    if (index < 0 || static_cast<size_t>(index) >= commands.size())
        return {};
    return {commands[static_cast<size_t>(index)], topIndexes[static_cast<size_t>(index)]};
}

CMenuManager::ToolkitMenu CMenuManager::MakeMenu(const std::vector<PopupMenuItem>& items)
{
    ToolkitMenu made;
    made.menu = MakeToolkitMenu(items, made, -1);
    return made;
}

int CMenuManager::TrackAtCursor(wxWindow* owner) const { return TrackAt(owner, wxDefaultPosition); }

int CMenuManager::TrackAt(wxWindow* owner, const wxPoint& point) const { return TrackChoiceAt(owner, point).command; }

CMenuManager::Choice CMenuManager::TrackChoiceAt(wxWindow* owner, const wxPoint& point) const
{
    // A menu with nothing but separators ends here, before a responder is asked.
    bool hasItem = false;
    for (const PopupMenuItem& item : m_items)
        hasItem = hasItem || !item.IsSeparator();
    if (!hasItem)
        return {};
    if (ChoiceResponder())
        return ChoiceResponder()(m_items);
    if (PopupResponder()) {
        Choice choice{PopupResponder()(m_items), -1};
        // Stops at the first match. Command 0 means no choice and is not looked up; a command
        // found nowhere keeps topIndex -1.
        for (size_t i = 0; choice.command != 0 && i < m_items.size() && choice.topIndex < 0; ++i)
            if (Holds(m_items[i], choice.command))
                choice.topIndex = static_cast<int>(i);
        return choice;
    }
    if (!owner)
        return {};
    // The result owns the wxMenu and the id tables, so it has to live until the choice is
    // translated.
    const ToolkitMenu made = MakeMenu(m_items);
    const int chosen = owner->GetPopupMenuSelectionFromUser(*made.menu, point);
    return chosen == wxID_NONE ? Choice{} : made.ChoiceOf(chosen);
}
