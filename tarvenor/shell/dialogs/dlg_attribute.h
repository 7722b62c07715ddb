#pragma once
// The column chooser: lists the columns of another list with a check mark
// each (shown or hidden) and shows or hides them on OK.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/shell/dialogs/dlg_attribute_rules.h"

#include <vector>

class CCxButton;

// The chooser's list: a click on a row flips its check mark; item data is the
// column index in the target list.
class CAttributeChooserList : public CXListCtrl {
public:
    using CXListCtrl::CXListCtrl;

    // Appends a row.
    void AddRow(const attribute_rules::ChooserRow& row);
    void RemoveAllRows();
    bool IsRowChecked(int item) const;
    void SetRowChecked(int item, bool checked);
    std::vector<attribute_rules::ChooserRow> Rows() const;

    int GetItemDataV(int item) override;

protected:
    void OnLeftButtonDown(wxMouseEvent& event) override;
    void OnLeftButtonDClick(wxMouseEvent& event) override;

private:
    void FlipAt(const wxPoint& point);
    std::vector<bool> m_checks;
};

class CDlgAttribute : public CDlgPopupBase {
public:
    enum { kTemplateId = 504, IDC_CHOOSER_LIST = 1594 };
    enum { kTitleTextId = 84311, kOkTextId = 10001, kCancelTextId = 10003 };

    explicit CDlgAttribute(wxWindow* parent);
    ~CDlgAttribute() override;

    // The list whose columns are edited; not owned. Before the dialog shows.
    void SetListCtrl(CListCtrl* list) { m_target = list; }
    CAttributeChooserList* GetChooserList() const { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    // Keeps every size inside the chooser's limits, however it is asked for.
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void FillRows();
    void LayoutControls();

    CListCtrl* m_target = nullptr;
    CAttributeChooserList* m_list = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
};
