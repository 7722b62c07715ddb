#include "tarvenor/shell/menus/menu_manager.h"

#include <wx/menu.h>
#include <wx/window.h>

namespace {

PopupMenuResponder& PopupResponder()
{
    static PopupMenuResponder responder;
    return responder;
}

} // namespace

void SetPopupMenuResponder(PopupMenuResponder responder) { PopupResponder() = std::move(responder); }

void CMenuManager::AddSeparator()
{
    if (!m_items.empty() && !m_items.back().IsSeparator())
        m_items.push_back({});
}

void CMenuManager::InsertAt(int& cursor, PopupMenuItem item)
{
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

std::unique_ptr<wxMenu> MakeToolkitMenu(const std::vector<PopupMenuItem>& items, std::vector<int>& commands)
{
    auto menu = std::make_unique<wxMenu>();
    for (const PopupMenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->AppendSeparator();
            continue;
        }
        if (item.IsSubmenu()) {
            menu->AppendSubMenu(MakeToolkitMenu(item.submenu, commands).release(), wxString(item.text));
            continue;
        }
        const int id = CMenuManager::kFirstToolkitId + static_cast<int>(commands.size());
        commands.push_back(item.command);
        if (item.checked) {
            menu->AppendCheckItem(id, wxString(item.text));
            menu->Check(id, true);
        } else {
            menu->Append(id, wxString(item.text));
        }
    }
    return menu;
}

} // namespace

int CMenuManager::ToolkitMenu::CommandOf(int toolkitId) const
{
    const int index = toolkitId - kFirstToolkitId;
    return index >= 0 && static_cast<size_t>(index) < commands.size() ? commands[static_cast<size_t>(index)] : 0;
}

CMenuManager::ToolkitMenu CMenuManager::MakeMenu(const std::vector<PopupMenuItem>& items)
{
    ToolkitMenu made;
    made.menu = MakeToolkitMenu(items, made.commands);
    return made;
}

int CMenuManager::TrackAtCursor(wxWindow* owner) const { return TrackAt(owner, wxDefaultPosition); }

int CMenuManager::TrackAt(wxWindow* owner, const wxPoint& point) const
{
    bool hasItem = false;
    for (const PopupMenuItem& item : m_items)
        hasItem = hasItem || !item.IsSeparator();
    if (!hasItem)
        return 0;
    if (PopupResponder())
        return PopupResponder()(m_items);
    if (!owner)
        return 0;
    const ToolkitMenu made = MakeMenu(m_items);
    const int chosen = owner->GetPopupMenuSelectionFromUser(*made.menu, point);
    return chosen == wxID_NONE ? 0 : made.CommandOf(chosen);
}
