// The device list of the file sending and upgrade windows.
#include "tarvenor/devices/files/file_rows_list.h"

#include "tarvenor/devices/files/dev_state_images.h"
#include "tarvenor/devices/files/file_window_common.h"
#include "tarvenor/shell/menus/menu_manager.h"

namespace file_windows {

// Shows a virtual list whose rows live in the owning window, so the control itself keeps only a
// row count, a selection and the device icons. Right clicks and the Delete key go out through the
// two public callbacks, and the window may then call TrackDeleteMenu and SelectedRows to act on
// the answer. ShowDeviceStates supplies the row-to-device lookup that DrawItem uses for each
// painted row.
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
    // An empty list shows no menu and reports 0, the same as no choice.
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

void CFileRowsList::ShowDeviceStates(std::function<long(int row)> deviceOfRow)
{
    // The images are loaded once; a later call only replaces the lookup.
    if (m_stateImages.GetImageCount() == 0)
        InitDevStateImages(m_stateImages);
    SetImageList(&m_stateImages, LVSIL_SMALL);
    m_deviceOfRow = std::move(deviceOfRow);
}

int CFileRowsList::RowStateIcon(int row) const
{
    // The lookup runs at every paint, so it must be quick and cope with each row the list can
    // draw.
    return m_deviceOfRow ? DeviceStateIcon(static_cast<int>(m_deviceOfRow(row))) : -1;
}

// Owner-data rows keep no image: the icon is drawn over the cell's icon
// place after the row, from the device's live state.
void CFileRowsList::DrawItem(DrawItemInfo& info)
{
    CXListCtrl::DrawItem(info);
    const int icon = RowStateIcon(info.itemID);
    wxRect place;
    if (icon >= 0 && GetItemRect(info.itemID, place, LVIR_ICON))
        m_stateImages.Draw(*info.dc, icon, place.GetTopLeft());
}

void CFileRowsList::OnKeyDownEvent(wxKeyEvent& event)
{
    // Without a deleteKey callback the key falls through to the base class.
    if (event.GetKeyCode() == WXK_DELETE && deleteKey) {
        deleteKey(event);
        return;
    }
    CXListCtrl::OnKeyDownEvent(event);
}

} // namespace file_windows
