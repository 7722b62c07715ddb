/*
 * Places a text field and a button side by side and fills the field from a file dialog. A click
 * runs OnBrowse, which turns the stored filter into a wildcard, hands it to the picker callback
 * and changes the text only when the picker returns true. The constructor installs the modal
 * dialog as the picker, and SetFilePicker can replace it.
 */
#include "controls/inputs/edit_browse_ctrl.h"

#include "controls/dialogs/dialog_results.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

namespace {

constexpr int kBrowseButtonWidth = 26;

bool AskForExistingFile(wxWindow* parent, const wxString& wildcard, wxString& path)
{
    wxFileDialog dialog(parent, wxString(), wxString(), wxString(), wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (RunModal(dialog) != IDOK)
        return false;
    path = dialog.GetPath();
    return true;
}

} // namespace

// The default filter "All Files (*.*)|*.*||" splits into the description, "*.*" and two empty
// parts. The first pair gives "All Files (*.*)|*", and the empty description at index 2 ends the
// loop. An empty filter gives "*".
wxString BrowseFilterToWildcard(const wxString& filter)
{
    // The '\0' turns escaping off, so a backslash in the filter stays as it is.
    const wxArrayString parts = wxSplit(filter, '|', '\0');
    wxString wildcard;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        wxString pattern = parts[i + 1];
        if (pattern == "*.*")
            pattern = "*";
        if (!wildcard.empty())
            wildcard += '|';
        wildcard += parts[i] + '|' + pattern;
    }
    return wildcard.empty() ? wxString("*") : wildcard;
}

CMyEditBrowseCtrl::CMyEditBrowseCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxControl(parent, id, pos, size, style | wxBORDER_NONE | wxTAB_TRAVERSAL, wxDefaultValidator,
                "CMyEditBrowseCtrl"),
      m_picker(AskForExistingFile)
{
    m_edit = new wxTextCtrl(this, wxID_ANY, value);
    m_button = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutChildren();
        event.Skip();
    });
    LayoutChildren();
}

wxString CMyEditBrowseCtrl::GetValue() const
{
    return m_edit->GetValue();
}

void CMyEditBrowseCtrl::SetValue(const wxString& value)
{
    m_edit->SetValue(value);
}

void CMyEditBrowseCtrl::SetFilePicker(BrowseFilePicker picker)
{
    // An empty picker brings back the dialog, so OnBrowse can call m_picker without testing it.
    m_picker = picker ? std::move(picker) : BrowseFilePicker(AskForExistingFile);
}

void CMyEditBrowseCtrl::OnBrowse()
{
    wxString path;
    if (!m_picker(this, BrowseFilterToWildcard(m_strFilter), path))
        return;
    m_edit->SetValue(path);
    m_edit->SetInsertionPointEnd();
    if (wxWindow* parent = GetParent())
        wnd::Post(wnd::TargetOf(parent), WM_BROWSE_FILE_PICKED, 0, 0);
}

void CMyEditBrowseCtrl::LayoutChildren()
{
    const wxSize size = GetClientSize();
    // In a control 20 wide the button takes all 20 and the edit gets 0; at 100 the edit gets 74.
    const int buttonWidth = std::min(kBrowseButtonWidth, size.x);
    m_edit->SetSize(0, 0, std::max(size.x - buttonWidth, 0), size.y);
    m_button->SetSize(size.x - buttonWidth, 0, buttonWidth, size.y);
}

wxSize CMyEditBrowseCtrl::DoGetBestClientSize() const
{
    const wxSize edit = m_edit->GetBestSize();
    return wxSize(edit.x + kBrowseButtonWidth, edit.y);
}
