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

int CMenuManager::TrackAtCursor(wxWindow* owner) const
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
    wxMenu menu;
    for (const PopupMenuItem& item : m_items) {
        if (item.IsSeparator())
            menu.AppendSeparator();
        else
            menu.Append(item.command, wxString(item.text));
    }
    const int chosen = owner->GetPopupMenuSelectionFromUser(menu, wxDefaultPosition);
    return chosen == wxID_NONE ? 0 : chosen;
}
