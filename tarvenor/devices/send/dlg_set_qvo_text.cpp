// The preset-text editor.
#include "tarvenor/devices/send/dlg_set_qvo_text.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "tarvenor/devices/send/dlg_tts_text.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>

#include <algorithm>
#include <mutex>

namespace qvo_text_window {

constexpr int kQvoMargin = 10;
constexpr int kQvoButtonWidth = 80;
constexpr int kQvoButtonHeight = 26;
constexpr int kQvoLabelHeight = 36;
constexpr int kQvoColumnWidth = 200;

// Guards g_prompt, the replacement prompt shared by all editors and set through SetPrompt.
std::mutex g_promptLock;
CDlgSetQvoText::Prompt g_prompt;

wxString QvoText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// Returns the entered text, or nothing when the prompt was cancelled. The two must stay distinct
// for the callers, which leave the presets alone only on nothing. A replacement prompt, if set,
// runs instead of the dialog.
std::optional<std::wstring> RunPrompt(wxWindow* parent, int titleId, const std::wstring& text)
{
    CDlgSetQvoText::Prompt prompt;
    {
        // Only the copy is made under the lock. The prompt runs after it is released, so a prompt
        // may stay open for long or call SetPrompt without blocking on this mutex.
        std::lock_guard<std::mutex> guard(g_promptLock);
        prompt = g_prompt;
    }
    if (prompt)
        return prompt(parent, titleId, text);
    CDlgTTSText entry(parent);
    entry.m_title = CLanguage::GetInstance()->GetString(titleId);
    entry.m_text = text;
    if (RunModal(entry) != IDOK)
        return std::nullopt;
    return entry.GetText();
}

} // namespace qvo_text_window

// Builds and places the controls, then loads the presets from the given store and selects the
// first one, if any. Captions and button images follow in OnInitDialog.
CDlgSetQvoText::CDlgSetQvoText(wxWindow* parent, preset_text::PresetStore store) : m_rows(std::move(store))
{
    using namespace qvo_text_window;
    Create(parent, wxSize(320, 380), kTemplateId);
    m_label = new wxStaticText(this, IDC_LABEL, wxString());
    m_list = new CXListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(100, 100),
                            LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS);
    m_add = new CCxButton(this, IDC_ADD);
    m_change = new CCxButton(this, IDC_CHANGE);
    m_delete = new CCxButton(this, IDC_DELETE);
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + kQvoMargin;
    const int buttonTop = client.y - kQvoMargin - kQvoButtonHeight;
    m_label->SetSize(kQvoMargin, top, client.x - 2 * kQvoMargin, kQvoLabelHeight);
    m_list->SetSize(kQvoMargin, top + kQvoLabelHeight, client.x - 2 * kQvoMargin,
                    buttonTop - kQvoMargin - top - kQvoLabelHeight);
    // Right-aligns three buttons, each followed by a margin. A client width of 320 gives 320 - 270
    // = 50, then 140 and 230, and the last one ends at 310.
    int left = client.x - 3 * (kQvoButtonWidth + kQvoMargin);
    for (CCxButton* button : {m_add, m_change, m_delete}) {
        button->SetSize(left, buttonTop, kQvoButtonWidth, kQvoButtonHeight);
        left += kQvoButtonWidth + kQvoMargin;
    }
    Bind(wxEVT_BUTTON, &CDlgSetQvoText::OnButton, this, IDC_ADD);
    Bind(wxEVT_BUTTON, &CDlgSetQvoText::OnButton, this, IDC_CHANGE);
    Bind(wxEVT_BUTTON, &CDlgSetQvoText::OnButton, this, IDC_DELETE);
    m_list->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) { OnDoubleClick(event.GetPosition()); });

    // The label shows from the start the same text that AddPreset gives as a notice when no more
    // presets fit.
    m_label->SetLabel(QvoText(preset_text::kTextFull));
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, wxString(), LVCFMT_LEFT, kQvoColumnWidth);
    // Stretches the only column over the list's width, but not below 200 pixels.
    m_list->SetColumnWidth(0, std::max(kQvoColumnWidth, m_list->GetClientSize().x));
    m_rows.Load();
    ShowRows(m_rows.Rows().empty() ? -1 : 0);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
}

CDlgSetQvoText::~CDlgSetQvoText() { CAppUiContext::GetInstance()->UnregisterListCtrl(m_list); }

void CDlgSetQvoText::SetPrompt(Prompt prompt)
{
    // Takes the same lock as RunPrompt. An empty function brings the real dialog back.
    std::lock_guard<std::mutex> guard(qvo_text_window::g_promptLock);
    qvo_text_window::g_prompt = std::move(prompt);
}

bool CDlgSetQvoText::OnInitDialog()
{
    using qvo_text_window::QvoText;
    CDlgPopupBase::OnInitDialog();
    for (CCxButton* button : {m_add, m_change, m_delete}) {
        // Keeps the constructor's layout: the rectangle is restored after SetImages, whatever size
        // that leaves.
        const wxRect place = button->GetRect();
        button->SetImages();
        button->SetSize(place);
    }
    m_add->SetButtonText(QvoText(preset_text::kTextAdd));
    m_change->SetButtonText(QvoText(preset_text::kTextChange));
    m_delete->SetButtonText(QvoText(preset_text::kTextDelete));
    return true;
}

// Rebuilds the whole list from m_rows, so list row and m_rows position stay equal; ChangePreset
// and DeletePreset rely on that when they pass a list row on. The given row is selected and
// scrolled into view, and -1 or a row past the end selects none.
void CDlgSetQvoText::ShowRows(int select)
{
    m_list->DeleteAllItems();
    const std::vector<preset_text::PresetRow>& rows = m_rows.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = m_list->InsertItem(static_cast<int>(i), wxString(rows[i].text));
        // Stores the preset's own index beside the row, as it is a separate value from the row
        // number.
        m_list->SetItemData(row, rows[i].index);
    }
    if (select >= 0 && select < m_list->GetItemCount()) {
        m_list->SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list->EnsureVisible(select, false);
    }
}

int CDlgSetQvoText::SelectedRow() const { return m_list->GetNextItem(-1, LVNI_SELECTED); }

// Checks for room before asking, so the operator does not type a text that cannot be stored.
void CDlgSetQvoText::AddPreset()
{
    if (m_rows.IsFull()) {
        ShowMsgTipById(preset_text::kTextFull, L"", kMsgTipNotice);
        return;
    }
    const std::optional<std::wstring> text = qvo_text_window::RunPrompt(this, preset_text::kTextAdd, L"");
    if (!text)
        return;
    // Add may refuse the text and return nothing; the list is then left as it is. Otherwise the
    // new row is selected.
    if (const std::optional<int> row = m_rows.Add(*text))
        ShowRows(*row);
}

void CDlgSetQvoText::ChangePreset()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The prompt starts with the row's text, cut to kChangeReadChars characters.
    const std::wstring current =
        m_list->GetItemText(row, 0).ToStdWstring().substr(0, preset_text::kChangeReadChars);
    const std::optional<std::wstring> text = qvo_text_window::RunPrompt(this, preset_text::kTextChange, current);
    if (!text)
        return;
    m_rows.Change(row, *text);
    // Redrawn from m_rows rather than from the entered text, so the list shows what was really
    // kept.
    ShowRows(row);
}

void CDlgSetQvoText::DeletePreset()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Delete runs first and returns the row to select next, which ShowRows checks against the
    // shortened list.
    ShowRows(m_rows.Delete(row));
}

void CDlgSetQvoText::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDC_ADD: AddPreset(); break;
    case IDC_CHANGE: ChangePreset(); break;
    case IDC_DELETE: DeletePreset(); break;
    default: event.Skip(); break;
    }
}

// A double-click on a row changes it, and one on the empty area adds a preset.
void CDlgSetQvoText::OnDoubleClick(const wxPoint& at)
{
    const int row = m_list->HitTest(at);
    if (row < 0) {
        AddPreset();
        return;
    }
    // ChangePreset works on the selection, so the row that was hit must be selected first.
    m_list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ChangePreset();
}
