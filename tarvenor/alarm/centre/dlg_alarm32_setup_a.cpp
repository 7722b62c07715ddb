// The receive page of the alarm-centre settings: the centre's codes with
// their texts and shield marks, the receive and shield switches.
#include "tarvenor/alarm/centre/dlg_alarm32_setup.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/notify_record.h"
#include "tarvenor/alarm/centre/dlg_alarm32_setup_rules.h"
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {
std::wstring ReceivePageText(int id) { return CLanguage::GetInstance()->GetString(id); }
// The zero-width column that carries the row status; it must match the index of the Status column
// inserted below.
constexpr int kReceiveStatusColumn = 5;
} // namespace

CDlgAlarm32SetupA::CDlgAlarm32SetupA(wxWindow* parent, CPluginAlarmFandolo& link)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_link(link)
{
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, IDC_GROUP, ReceivePageText(30109)), wxVERTICAL);
    m_receive = new wxCheckBox(group->GetStaticBox(), IDC_RECEIVE, ReceivePageText(30104));
    m_shield = new wxCheckBox(group->GetStaticBox(), IDC_SHIELD, ReceivePageText(30105));
    group->Add(m_receive, 0, wxALL, 4);
    group->Add(m_shield, 0, wxALL, 4);
    auto* hint = new wxStaticText(this, IDC_HINT, ReceivePageText(30108));
    // With LVS_OWNERDATA the list stores no cell text. It asks the data source below, which reads
    // the link's current codes, texts and shield marks, so a change needs a new count or a repaint
    // but no copying of rows.
    m_list = new CXListCtrl(this, IDC_LIST, wxDefaultPosition, wxDefaultSize,
                            LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    // Sorting stays off because a row number is used directly as the position in the ordered code
    // set; see CodeOfRow.
    m_list->EnableSort(false);
    m_list->InsertColumnEx(0, L"ID", LVCFMT_LEFT, 45);
    m_list->InsertColumnEx(1, ReceivePageText(30101), LVCFMT_LEFT, 50);
    m_list->InsertColumnEx(2, ReceivePageText(30106), LVCFMT_LEFT, 160);
    m_list->InsertColumnEx(3, ReceivePageText(30110), LVCFMT_LEFT, 100);
    m_list->InsertColumnEx(4, L"Relation", LVCFMT_LEFT, 0);
    m_list->InsertColumnEx(5, L"Status", LVCFMT_LEFT, 0);
    m_list->SetIdStatusColumns(0, kReceiveStatusColumn);
    m_list->SetOwnerDataSource([this](int item, int column) -> wxString {
        if (column == kReceiveStatusColumn)
            return alarm32_setup_rules::ReceiveStatus(CodeOfRow(item), m_link.ShieldEnabled() != 0,
                                                      m_link.Shielded());
        return alarm32_setup_rules::ReceiveCell(item, column, m_link.Codes(), m_link.CodeTexts(),
                                                m_link.Shielded(), ReceivePageText(10028));
    });
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, 0, wxEXPAND | wxALL, 8);
    column->Add(hint, 0, wxLEFT | wxRIGHT, 8);
    column->Add(m_list, 1, wxEXPAND | wxALL, 8);
    SetSizer(column);

    m_receive->SetValue(m_link.Receive() != 0);
    m_shield->SetValue(m_link.ShieldEnabled() != 0);
    m_receive->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_link.SetReceive(m_receive->GetValue() ? 1 : 0); });
    m_shield->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_link.SetShieldEnabled(m_shield->GetValue() ? 1 : 0);
        // The switch changes the status of rows but not their number, so a repaint is enough.
        m_list->InvalidateList();
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != IDC_LIST)
            return LRESULT(0);
        // The cast is valid because NMListView begins with the NMHDR just checked; iItem is
        // negative when the click hit no row.
        const int row = reinterpret_cast<const NMListView*>(lParam)->iItem;
        if (header->code == NM_DBLCLK) {
            // A double-click on a row edits it, and one on the empty area adds a code.
            row >= 0 ? Edit(row) : Add();
        } else if (header->code == NM_RCLICK && row >= 0) {
            wxMenu menu;
            menu.Append(ID_ADD, ReceivePageText(30114));
            menu.Append(ID_EDIT, ReceivePageText(30115));
            menu.Append(ID_DELETE, ReceivePageText(30116));
            // The call blocks until the menu closes and returns the chosen id; a dismissed menu
            // matches none of the branches.
            const int chosen = GetPopupMenuSelectionFromUser(menu);
            if (chosen == ID_ADD)
                Add();
            else if (chosen == ID_EDIT)
                Edit(row);
            else if (chosen == ID_DELETE)
                DeleteSelected(false);
        }
        return LRESULT(0);
    });
    m_list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_INSERT)
            Add();
        else if (event.GetKeyCode() == WXK_DELETE)
            DeleteSelected(event.ShiftDown());
        else
            event.Skip();
    });
    RefreshList();
}

// Walks the ordered set to the row-th code: with codes 0x110, 0x130 and 0x401, row 1 gives 0x130.
// A row outside the set gives -1, which callers use as "no code".
int CDlgAlarm32SetupA::CodeOfRow(int row) const
{
    const std::set<int>& codes = m_link.Codes();
    if (row < 0 || static_cast<size_t>(row) >= codes.size())
        return -1;
    return *std::next(codes.begin(), row);
}

void CDlgAlarm32SetupA::RefreshList()
{
    // The virtual list learns its length only from here, so this has to run after codes are added
    // or removed.
    m_list->SetItemCount(static_cast<int>(m_link.Codes().size()));
    m_list->InvalidateList();
}

void CDlgAlarm32SetupA::Add()
{
    CDlgAlarm32SetupType dialog(this, m_link.Codes(), -1, std::wstring(), false);
    if (RunModal(dialog) != IDOK)
        return;
    const int code = dialog.Code();
    // Text and shield mark are stored before the code joins the list, so the row already has both
    // when it first appears.
    m_link.SetCodeText(code, dialog.Text());
    if (dialog.Shielded()) {
        std::set<int> shielded = m_link.Shielded();
        shielded.insert(code);
        m_link.SaveShieldList(shielded);
    }
    std::set<int> codes = m_link.Codes();
    codes.insert(code);
    m_link.SaveCodeList(codes);
    RefreshList();
}

void CDlgAlarm32SetupA::Edit(int row)
{
    const int code = CodeOfRow(row);
    const auto text = m_link.CodeTexts().find(code);
    // Besides a bad row, a code without a text entry is also left alone, since the dialog is
    // filled from that entry.
    if (code < 0 || text == m_link.CodeTexts().end())
        return;
    const bool wasShielded = m_link.Shielded().count(code) != 0;
    CDlgAlarm32SetupType dialog(this, m_link.Codes(), code, text->second, wasShielded);
    if (RunModal(dialog) != IDOK)
        return;
    if (dialog.Text() != text->second)
        m_link.SetCodeText(code, dialog.Text());
    // The shield list is saved only when the mark was flipped, working on a copy of the link's
    // set.
    if (dialog.Shielded() != wasShielded) {
        std::set<int> shielded = m_link.Shielded();
        if (dialog.Shielded())
            shielded.insert(code);
        else
            shielded.erase(code);
        m_link.SaveShieldList(shielded);
    }
    RefreshList();
}

void CDlgAlarm32SetupA::DeleteSelected(bool shift)
{
    std::vector<int> rows;
    // Starting at -1 finds the first selected row, and each further search begins after the last
    // hit until a negative result ends it.
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list->GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    if (rows.empty())
        return;
    if (!shift) {
        std::wstring question = ReceivePageText(27121);
        const size_t at = question.find(L"%1");
        // Puts the number of selected rows in place of %1, two characters long; a text without the
        // mark is shown as it is.
        if (at != std::wstring::npos)
            question.replace(at, 2, std::to_wstring(rows.size()));
        if (ShowMsgTip(question, std::wstring(), kMsgTipQuestion) != 1)
            return;
    }
    // Codes are erased from copies while CodeOfRow still reads the link's unchanged set. With rows
    // 0 and 1 selected, erasing directly from the link would move the old row 2 to row 1 after one
    // more step, and the wrong code would go.
    std::set<int> codes = m_link.Codes();
    std::set<int> shielded = m_link.Shielded();
    bool shieldChanged = false;
    for (int row : rows) {
        const int code = CodeOfRow(row);
        codes.erase(code);
        // The erase stands left of || so that it runs for each row; the other way round it would
        // be skipped once the flag is true.
        shieldChanged = shielded.erase(code) > 0 || shieldChanged;
    }
    m_link.SaveCodeList(codes);
    if (shieldChanged)
        m_link.SaveShieldList(shielded);
    // Selection belongs to row numbers, not codes, so it would otherwise stay on rows that now
    // show different codes. It is cleared before the count shrinks.
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list->GetNextItem(row, LVNI_SELECTED))
        m_list->SetItemState(row, 0, LVIS_SELECTED);
    RefreshList();
}
