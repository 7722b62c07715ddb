/*
 * Edits a list of texts beside their labels, one page of slots at a time, directly in the caller's
 * two lists. The constructor makes the window and a fixed set of controls, which are reused for
 * each page; OnInitDialog then decides which buttons show and fills page 0. ShowPage copies list
 * entries into the slots, and SavePage copies the slots back to the rows of the page in m_page. A
 * page has to be saved before another is shown, or what was typed in it is lost.
 */
#include "tarvenor/shell/settings/custom/custom_lang_edit.h"

#include "controls/dialogs/dialog_results.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kEditMargin = 12;
constexpr int kEditLabelWidth = 150;
constexpr int kEditValueWidth = 330;
constexpr int kEditRowHeight = 24;
constexpr int kEditRowGap = 4;
constexpr int kEditButtonHeight = 28;
constexpr int kEditRowsTop = CDlgPopupBase::kTitleHeight + kEditMargin;
// Each row takes 24 + 4 = 28 pixels, so the fourteen rows fill 392 before the margin above the
// buttons.
constexpr int kEditButtonsTop = kEditRowsTop + custom_language::kRowsPerPage * (kEditRowHeight + kEditRowGap) + kEditMargin;
constexpr int kEditWidth = 2 * kEditMargin + kEditLabelWidth + 8 + kEditValueWidth;
constexpr int kEditHeight = kEditButtonsTop + kEditButtonHeight + kEditMargin;

} // namespace

// Both lists are held by reference and have to outlive the dialog. The paging is worked out once
// here, so the lists must not shrink while it is open.
CCustomLangEdit::CCustomLangEdit(wxWindow* parent, const std::wstring& title, std::vector<std::wstring>& labels,
                                 std::vector<std::wstring>& values)
    : m_titleText(title), m_labelList(labels), m_valueList(values),
      m_paging(custom_language::PagingFor(labels.size(), values.size()))
{
    Create(parent, wxSize(kEditWidth, kEditHeight), kTemplateId);
    for (int i = 0; i < custom_language::kRowsPerPage; ++i) {
        const int y = kEditRowsTop + i * (kEditRowHeight + kEditRowGap);
        m_labels[i] = new wxStaticText(this, IDC_LABEL_FIRST + i, wxString(), wxPoint(kEditMargin, y + 4),
                                       wxSize(kEditLabelWidth, kEditRowHeight - 4), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        m_values[i] = new wxTextCtrl(this, IDC_VALUE_FIRST + i, wxString(), wxPoint(kEditMargin + kEditLabelWidth + 8, y),
                                     wxSize(kEditValueWidth, kEditRowHeight));
    }
    int x = kEditMargin;
    const auto button = [&](int id, const wxString& text, int width) {
        auto* b = new wxButton(this, id, text, wxPoint(x, kEditButtonsTop), wxSize(width, kEditButtonHeight));
        x += width + 6;
        return b;
    };
    m_savePage = button(IDC_SAVE_PAGE, L"\u4fdd\u5b58\u672c\u9875", 80); // save page
    m_previous = button(IDC_PREVIOUS, L"<", 36);
    m_indicator = new wxStaticText(this, IDC_PAGE, wxString(), wxPoint(x, kEditButtonsTop + 6), wxSize(52, kEditButtonHeight - 6),
                                   wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // The indicator is not made by the lambda, so its 52 pixels and the gap of 6 are added by
    // hand.
    x += 58;
    m_next = button(IDC_NEXT, L">", 36);
    x = kEditWidth - kEditMargin - 2 * 80 - 6;
    button(IDOK, L"\u786e\u5b9a", 80);     // OK
    button(IDCANCEL, L"\u53d6\u6d88", 80); // Cancel
    ApplyCtrlBackground();

    m_savePage->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SavePage(); });
    m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Saving comes first because ShowPage changes m_page and overwrites the controls.
        SavePage();
        ShowPage(m_paging.Previous(m_page));
    });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        SavePage();
        ShowPage(m_paging.Next(m_page));
    });
}

bool CCustomLangEdit::OnInitDialog()
{
    SetTitleText(m_titleText);
    // With either list empty there is no row to edit, so the dialog ends as cancelled.
    if (m_paging.rows == 0) {
        EndDialog(IDCANCEL);
        return true;
    }
    const bool paged = m_paging.pages > 1;
    for (wxWindow* w : {static_cast<wxWindow*>(m_savePage), static_cast<wxWindow*>(m_previous),
                        static_cast<wxWindow*>(m_next), static_cast<wxWindow*>(m_indicator)})
        w->Show(paged);
    ShowPage(0);
    CentreOnParent();
    return true;
}

void CCustomLangEdit::ShowPage(int page)
{
    m_page = page;
    const int first = m_paging.FirstRow(page);
    const int shown = m_paging.RowsOn(page);
    // Slots past the last row are emptied and hidden: with 30 rows, page 2 starts at row 28 and
    // fills 2 slots, leaving 12 hidden.
    for (int i = 0; i < custom_language::kRowsPerPage; ++i) {
        const bool visible = i < shown;
        m_labels[i]->SetLabel(visible ? wxString(m_labelList[first + i]) : wxString());
        m_values[i]->ChangeValue(visible ? wxString(m_valueList[first + i]) : wxString());
        m_labels[i]->Show(visible);
        m_values[i]->Show(visible);
    }
    m_indicator->SetLabel(m_paging.Indicator(page));
    if (shown > 0)
        m_values[0]->SetFocus();
}

void CCustomLangEdit::SavePage()
{
    const int first = m_paging.FirstRow(m_page);
    const int shown = m_paging.RowsOn(m_page);
    for (int i = 0; i < shown; ++i) {
        m_labelList[first + i] = m_labels[i]->GetLabel().ToStdWstring();
        m_valueList[first + i] = m_values[i]->GetValue().ToStdWstring();
    }
}

void CCustomLangEdit::OnOK()
{
    SavePage();
    EndDialog(IDOK);
}
