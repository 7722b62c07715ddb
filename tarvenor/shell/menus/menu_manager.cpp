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

std::unique_ptr<wxMenu> CMenuManager::MakeMenu(const std::vector<PopupMenuItem>& items)
{
    auto menu = std::make_unique<wxMenu>();
    for (const PopupMenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->AppendSeparator();
        } else if (!item.submenu.empty()) {
            menu->AppendSubMenu(MakeMenu(item.submenu).release(), wxString(item.text));
        } else if (item.checked) {
            menu->AppendCheckItem(item.command, wxString(item.text));
            menu->Check(item.command, true);
        } else {
            menu->Append(item.command, wxString(item.text));
        }
    }
    return menu;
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
    const std::unique_ptr<wxMenu> menu = MakeMenu(m_items);
    const int chosen = owner->GetPopupMenuSelectionFromUser(*menu, point);
    return chosen == wxID_NONE ? 0 : chosen;
}
