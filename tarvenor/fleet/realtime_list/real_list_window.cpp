// The real-time list data on the list engine: its columns and sort handler,
// and its popup menu.
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/fleet/realtime_list/real_list_layout.h"
#include "tarvenor/shell/menus/menu_manager.h"

#include <wx/menu.h>

namespace {

// Connects the list data to the list control and to its popup menu. Setup creates the columns,
// names the status column with its key colours and installs this sort handler, which passes a
// header click to SetSortColumn with the owner pointer given at setup. The menu part builds its
// items from the row count and sends the choice back to the window as an ordinary menu event.
int SortByHeader(CXListCtrl* /*list*/, int column, bool ascending, void* owner)
{
    return static_cast<CRealVehiData*>(owner)->SetSortColumn(column, ascending ? 1 : 0);
}

} // namespace

void CRealVehiData::InitListColumns(CXListCtrl& list)
{
    // The new styles are added to those already set, which stay on.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const std::vector<fleet::RealListColumn> columns = fleet::RealListColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        list.InsertColumnEx(static_cast<int>(i), wxString(columns[i].title), columns[i].format, columns[i].width, -1);
    list.SetIdStatusColumns(-1, kColumnStatus);
    for (const fleet::RealListStatusColor& status : fleet::RealListStatusColors())
        list.SetStatusTextColor(status.key, status.color);
    // The control gets a raw pointer to this object, which must therefore outlive the control's
    // use of the handler.
    list.SetVirtualSortHandler(this, &SortByHeader);
}

void CRealVehiData::ShowListMenu(wxWindow* window)
{
    const std::vector<fleet::RealListMenuItem> items = fleet::RealListMenuItems(GetRowCount());
    if (!window || items.empty())
        return;
    CMenuManager menu;
    menu.CreatePopup();
    for (const fleet::RealListMenuItem& item : items) {
        if (item.command == 0)
            menu.AddSeparator();
        else
            menu.AddItem(item.command, CLanguage::GetInstance()->GetString(item.textId));
    }
    // The chosen item reaches the window as its menu command.
    if (const int chosen = menu.TrackAtCursor(window); chosen != 0) {
        wxCommandEvent command(wxEVT_MENU, chosen);
        command.SetEventObject(window);
        // The event is queued as a clone, so the local one may end here; the window handles the
        // command later, from its event loop.
        window->GetEventHandler()->AddPendingEvent(command);
    }
}
