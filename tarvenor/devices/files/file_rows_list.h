#pragma once
// The device list of the file sending and upgrade windows: rows drawn from
// the window's run (owner data), the Delete key and a right click reported
// to the window, the delete menu (selected rows, all rows) and each row's
// device-state icon.
#include "controls/lists/x_list_ctrl.h"

#include <functional>
#include <vector>

namespace file_windows {

constexpr int kDeleteSelectedCommand = 32951;
constexpr int kDeleteAllCommand = 32952;
constexpr int kTextDeleteSelected = 39721;
constexpr int kTextDeleteAll = 39722;

class CFileRowsList : public CXListCtrl {
public:
    CFileRowsList(wxWindow* parent, wxWindowID id);

    std::function<void(const wxKeyEvent&)> deleteKey;
    std::function<void()> rightClick;

    // Selected rows, first to last.
    std::vector<size_t> SelectedRows() const;
    // The delete menu at the cursor: the command chosen, or 0.
    int TrackDeleteMenu();
    void SetRowCount(size_t count);
    // Shows the state icon of each row's device (its id by row).
    void ShowDeviceStates(std::function<long(int row)> deviceOfRow);
    // The state icon drawn in a row; -1 for none.
    int RowStateIcon(int row) const;

protected:
    void OnKeyDownEvent(wxKeyEvent& event) override;
    void DrawItem(DrawItemInfo& info) override;

private:
    CImageList m_stateImages{18, 16};
    std::function<long(int row)> m_deviceOfRow;
};

} // namespace file_windows
