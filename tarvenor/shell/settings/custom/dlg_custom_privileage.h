#pragma once
// The customisation tool's privilege page: the operator's privileges and the
// shields as check boxes in a list, with both lists as text. OK puts the
// checked boxes in force until the next login; 1624 reads them back.
#include "controls/dialogs/dlg_child_base.h"
#include "tarvenor/shell/settings/custom/custom_privileage_rules.h"

class CMultiListCtrl;
class CUserPrivilegeManger;
class wxButton;
class wxTextCtrl;

class CDlgCustomPrivileage : public CDlgChildBase {
public:
    enum { kTemplateId = 472 };

    // privileges null: the program's privilege manager.
    explicit CDlgCustomPrivileage(wxWindow* parent, CUserPrivilegeManger* privileges = nullptr);

    // Reads both lists, shows them and rebuilds the rows.
    void LoadLists();
    // Applies the checked boxes; nothing when the list has no rows.
    void ApplyLists();

    CMultiListCtrl* GetList() const { return m_list; }
    wxTextCtrl* GetPrivilegeText() const { return m_privilegeText; }
    wxTextCtrl* GetShieldText() const { return m_shieldText; }
    wxButton* GetOkButton() const { return m_ok; }
    wxButton* GetReloadButton() const { return m_reload; }

private:
    CUserPrivilegeManger* m_privileges;
    CMultiListCtrl* m_list = nullptr;
    wxTextCtrl* m_privilegeText = nullptr;
    wxTextCtrl* m_shieldText = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_reload = nullptr;
};
