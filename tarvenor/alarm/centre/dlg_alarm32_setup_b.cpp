// The forward page of the alarm-centre settings: the forward switch and the
// client alarm types with the centre code each is forwarded as.
#include "tarvenor/alarm/centre/dlg_alarm32_setup.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/notify_record.h"
#include "tarvenor/alarm/centre/dlg_alarm32_setup_rules.h"
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/alarm/store/alarm_type_table.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {
std::wstring ForwardPageText(int id) { return CLanguage::GetInstance()->GetString(id); }
} // namespace

CDlgAlarm32SetupB::CDlgAlarm32SetupB(wxWindow* parent, CPluginAlarmFandolo& link)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_link(link)
{
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, IDC_GROUP, ForwardPageText(30109)), wxVERTICAL);
    m_forward = new wxCheckBox(group->GetStaticBox(), IDC_FORWARD, ForwardPageText(30123));
    group->Add(m_forward, 0, wxALL, 4);
    auto* hint = new wxStaticText(this, IDC_HINT, ForwardPageText(30113));
    m_list = new CXListCtrl(this, IDC_LIST, wxDefaultPosition, wxDefaultSize,
                            LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // Sorting stays off because a row number is the index into m_types.
    m_list->EnableSort(false);
    m_list->InsertColumnEx(0, L"ID", LVCFMT_LEFT, 45);
    m_list->InsertColumnEx(1, ForwardPageText(30002), LVCFMT_LEFT, 165);
    m_list->InsertColumnEx(2, ForwardPageText(30118), LVCFMT_LEFT, 75);
    m_list->InsertColumnEx(3, ForwardPageText(30119), LVCFMT_LEFT, 200);
    m_list->InsertColumnEx(4, L"Relation", LVCFMT_LEFT, 0);
    m_list->InsertColumnEx(5, L"Status", LVCFMT_LEFT, 0);
    m_list->SetIdStatusColumns(0, 5);
    // Called for single cells when the list needs them. The conversion is looked up in the link
    // each time, so a changed code shows after a repaint, while the type names come from m_types.
    m_list->SetOwnerDataSource([this](int item, int column) -> wxString {
        if (item < 0 || static_cast<size_t>(item) >= m_types.size())
            return wxString();
        const TypeRow& row = m_types[static_cast<size_t>(item)];
        int code = 0;
        // The return value, not the number, tells whether a conversion exists, because code starts
        // at 0 and 0 could be taken for a real code.
        const bool converted = m_link.ConvertCode(row.key, code) != 0;
        switch (column) {
        case 0: return std::to_wstring(item + 1);
        case 1: return row.name;
        case 2: return converted ? alarm32_setup_rules::Hex3(code) : std::wstring();
        case 3: {
            const auto text = m_link.CodeTexts().find(code);
            // The search above also runs for an unconverted type, with whatever code holds, so
            // converted must be checked as well or a text could appear beside an empty code cell.
            return converted && text != m_link.CodeTexts().end() ? text->second : std::wstring();
        }
        default: return wxString();
        }
    });
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, 0, wxEXPAND | wxALL, 8);
    column->Add(hint, 0, wxLEFT | wxRIGHT, 8);
    column->Add(m_list, 1, wxEXPAND | wxALL, 8);
    SetSizer(column);

    m_forward->SetValue(m_link.ForwardEnabled() != 0);
    m_forward->Bind(wxEVT_CHECKBOX,
                    [this](wxCommandEvent&) { m_link.SetForwardEnabled(m_forward->GetValue() ? 1 : 0); });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only a double-click in this list is acted on; iItem is read after the header shows that
        // the message comes from the list.
        if (header && header->idFrom == IDC_LIST && header->code == NM_DBLCLK)
            EditRow(reinterpret_cast<const NMListView*>(lParam)->iItem);
        return LRESULT(0);
    });
    // The type list is copied once, when the page is built, so types added later do not appear in
    // an open window. It has to be filled before RefreshList, which takes the row count from it.
    for (const _tagAlarmTypeName& type : CAlarmDataManager::GetInstance()->GetAlarmTypeList())
        m_types.push_back({type.nStartType, FieldText(type.szName, std::size(type.szName))});
    RefreshList();
}

void CDlgAlarm32SetupB::RefreshList()
{
    // The count must be set for the virtual list to show rows; their text is then fetched through
    // the data source.
    m_list->SetItemCount(static_cast<int>(m_types.size()));
    m_list->InvalidateList();
}

void CDlgAlarm32SetupB::EditRow(int row)
{
    // A double-click on the empty area arrives with a negative row and is dropped here.
    if (row < 0 || static_cast<size_t>(row) >= m_types.size())
        return;
    // The reference stays valid while the dialog is open because m_types is filled only in the
    // constructor.
    const TypeRow& type = m_types[static_cast<size_t>(row)];
    int current = -1;
    if (!m_link.ConvertCode(type.key, current))
        current = -1;
    CDlgAlarm32SetupSend dialog(this, type.name, m_link.Codes(), m_link.CodeTexts(), current);
    // Cancelling or confirming the same choice stores nothing. Going from a code to none does
    // reach SetConvert, with -1.
    if (RunModal(dialog) != IDOK || dialog.Code() == current)
        return;
    m_link.SetConvert(type.key, dialog.Code());
    RefreshList();
}
