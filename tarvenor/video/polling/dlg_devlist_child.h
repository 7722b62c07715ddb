#pragma once
// The polling window's vehicle picker: a check-box tree of groups with
// "name(ticked/all)" texts, and a list of the vehicles of the tree's
// selected item (online first) whose check boxes show the ticks, with the
// vehicle search box above it. Two buttons switch between the group view
// and the vehicle view. The ticks and rows live in CDevlistRows, which the
// polling worker reads under its locks. Main thread.
#include "controls/dialogs/dlg_child_base.h"
#include "controls/trees/tree_ctrl.h"
#include "tarvenor/video/polling/devlist_rows.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CCxTextButton;
class CDGTreeCtrl;
class CDlgDevCombobox;
class CPollingVehicleList;
class CXListCtrl;
class wxImageList;

class CDlgDevlistChild : public CDlgChildBase {
public:
    enum {
        kTemplateId = 510,
        IDC_TREE = 1001,
        IDC_LIST = 1594,
        IDC_GROUP_VIEW = 1861,
        IDC_VEHICLE_VIEW = 1711,
    };
    // From the tree: a group's check box changed (wParam item, lParam state);
    // an item was pressed (wParam item).
    static constexpr uint32_t UM_TREE_CHECK = 0x1400;
    static constexpr uint32_t UM_TREE_SELECT = 0x1401;

    CDlgDevlistChild(wxWindow* parent, CDevlistRows& rows);
    ~CDlgDevlistChild() override;

    int GetCount() const { return m_rows.GetCount(); }
    int GetVehicleId(int row) const { return m_rows.GetVehicleId(row); }
    bool IsChecked(int row) const { return m_rows.IsChecked(row); }

    // Refills the list from the tree's selected item (F5 does the same).
    void FillList();
    // A click on a row toggles its tick.
    void ToggleRow(int row);
    // Toggles every selected row (the space key).
    void ToggleSelectedRows();
    // Selects, ticks and shows the vehicle's row (the search box).
    void FindVehicle(int vehicleId);
    // 1861 or 1711; the view already shown does nothing.
    void ShowView(int buttonId);
    int GetCurrentView() const { return m_currentView; }

    CDGTreeCtrl* GetTree() const { return m_tree; }
    CXListCtrl* GetList() const;
    CDlgDevCombobox* GetSearchBox() const { return m_search; }
    // The row's rectangle in the list (client coordinates of the list).
    wxRect GetRowRect(int row) const;

private:
    void LayoutControls();
    LRESULT OnTreeCheck(WPARAM item, LPARAM state);
    LRESULT OnTreeSelect(WPARAM item, LPARAM);
    // The vehicles under a tree item (the root: all of them), model order.
    std::vector<int> VehiclesUnder(HTREEITEM item) const;
    void UpdateCounts(HTREEITEM item);
    void UpdateSubtreeCounts(HTREEITEM item);
    void UpdateAncestorCounts(HTREEITEM item);
    HTREEITEM GroupItemOf(int vehicleId) const;

    CDevlistRows& m_rows;
    CDGTreeCtrl* m_tree = nullptr;
    CPollingVehicleList* m_list = nullptr;
    CDlgDevCombobox* m_search = nullptr;
    CCxTextButton* m_groupButton = nullptr;
    CCxTextButton* m_vehicleButton = nullptr;
    std::unique_ptr<wxImageList> m_stateImages;
    std::map<HTREEITEM, std::wstring> m_groupNames; // item texts without the counts
    bool m_filling = false;
    int m_currentView = 0;
};
