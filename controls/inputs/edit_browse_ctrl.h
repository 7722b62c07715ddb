#pragma once
// An edit with a browse button that picks an existing file. The chosen full
// path becomes the edit's text and the parent is told with
// WM_BROWSE_FILE_PICKED (wParam 0, lParam 0); cancelling changes nothing.
//
// The filter has the form "description|pattern|...||" (pairs separated by
// "|", ending with "||"), by default "All Files (*.*)|*.*||".
#include "platform/win_types.h"

#include <functional>

#include <wx/control.h>

class wxButton;
class wxTextCtrl;

enum BrowseEditMessage : uint32_t {
    WM_BROWSE_FILE_PICKED = 0x8401,
};

// Asks the user for an existing file: true and the full path when chosen.
using BrowseFilePicker = std::function<bool(wxWindow* parent, const wxString& wildcard, wxString& path)>;

// The filter in the toolkit's wildcard form: the pairs up to the first empty
// description, "*.*" as "*" (a file name need not have a dot here).
wxString BrowseFilterToWildcard(const wxString& filter);

class CMyEditBrowseCtrl : public wxControl {
public:
    CMyEditBrowseCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = 0);

    void SetFilter(const wxString& filter) { m_strFilter = filter; }
    const wxString& GetFilter() const { return m_strFilter; }

    wxString GetValue() const;
    void SetValue(const wxString& value);
    wxTextCtrl* GetEdit() const { return m_edit; }
    wxButton* GetBrowseButton() const { return m_button; }

    // The open-file dialog by default; tests and owners may put another.
    void SetFilePicker(BrowseFilePicker picker);
    // What the browse button does.
    void OnBrowse();

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void LayoutChildren();

    wxString m_strFilter = "All Files (*.*)|*.*||";
    wxTextCtrl* m_edit = nullptr;
    wxButton* m_button = nullptr;
    BrowseFilePicker m_picker;
};
