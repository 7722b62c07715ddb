#pragma once
// The customisation tool's client-function page: fourteen boxes for the
// switches the server granted the operator's company. OK puts the boxes in
// force until the next login; 1624 reads them back from the switches.
#include "controls/dialogs/dlg_child_base.h"
#include "tarvenor/shell/settings/custom/custom_layout_rules.h"

class CLayoutMgr;
class wxButton;
class wxCheckBox;

class CDlgCustomLayout : public CDlgChildBase {
public:
    enum { kTemplateId = 471 };

    // layout null: the program's layout manager.
    explicit CDlgCustomLayout(wxWindow* parent, CLayoutMgr* layout = nullptr);

    void LoadSwitches();
    void ApplySwitches();

    wxCheckBox* GetBox(int k) const;
    wxButton* GetOkButton() const { return m_ok; }
    wxButton* GetReloadButton() const { return m_reload; }

private:
    CLayoutMgr* m_layout;
    wxCheckBox* m_boxes[custom_layout::kBoxCount] = {};
    wxButton* m_ok = nullptr;
    wxButton* m_reload = nullptr;
};
