// The alarm-type picker of a class.
#include "tarvenor/alarm/classify/dlg_alarm_select_type.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/layout_helpers.h"
#include "controls/window/notify_record.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <algorithm>

namespace {

// Runs the modal choice of one alarm type for a class. Pick builds the dialog on the stack,
// brackets its modal run with the two popup calls of the UI context, and returns the type or
// nothing. OnInitDialog sizes the list, adds its columns and fills it from the type map less the
// types to leave out. The choice lives in m_type: it starts as the caller's current type, picks
// the row selected at first, and is overwritten in OnOK.
constexpr int kPickerMargin = 10;
constexpr int kPickerButtonArea = 44;
const wxSize kPickerButtonSize(90, 26);

wxString SelectTypeText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

CDlgAlarmSelectType::CDlgAlarmSelectType(wxWindow* parent, const std::map<int, _tagAlarmTypeName>& types,
                                         const std::set<int>& leaveOut, int current)
    : m_types(types), m_leaveOut(leaveOut), m_type(current)
{
    Create(parent, wxSize(320, 420), kTemplateId);
    m_list = new CXListCtrl(this, IDC_TYPE_LIST, wxDefaultPosition, wxDefaultSize,
                            LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // FillList selects by an index into m_rows, so list rows have to stay in the order in which
    // they were inserted.
    m_list->EnableSort(false);
    m_ok = new CCxTextButton(this, IDC_OK, "OK");
    m_cancel = new CCxTextButton(this, IDC_CANCEL, "Cancel");
    // A double click on a row acts as OK. A click on the empty area below the rows reports item -1
    // and is ignored, so it cannot close the dialog.
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_TYPE_LIST && hdr->code == NM_DBLCLK &&
            reinterpret_cast<const NMListView*>(lParam)->iItem >= 0)
            OnOK();
        return LRESULT(0);
    });
}

// Undoes the registration made in OnInitDialog while m_list is still valid, since this body runs
// before the base destructors.
CDlgAlarmSelectType::~CDlgAlarmSelectType() { CAppUiContext::GetInstance()->UnregisterListCtrl(m_list); }

bool CDlgAlarmSelectType::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(SelectTypeText(alarm_classify::kTextPickerTitle));
    const std::pair<CCxTextButton*, int> buttons[] = {{m_ok, alarm_classify::kTextOk},
                                                      {m_cancel, alarm_classify::kTextCancel}};
    for (const auto& [button, textId] : buttons) {
        button->SetImages();
        button->SetSize(kPickerButtonSize);
        button->SetButtonText(SelectTypeText(textId));
    }
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    LayoutControls();
    // LayoutControls has to run first, because the column width comes from the list's laid-out
    // client width; 20 is also the least width.
    const int width = std::max(20, m_list->GetClientSize().x - 20);
    m_list->InsertColumnEx(0, "#", LVCFMT_LEFT, width);
    m_list->InsertColumnEx(1, "##", LVCFMT_LEFT, 0);
    m_list->InsertColumnEx(2, "###", LVCFMT_LEFT, 0);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    FillList();
    m_list->SetFocus();
    return true;
}

void CDlgAlarmSelectType::FillList()
{
    m_list->DeleteAllItems();
    m_rows = alarm_classify::PickerRows(m_types, m_leaveOut,
                                        CLanguage::GetInstance()->GetString(alarm_classify::kTextNoType));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int row = m_list->InsertItem(static_cast<int>(i), wxString(m_rows[i].text));
        // The row carries its type, so OnOK can read the choice from the list without going back
        // to m_rows.
        m_list->SetItemData(row, m_rows[i].type);
    }
    const int selected = alarm_classify::PickerRowOf(m_rows, m_type);
    m_list->SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list->EnsureVisible(selected, false);
}

void CDlgAlarmSelectType::LayoutControls()
{
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + kPickerMargin;
    // With a client width of 320 the list gets 320 - 2 * 10 = 300. The lower bound of 1 keeps a
    // very small window from giving a zero or negative size.
    m_list->SetSize(kPickerMargin, top, std::max(1, client.x - 2 * kPickerMargin),
                    std::max(1, client.y - top - kPickerButtonArea));
    CenterButtonsAtBottom(this, {m_ok, m_cancel});
}

void CDlgAlarmSelectType::OnOK()
{
    const int row = m_list->GetNextItem(-1, LVNI_SELECTED);
    // Without a selected row GetNextItem gives -1, and m_type keeps the value it had, so OK then
    // returns the current type.
    if (row >= 0)
        m_type = static_cast<int>(m_list->GetItemData(row));
    EndDialog(IDOK);
}

std::optional<int> CDlgAlarmSelectType::Pick(wxWindow* parent, const std::map<int, _tagAlarmTypeName>& types,
                                             const std::set<int>& leaveOut, int current)
{
    CDlgAlarmSelectType picker(parent, types, leaveOut, current);
    CAppUiContext* context = CAppUiContext::GetInstance();
    context->BeginModalPopup(&picker, true, true);
    const ModalResult result = RunModal(picker);
    // Runs for OK and Cancel alike, before the result is looked at, so each BeginModalPopup gets
    // its counterpart.
    context->EndModalPopup(&picker);
    // Cancel gives an empty optional, which the caller can tell from a chosen type of 0.
    if (result != IDOK)
        return std::nullopt;
    return picker.GetType();
}
