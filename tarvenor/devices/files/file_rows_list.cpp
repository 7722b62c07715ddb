// The device list of the file sending and upgrade windows.
#include "tarvenor/devices/files/file_rows_list.h"

#include "tarvenor/devices/files/file_window_common.h"
#include "tarvenor/shell/menus/menu_manager.h"

namespace file_windows {

CFileRowsList::CFileRowsList(wxWindow* parent, wxWindowID id)
    : CXListCtrl(parent, id, wxDefaultPosition, wxSize(100, 100), LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS)
{
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) {
        if (rightClick)
            rightClick();
    });
}

std::vector<size_t> CFileRowsList::SelectedRows() const
{
    std::vector<size_t> rows;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        rows.push_back(static_cast<size_t>(row));
    return rows;
}

int CFileRowsList::TrackDeleteMenu()
{
    if (GetItemCount() == 0)
        return 0;
    CMenuManager menu;
    menu.CreatePopup();
    if (GetSelectedCount() > 0) {
        menu.AddItem(kDeleteSelectedCommand, Text(kTextDeleteSelected));
        menu.AddSeparator();
    }
    menu.AddItem(kDeleteAllCommand, Text(kTextDeleteAll));
    return menu.TrackAtCursor(GetParent());
}

void CFileRowsList::SetRowCount(size_t count)
{
    SetItemCount(static_cast<int>(count));
    InvalidateList();
}

void CFileRowsList::OnKeyDownEvent(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE && deleteKey) {
        deleteKey(event);
        return;
    }
    CXListCtrl::OnKeyDownEvent(event);
}

} // namespace file_windows
