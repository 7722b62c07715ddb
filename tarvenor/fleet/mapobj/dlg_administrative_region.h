#pragma once
// The administrative region picker: provinces and cities ticked in a tree,
// the selected regions listed beside it. Each tick changes the selection of
// the region model at once and tells the event pane to resynchronise its
// region tab.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/window/target_registry.h"

class CAdministrativeRegion;
class CMutiTreeCtrl;
class CXListCtrl;

class CDlgAdministrativeRegion : public CDlgPopupBase {
public:
    enum { kTemplateId = 465, IDC_REGION_TREE = 1221, IDC_REGION_LIST = 1594 };

    // regions: the model the picker changes (not owned); eventPane: where
    // the resynchronisation goes.
    CDlgAdministrativeRegion(wxWindow* parent, CAdministrativeRegion* regions, wnd::TargetId eventPane);
    ~CDlgAdministrativeRegion() override;

    CMutiTreeCtrl* GetTree() const { return m_tree; }
    CXListCtrl* GetList() const { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    LRESULT OnCheckChange(WPARAM item, LPARAM state);
    void LayoutControls();

    CAdministrativeRegion* m_regions;
    wnd::TargetId m_eventPane;
    CMutiTreeCtrl* m_tree = nullptr;
    CXListCtrl* m_list = nullptr;
};
