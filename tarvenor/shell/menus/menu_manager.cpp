// Context menus of the program.
#include "tarvenor/shell/menus/menu_manager.h"

#include "controls/base/language.h"

#include <wx/menu.h>
#include <wx/window.h>

std::unique_ptr<wxMenu> CMenuManager::CreatePopup() { return std::make_unique<wxMenu>(); }

void CMenuManager::AddSeparator(wxMenu& menu)
{
    // Never two in a row nor one at the top.
    const size_t count = menu.GetMenuItemCount();
    if (count == 0 || menu.FindItemByPosition(count - 1)->IsSeparator())
        return;
    menu.AppendSeparator();
}

void CMenuManager::AddItem(wxMenu& menu, int command, int textId)
{
    menu.Append(command, wxString(CLanguage::GetInstance()->GetString(textId)));
}

void CMenuManager::TrackAtCursor(wxWindow& window, wxMenu& menu) { window.PopupMenu(&menu); }
