/*
 * Shows which privileges the operator holds and which are shielded, and lets both be changed.
 * LoadLists reads the two id lists from the manager, writes them as text and turns them into one
 * row per known privilege. ApplyLists goes the other way, from the rows' check boxes to two lists
 * for the manager. Each row carries its privilege id as user data, which ties a check box back to
 * its id.
 */
#include "tarvenor/shell/settings/custom/dlg_custom_privileage.h"

#include "controls/lists/multi_list_ctrl.h"
#include "libdeskbase/settings/user_privileges.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgCustomPrivileage::CDlgCustomPrivileage(wxWindow* parent, CUserPrivilegeManger* privileges)
    : CDlgChildBase(parent, wxID_ANY),
      m_privileges(privileges ? privileges : CStaticObject<CUserPrivilegeManger>::GetInstance())
{
    m_list = new CMultiListCtrl(this, custom_privilege::kIdList, wxDefaultPosition, wxSize(440, 320));
    m_list->InsertColumn(custom_privilege::kColumnName, L"权限", LVCFMT_LEFT, 300);
    m_list->InsertColumn(custom_privilege::kColumnHeld, L"存在", LVCFMT_CENTER, 60);
    m_list->InsertColumn(custom_privilege::kColumnShield, L"屏蔽", LVCFMT_CENTER, 60);
    m_privilegeText = new wxTextCtrl(this, custom_privilege::kIdPrivilegeText, wxEmptyString, wxDefaultPosition, wxSize(440, -1),
                                     wxTE_READONLY);
    m_shieldText = new wxTextCtrl(this, custom_privilege::kIdShieldText, wxEmptyString, wxDefaultPosition, wxSize(440, -1),
                                  wxTE_READONLY);
    m_ok = new wxButton(this, custom_privilege::kIdOk, L"保存生效");
    m_reload = new wxButton(this, custom_privilege::kIdReload, L"重新获取");

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_ok, 0, wxRIGHT, 8);
    buttons->Add(m_reload, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_list, 1, wxEXPAND | wxALL, 6);
    column->Add(m_privilegeText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    column->Add(m_shieldText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(column);

    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyLists(); });
    m_reload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadLists(); });
    LoadLists();
}

void CDlgCustomPrivileage::LoadLists()
{
    // Read once, so that the text fields and the check boxes show the same state.
    const custom_privilege::Lists lists = custom_privilege::ReadLists(*m_privileges);
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    m_privilegeText->ChangeValue(custom_privilege::JoinIds(lists.privileges));
    m_shieldText->ChangeValue(custom_privilege::JoinIds(lists.shields));

    // The result runs parallel to Rows(): checks[r] belongs to rows[r] in the loop below.
    const std::vector<custom_privilege::RowChecks> checks = custom_privilege::ChecksFor({lists.privileges.begin(), lists.privileges.end()},
                                                    {lists.shields.begin(), lists.shields.end()});
    m_list->DeleteAllItems();
    const auto rows = custom_privilege::Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        m_list->InsertItem(row, custom_privilege::RowCaption(rows[r]));
        m_list->SetItemUserData(row, rows[r].id);
        // A negative held value means the row gets no check box set in the held column; the shield
        // box is set for each row.
        if (checks[r].held >= 0)
            m_list->SetCheckbox(row, custom_privilege::kColumnHeld, checks[r].held);
        m_list->SetCheckbox(row, custom_privilege::kColumnShield, checks[r].shield);
    }
}

void CDlgCustomPrivileage::ApplyLists()
{
    const int count = m_list->GetItemCount();
    // Without this an empty list would put lists built from no rows in force.
    if (count <= 0)
        return;
    std::vector<custom_privilege::RowChecks> rows;
    // The id comes from the row itself and not from its position in Rows(), so the result does not
    // depend on the row order.
    for (int row = 0; row < count; ++row)
        rows.push_back({m_list->GetItemUserData(row), m_list->GetCheckbox(row, custom_privilege::kColumnHeld),
                        m_list->GetCheckbox(row, custom_privilege::kColumnShield)});
    const custom_privilege::Lists lists = custom_privilege::CheckedLists(rows);
    custom_privilege::ApplyLists(*m_privileges, lists);
    // The text shows the lists just handed over; they are not read back from the manager.
    m_privilegeText->ChangeValue(custom_privilege::JoinIds(lists.privileges));
    m_shieldText->ChangeValue(custom_privilege::JoinIds(lists.shields));
}
